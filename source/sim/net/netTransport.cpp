// The default transport: the game's UDP port.
#include "sim/net/netTransport.h"

#include "core/bitStream.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
NetTransport gUdpTransport;
NetTransport* gCurrentTransport = &gUdpTransport;
} // namespace

void NetTransport::sendDatagram(const NetAddress& address, const BitStream& stream)
{
   stream.sendPacket(address);
}

NetTransport& NetTransport::current()
{
   return *gCurrentTransport;
}

void NetTransport::install(NetTransport* transport)
{
   gCurrentTransport = transport ? transport : &gUdpTransport;
}

void NetTransport::record(const BitStream& stream)
{
   static FILE* file = [] () -> FILE* {
      const char* folder = std::getenv("QUORREL_PACKET_RECORD");
      if (!folder)
         return nullptr;
      char path[4096];
      std::snprintf(path, sizeof(path), "%s/%d.rec", folder, int(getpid()));
      FILE* f = std::fopen(path, "w");
      if (!f)
         return nullptr;
      FILE* cmd = std::fopen("/proc/self/cmdline", "r");
      int c;
      std::fputs("cmd ", f);
      while (cmd && (c = std::fgetc(cmd)) != EOF)
         std::fputc(c ? c : ' ', f);
      if (cmd)
         std::fclose(cmd);
      std::fputc('\n', f);
      return f;
   }();
   if (!file)
      return;
   const U8* bytes = stream.getBuffer();
   for (U32 i = 0; i < stream.getPosition(); i++)
      std::fprintf(file, "%02x", bytes[i]);
   std::fputc('\n', file);
   std::fflush(file);
}
