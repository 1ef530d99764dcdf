// The script functions of tagged strings and remote commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "sim/net/netConnection.h"
#include "sim/net/remoteCommandEvent.h"
#include "sim/netStringTable.h"
#include "sim/simBase.h"

namespace
{
// The id of a tag given to a script function: the number after a leading byte 1, or the
// whole text as a number.
U32 tagId(const char* tag)
{
   return U32(std::strtoul(tag[0] == NetStringTable::TagByte ? tag + 1 : tag, nullptr, 10));
}

constexpr U32 BuildBufferSize = 512;
} // namespace

ConsoleFunctionGroupBegin(Net, "Functions for use with the network; tagged strings and remote commands.");

// The upper bound of 21 counts the function's own name, which leaves 20 arguments, the
// MaxRemoteCommandArgs of the event. Without a connection to a server the call does nothing.
ConsoleFunction(commandToServer, void, 2, 21, "(string func, ...) Runs serverCmd<func> on the server with the arguments.")
{
   if (NetConnection* connection = NetConnection::getConnectionToServer())
      RemoteCommandEvent::sendRemoteCommand(connection, argc - 1, argv + 1);
}

ConsoleFunction(commandToClient, void, 3, 22,
                "(NetConnection client, string func, ...) Runs clientCmd<func> on the client with the arguments.")
{
   // The cast gives null both for an id that finds nothing and for an object that is not a
   // connection; either way the command is dropped without a message.
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[1]));
   if (!connection)
      return;
   RemoteCommandEvent::sendRemoteCommand(connection, argc - 2, argv + 2);
}

ConsoleFunction(addTaggedString, const char*, 2, 2, "( string ) Adds the text as a tagged string and returns its tag.")
{
   NetStringTable* table = NetStringTable::get();
   const U32 id = table->addString(argv[1]);
   // The script reference is taken before removeString gives up the one from addString, so the
   // string is not left without a reference in between.
   table->incStringRefScript(id);
   table->removeString(id);
   char* result = Con::getReturnBuffer(16);
   std::snprintf(result, 16, "%c%u", NetStringTable::TagByte, id);
   return result;
}

ConsoleFunction(removeTaggedString, void, 2, 2, "( tag ) Drops one script reference of the tagged string.")
{
   // The id follows the tag's first character.
   NetStringTable::get()->removeString(U32(std::strtoul(argv[1][0] ? argv[1] + 1 : "", nullptr, 10)), true);
}

ConsoleFunction(getTaggedString, const char*, 2, 2, "( tag ) The text of the tagged string.")
{
   const char* text = NetStringTable::get()->lookupString(tagId(argv[1]));
   return text ? text : "";
}

ConsoleFunction(buildTaggedString, const char*, 2, 11,
                "( format , <arg1, ...arg9> ) The tag's text with %1 to %9 replaced by the arguments.")
{
   const char* format = NetStringTable::get()->lookupString(tagId(argv[1]));
   char* result = Con::getReturnBuffer(BuildBufferSize);
   U32 length = 0;
   result[0] = 0;
   for (const char* walk = format ? format : ""; *walk; walk++)
   {
      // A % is a marker only before a digit from 1 to 9; otherwise, as in %0 or a % at the end, it
      // is copied as it stands.
      if (walk[0] == '%' && walk[1] >= '1' && walk[1] <= '9')
      {
         // %1 is argv[2], since argv[0] is the function and argv[1] the tag: '1' - '0' + 1 = 2. A
         // marker without its argument ends the text there.
         const S32 index = walk[1] - '0' + 1;
         if (index >= argc)
            break;
         const U32 size = U32(std::strlen(argv[index]));
         // An argument goes in whole or the text ends before it, and one byte stays free for the
         // terminator: at length 500, 11 more bytes fit but 12 do not.
         if (length + size >= BuildBufferSize)
            break;
         std::memcpy(result + length, argv[index], size);
         length += size;
         walk++;
         continue;
      }
      if (length + 1 >= BuildBufferSize)
         break;
      result[length++] = *walk;
   }
   result[length] = 0;
   return result;
}

ConsoleFunctionGroupEnd(Net);
