// Remote commands: the event, its argument code, and its sending and running.
#include "sim/net/remoteCommandEvent.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/net/connectionStringCache.h"
#include "sim/net/netConnection.h"
#include "sim/net/peerText.h"

// Carries a command and its arguments to the peer and runs them there as a script function.
// sendRemoteCommand copies the arguments, replaces tags by string cache indices and posts the
// event. pack and unpack move each argument under a two-bit code, and process turns the indices
// back into texts before it calls the function. The peer's input is checked in two places: the
// count and the leading tag in unpack, the function name in process.
IMPLEMENT_NET_EVENT_CLASS(RemoteCommandEvent);

namespace
{
enum ArgumentCode : S32
{
   // The codes travel in two bits, so these four fill the field and both ends must agree on their
   // values.
   EmptyCode = 0,
   TextCode = 1,
   TagCode = 2,
   IntegerCode = 3,
};

bool isTagged(const char* text)
{
   return text[0] == NetStringTable::TagByte;
}

// The id or index after a tagged argument's first byte.
U32 tagNumber(const char* text)
{
   // Parsing stops at the first character that is not a digit, and a tag byte with no number after
   // it gives 0.
   return U32(std::strtoul(text + 1, nullptr, 10));
}

// True when the text is exactly what "%d" writes for some S32, with its value.
bool isCanonicalInteger(const char* text, S32* value)
{
   // The longest S32 text, "-2147483648", has 11 characters.
   if (!*text || std::strlen(text) > 11)
      return false;
   errno = 0;
   char* end = nullptr;
   const long parsed = std::strtol(text, &end, 10);
   if (errno || *end || parsed < S32_MIN || parsed > S32_MAX)
      return false;
   // Writing the number back and comparing finds texts that strtol accepts but that would reach
   // the peer changed, such as "007", "+5" or "-0"; these are sent as text instead.
   char canonical[16];
   std::snprintf(canonical, sizeof(canonical), "%d", S32(parsed));
   if (std::strcmp(canonical, text) != 0)
      return false;
   *value = S32(parsed);
   return true;
}

bool isIdentifier(const char* text)
{
   // An empty text fails here, since its terminator is neither a letter nor an underscore. The
   // cast keeps bytes above 127 from reaching isalpha as negative values.
   if (!std::isalpha(U8(*text)) && *text != '_')
      return false;
   for (; *text; text++)
      if (!std::isalnum(U8(*text)) && *text != '_')
         return false;
   return true;
}
} // namespace

RemoteCommandEvent::~RemoteCommandEvent()
{
   for (char* argument : mArgv)
      delete[] argument;
}

void RemoteCommandEvent::setArgument(U32 index, const char* text)
{
   // The old copy is freed before the new text is read, so the text must not point into the same
   // slot.
   delete[] mArgv[index];
   const size_t length = std::strlen(text);
   mArgv[index] = new char[length + 1];
   std::memcpy(mArgv[index], text, length + 1);
}

// ---- The argument code ---------------------------------------------------------------------------

void RemoteCommandEvent::packString(BitStream* stream, const char* text)
{
   S32 number = 0;
   if (!*text)
      stream->writeInt(EmptyCode, 2);
   else if (isTagged(text))
   {
      stream->writeInt(TagCode, 2);
      stream->writeInt(S32(tagNumber(text) % ConnectionStringCache::EntryCount), ConnectionStringCache::EntryBitSize);
   }
   else if (isCanonicalInteger(text, &number) && number != S32_MIN)
   {
      // S32_MIN never gets here, because its negation does not fit an S32; it goes as text.
      stream->writeInt(IntegerCode, 2);
      const U32 magnitude = U32(number < 0 ? -number : number);
      stream->writeFlag(number < 0);
      // Flags choose the narrowest of 7, 15 or 31 bits. For -300 the sign flag is set, the first
      // size flag is clear, the second is set, and 300 follows in 15 bits.
      if (stream->writeFlag(magnitude < 128))
         stream->writeInt(S32(magnitude), 7);
      else if (stream->writeFlag(magnitude < 32768))
         stream->writeInt(S32(magnitude), 15);
      else
         stream->writeInt(S32(magnitude), 31);
   }
   else
   {
      stream->writeInt(TextCode, 2);
      stream->writeString(text, 255);
   }
}

void RemoteCommandEvent::unpackString(BitStream* stream, char* buffer)
{
   // The buffer must hold ArgumentBufferSize bytes. It starts out empty, which is already the
   // result for EmptyCode.
   buffer[0] = 0;
   switch (stream->readInt(2))
   {
   case TextCode:
      stream->readString(buffer);
      break;
   case TagCode:
      // The index gets its tag byte back so that process can recognise it with isTagged.
      std::snprintf(buffer, ArgumentBufferSize, "%c%d", NetStringTable::TagByte,
                    stream->readInt(ConnectionStringCache::EntryBitSize));
      break;
   case IntegerCode:
   {
      const bool negative = stream->readFlag();
      S32 magnitude = 0;
      if (stream->readFlag())
         magnitude = stream->readInt(7);
      else if (stream->readFlag())
         magnitude = stream->readInt(15);
      else
         magnitude = stream->readInt(31);
      std::snprintf(buffer, ArgumentBufferSize, "%d", negative ? -magnitude : magnitude);
      break;
   }
   default:
      break;
   }
}

// ---- Sending -------------------------------------------------------------------------------------

void RemoteCommandEvent::sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv)
{
   // The peer's unpack rejects a packet whose first argument is not tagged, so such a command is
   // stopped here.
   if (argc < 1 || !isTagged(argv[0]))
   {
      Con::errorf("Remote Command Error - command must be a tag.");
      return;
   }
   // Trailing empty arguments are not sent: "a", "", "b", "" goes out as three. The empty one in
   // the middle stays to keep the positions, and the command itself is never dropped.
   while (argc > 1 && !argv[argc - 1][0])
      argc--;
   if (argc > S32(MaxRemoteCommandArgs))
      argc = S32(MaxRemoteCommandArgs);

   ConnectionStringCache* cache = connection->getStringCache();
   const bool translate = cache && cache->isTranslating();
   RemoteCommandEvent* event = new RemoteCommandEvent;
   event->mArgc = U32(argc);
   for (S32 i = 0; i < argc; i++)
   {
      if (!isTagged(argv[i]))
      {
         event->setArgument(U32(i), argv[i]);
         continue;
      }
      const U32 tag = tagNumber(argv[i]);
      event->mTags[i].set(tag);
      char index[8];
      // Without a translating cache every tag goes out as index 0.
      std::snprintf(index, sizeof(index), "%c%u", NetStringTable::TagByte, translate ? cache->checkString(tag) : 0);
      event->setArgument(U32(i), index);
   }
   connection->postNetEvent(event);
}

void RemoteCommandEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeInt(S32(mArgc), CommandArgsBits);
   for (U32 i = 0; i < mArgc; i++)
      packString(stream, mArgv[i]);
}

void RemoteCommandEvent::unpack(NetConnection*, BitStream* stream)
{
   mArgc = U32(stream->readInt(CommandArgsBits));
   // The count is checked before the loop because it indexes mArgv.
   if (mArgc > MaxRemoteCommandArgs)
   {
      mArgc = 0;
      NetConnection::setPacketError("Invalid packet.");
      return;
   }
   char buffer[ArgumentBufferSize];
   for (U32 i = 0; i < mArgc; i++)
   {
      unpackString(stream, buffer);
      setArgument(i, buffer);
   }
   // process takes the function name from the first argument's expansion, so that argument must be
   // tagged.
   if (!mArgc || !isTagged(mArgv[0]))
   {
      mArgc = 0;
      NetConnection::setPacketError("Invalid packet.");
   }
}

// ---- Running -------------------------------------------------------------------------------------

void RemoteCommandEvent::process(NetConnection* connection)
{
   ConnectionStringCache* cache = connection->getStringCache();
   // Each tagged argument expands with the arguments after it, last first, so that the later
   // ones are already texts.
   static_assert(MaxRemoteCommandArgs <= 20);
   // Each argument has its own buffer because args points into them until the function is called.
   char expanded[MaxRemoteCommandArgs][ArgumentBufferSize];
   const char* args[MaxRemoteCommandArgs + 1];
   for (U32 i = 0; i < mArgc; i++)
      args[i] = mArgv[i];
   for (S32 i = S32(mArgc) - 1; i >= 0; i--)
   {
      if (!isTagged(args[i]))
         continue;
      const U32 tag = cache ? cache->lookupPeerString(tagNumber(args[i])) : 0;
      // The argument sees only the texts after it: with three arguments, the first gets two,
      // starting at args[1].
      NetStringTable::get()->expandString(tag, expanded[i], ArgumentBufferSize, mArgc - U32(i) - 1, args + i + 1);
      args[i] = expanded[i];
   }

   // The name is what follows the first space of the command's text; without a space it is empty
   // and isIdentifier refuses it.
   const char* space = std::strchr(args[0], ' ');
   const char* name = space ? space + 1 : "";
   // Only a plain function name: never a namespace or a method of another object.
   if (!isIdentifier(name))
   {
      if (connection->mayLogPeerLine())
         Con::errorf("Remote Command Error - \"%s\" is not a command name.", PeerText(name).get());
      return;
   }
   char function[ArgumentBufferSize];
   // The prefix limits the peer to functions meant for remote calls: "Foo" runs clientCmdFoo on a
   // client and serverCmdFoo on a server.
   std::snprintf(function, sizeof(function), "%s%s", connection->isConnectionToServer() ? "clientCmd" : "serverCmd",
                 name);
   // A name the scripts do not define is the peer's to choose: its line is throttled and cut.
   if (!Con::isFunction(function))
   {
      if (connection->mayLogPeerLine())
         Con::warnf(ConsoleLogEntry::Script, "%s: Unknown command.", PeerText(function).get());
      return;
   }

   if (connection->isConnectionToServer())
   {
      // The function name takes the place of the command's text, so the count stays the same.
      args[0] = function;
      Con::execute(S32(mArgc), args);
      return;
   }
   // A server function gets the connection's id as its first argument, to tell who sent the
   // command. The peer's own arguments move up by one, args[1] to serverArgs[2], which is why the
   // array and the count are one larger.
   char id[16];
   std::snprintf(id, sizeof(id), "%d", connection->getId());
   const char* serverArgs[MaxRemoteCommandArgs + 1];
   serverArgs[0] = function;
   serverArgs[1] = id;
   for (U32 i = 1; i < mArgc; i++)
      serverArgs[i + 1] = args[i];
   Con::execute(S32(mArgc) + 1, serverArgs);
}
