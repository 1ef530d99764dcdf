// Fuzzes demo block playback: a recording of received packets and send ticks is played into a
// connection until it ends or a block is bad, never reading past the recording.
#include "netFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   SimObjectPtr<NetConnection> connection = NetFuzz::registeredConnection();
   std::vector<U8> recording(data, data + size);
   connection->setDemoPlaybackStream(new BitStream(recording.data(), S32(recording.size())));
   const U32 sentBefore = NetFuzz::start().sent;
   // Each block takes at least its two header bytes.
   U32 blocks = 0;
   while (!connection.isNull() && connection->playNextDemoBlock())
      check(++blocks <= size / 2);
   check(NetFuzz::start().sent == sentBefore);
   if (!connection.isNull())
      connection->deleteObject();
   NetConnection::clearPacketError();
   return 0;
}
