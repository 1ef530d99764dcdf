// Server queries: the shared state, the datagram forms and the helpers over the lists.
#include "console/console.h"
#include "game/net/serverQueryState.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "sim/net/netTransport.h"

namespace ServerQuery
{
// Holds the one State object that the query code shares, and gives that code its datagram strings
// and its searches by address. The object is built on the first call, so it can be used whatever
// the order of static initialisation. Strings take one of two forms chosen by the flags byte, so
// writer and reader must pass the same RawStrings bit. The searches are linear and stop at the
// first match.
State& state()
{
   static State theState;
   return theState;
}

void writeHeader(BitStream& stream, U8 type, U8 flags, U32 key)
{
   stream.write(type);
   stream.write(flags);
   stream.write(key);
}

void writeString8(BitStream& stream, const char* text)
{
   // 255 is the most the length byte can hold, so a 300-byte text goes out as the byte 255 and its
   // first 255 bytes, without a terminator.
   const U32 length = strLength(text) > 255 ? 255 : strLength(text);
   stream.write(U8(length));
   stream.write(length, text);
}

void writeQueryString(BitStream& stream, const char* text, U8 flags)
{
   if (flags & RawStrings)
      writeString8(stream, text);
   else
      stream.writeString(text);
}

bool readString8(BitStream& stream, char* text)
{
   U8 length = 0;
   text[0] = 0;
   if (!stream.read(&length) || !stream.read(length, text))
   {
      // The failed read may already have put bytes into the buffer, so it is emptied again and
      // callers never see half a string.
      text[0] = 0;
      return false;
   }
   // The length is at most 255, so the terminator lands at text[255] at the furthest, the last
   // byte of a TextSize buffer.
   text[length] = 0;
   return true;
}

bool readQueryString(BitStream& stream, char* text, U8 flags)
{
   if (flags & RawStrings)
      return readString8(stream, text);
   stream.readString(text);
   return stream.isValid();
}

void send(const NetAddress& address, BitStream& stream)
{
   NetTransport::send(address, stream);
}

bool sameAddress(const NetAddress& a, const NetAddress& b)
{
   return Net::compareAddresses(a, b);
}

S32 findIn(const Vector<PingStatus>& list, const NetAddress& address)
{
   for (U32 i = 0; i < list.size(); i++)
      if (sameAddress(list[i].address, address))
         return S32(i);
   return -1;
}

bool isFinished(const NetAddress& address)
{
   for (const NetAddress& done : state().finished)
      if (sameAddress(done, address))
         return true;
   return false;
}

ServerInfo* findServer(const NetAddress& address)
{
   for (ServerInfo& server : state().servers)
      if (sameAddress(server.address, address))
         return &server;
   return nullptr;
}

ServerInfo* findOrCreateServer(const NetAddress& address)
{
   if (ServerInfo* server = findServer(address))
      return server;
   ServerInfo server;
   server.address = address;
   state().servers.push_back(server);
   // The pointer leads into the vector itself: use it before another server is added or removed,
   // since either may move the entries.
   return &state().servers.last();
}

void removeServer(const NetAddress& address)
{
   Vector<ServerInfo>& servers = state().servers;
   for (U32 i = 0; i < servers.size(); i++)
   {
      if (sameAddress(servers[i].address, address))
      {
         servers.erase(i);
         // One removal is enough, as findOrCreateServer adds an address only when no entry has it;
         // leaving at once also avoids walking on with an index that the erase has shifted.
         return;
      }
   }
}

void addressText(const NetAddress& address, char* text)
{
   Net::addressToString(&address, text);
}
} // namespace ServerQuery
