// Tagged strings and remote commands: the argument code, the string cache, the script
// functions, and commands between the two ends of a local pair.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "core/bitStream.h"
#include "platform/platformTime.h"
#include "sim/net/connectionPair.h"
#include "sim/net/connectionStringCache.h"
#include "sim/net/peerText.h"
#include "sim/net/remoteCommandEvent.h"
#include "support/consoleCapture.h"

namespace
{
// One argument text and the two-bit code it must travel under: 0 for empty, 1 for plain text, 2
// for a tag, 3 for a number.
struct PackCase
{
   std::string text;
   S32 code;
};

// How a tagged argument reaches a command: byte 1, the id of the tag's text, a space, then the
// text with its numbered arguments filled in.
std::string expanded(const char* tagText, const char* text)
{
   // Adding the text yields the id it already has in the table, and removing it at once gives that
   // reference back. The expected string therefore carries the same id as the command's, and the
   // count ends as it began.
   NetStringTable* table = NetStringTable::get();
   const U32 id = table->addString(tagText);
   table->removeString(id);
   return "\x01" + std::to_string(id) + " " + text;
}

// Packs the text, reads back the two bits that lead the packed form as the code, then unpacks the
// whole to show what the far end would get.
S32 packedCode(const std::string& text, std::string* readBack)
{
   U8 buffer[512] = {};
   BitStream stream(buffer, sizeof(buffer));
   RemoteCommandEvent::packString(&stream, text.c_str());
   BitStream reader(buffer, S32(stream.getPosition()));
   const S32 code = reader.readInt(2);
   // The first reader has already consumed the code, which unpackString reads for itself, so
   // unpacking starts over from the first bit.
   BitStream again(buffer, S32(stream.getPosition()));
   char unpacked[RemoteCommandEvent::ArgumentBufferSize];
   RemoteCommandEvent::unpackString(&again, unpacked);
   *readBack = unpacked;
   return code;
}

// A local pair whose ends translate tagged strings, with serverCmd and clientCmd functions
// that note their arguments.
class RemoteCommands : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Preferences are reset before the connection exists, so values left by another test can't
      // shape this pair. connectLocal answers an empty string on success, and the server's end can
      // be fetched only after it.
      resetNetPreferences();
      client = new PairTestConnection;
      client->registerObject();
      ASSERT_STREQ(client->connectLocal(), "");
      server = NetConnection::getLocalClientConnection();
      client->startTranslatingStrings();
      server->startTranslatingStrings();
      // evaluatef takes a printf format, so %% reaches the script as a single %. The arguments are
      // joined with "|" so that an empty or missing one still shows as a gap.
      Con::evaluatef("function serverCmdNote(%%client, %%a, %%b) { $noted = %%client @ \"|\" @ %%a @ \"|\" @ %%b; }"
                     "function clientCmdNote(%%a, %%b) { $clientNoted = %%a @ \"|\" @ %%b; }");
      Con::setVariable("noted", "");
      Con::setVariable("clientNoted", "");
   }
   void TearDown() override
   {
      // googletest runs TearDown even when an assertion in SetUp failed, and server is still null
      // if connectLocal did. The checks also cover an end that has already been deleted.
      if (!server.isNull())
         server->deleteObject();
      if (!client.isNull())
         client->deleteObject();
   }
   // Moves the virtual clock and lets the client's end, then the server's, process three times.
   // Commands are only queued by the calls in the tests, so their effects are checked after this.
   void exchange()
   {
      for (U32 i = 0; i < 3; i++)
      {
         Platform::advanceTime(200);
         NetConnection::clientNetProcess();
         NetConnection::serverNetProcess();
      }
   }

   // Declared first, so it is constructed before the two object pointers and destroyed after them.
   SimStarted sim;
   SimObjectPtr<PairTestConnection> client;
   SimObjectPtr<NetConnection> server;
};
} // namespace

TEST(RemoteCommandCode, ArgumentsTravelAsTheirCode)
{
   // Code 3 is kept for text that an integer reproduces exactly. "012", "-0", "+5" and "5 " would
   // come back changed, so they travel as text, as do 2147483648 and -2147483648, which lie just
   // outside the accepted range. The literal "\x01" "7" is split because a hex escape would
   // otherwise swallow the 7.
   const PackCase cases[] = {
      {"", 0},      {"hello", 1},        {"\x01" "7", 2},  {"-5", 3},         {"127", 3},   {"40000", 3},
      {"12", 3},    {"0", 3},            {"2147483647", 3}, {"-2147483647", 3}, {"012", 1},  {"1.5", 1},
      {"-0", 1},    {"+5", 1},           {"5 ", 1},        {"2147483648", 1},  {"-2147483648", 1},
   };
   for (const PackCase& c : cases)
   {
      std::string readBack;
      EXPECT_EQ(packedCode(c.text, &readBack), c.code) << "\"" << c.text << "\"";
      EXPECT_EQ(readBack, c.text) << "\"" << c.text << "\"";
   }
}

TEST(RemoteCommandCode, ReceivedCommandsMustHaveATagFirstAndAtMostTwentyArguments)
{
   SimStarted sim;
   struct Case
   {
      const char* name;
      S32 count;
      const char* first;
   };
   const Case cases[] = {{"21 arguments", 21, "\x01" "0"}, {"untagged first", 1, "hello"}, {"no arguments", 0, ""}};
   for (const Case& c : cases)
   {
      U8 buffer[512] = {};
      BitStream stream(buffer, sizeof(buffer));
      // The count is written by hand, as no valid command would hold these values. Five bits reach
      // 31, so 21 arrives intact and has to be refused by the unpacking itself.
      stream.writeInt(c.count, 5);
      for (S32 i = 0; i < c.count; i++)
         RemoteCommandEvent::packString(&stream, i == 0 ? c.first : "x");
      BitStream reader(buffer, S32(stream.getPosition()));
      // The packet error outlives an event, so it is cleared before each case; otherwise the error
      // of the previous case would satisfy the check.
      NetConnection::clearPacketError();
      RemoteCommandEvent event;
      event.unpack(nullptr, &reader);
      EXPECT_STREQ(NetConnection::getPacketError(), "Invalid packet.") << c.name;
      // A refused command keeps no arguments, not even those that were read before the refusal.
      EXPECT_EQ(event.getArgumentCount(), 0u) << c.name;
   }
   // Leaves no error behind for the tests that follow.
   NetConnection::clearPacketError();
}

TEST_F(RemoteCommands, CommandToServerReachesServerCmdWithTheClient)
{
   Con::evaluatef("commandToServer('Note', 42, 'tagged text', \"\", \"\");");
   exchange();
   // The server's function gets its own end of the connection as the first argument, ahead of
   // those sent. The number arrives as plain text, while the tagged argument arrives with its id
   // in front.
   EXPECT_EQ(std::string(Con::getVariable("noted")),
             std::to_string(server->getId()) + "|42|" + expanded("tagged text", "tagged text"));
   // Tagged strings were mapped at the server on the way.
   EXPECT_NE(server->getStringCache()->lookupPeerString(0), 0u);
}

TEST_F(RemoteCommands, CommandToClientReachesClientCmd)
{
   // The %d becomes the id of the server's end, which names the client to send to. clientCmdNote
   // gets no connection argument, so the note starts with "plain".
   Con::evaluatef("commandToClient(%d, 'Note', \"plain\", -7);", server->getId());
   exchange();
   EXPECT_EQ(std::string(Con::getVariable("clientNoted")), "plain|-7");
}

TEST_F(RemoteCommands, TaggedArgumentsExpandWithTheArgumentsAfterThem)
{
   // In the first argument %1 takes "a" and %2 takes 'b', giving "a and b"; the tag prefix of 'b'
   // is dropped inside it. The arguments used are still passed on, so "a" is also the function's
   // next parameter.
   Con::evaluatef("commandToServer('Note', '%%1 and %%2', \"a\", 'b');");
   exchange();
   EXPECT_EQ(std::string(Con::getVariable("noted")),
             std::to_string(server->getId()) + "|" + expanded("%1 and %2", "a and b") + "|a");
}

TEST_F(RemoteCommands, ACommandMustBeATagAndAName)
{
   startConsoleCapture();
   // Double quotes make a plain string, which the call refuses by itself: the error is there
   // without an exchange. 'Note::x' is a tag, so its refusal is looked for only after the
   // exchange.
   Con::evaluatef("commandToServer(\"Note\", 1);");
   EXPECT_NE(takeConsoleCapture().find("Remote Command Error - command must be a tag."), std::string::npos);
   startConsoleCapture();
   Con::evaluatef("commandToServer('Note::x', 1);");
   exchange();
   EXPECT_NE(takeConsoleCapture().find("is not a command name"), std::string::npos);
   EXPECT_EQ(std::string(Con::getVariable("noted")), "");
}

TEST_F(RemoteCommands, APeersTaggedStringsAreLoggedSafelyAndReachTheScriptUnchanged)
{
   struct Case
   {
      const char* what;
      std::string text;
      std::string logged;
   };
   const Case cases[] = {
      {"a forged line", "x\r\nforged line", "x\\r\\nforged line"},
      {"control bytes", std::string("bell\x07 tab\t \x01one"), "bell\\x07 tab\\t \\x01one"},
      {"a long string", std::string(250, 'L'), std::string(PeerText::MaxLoggedBytes, 'L') + "... (250 bytes in all)"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Con::setVariable("noted", "");
      NetStringTable* table = NetStringTable::get();
      const U32 id = table->addString(c.text.c_str());
      // The script reference keeps the string in the table while the command is under way;
      // removeString with true gives it back at the end of the case.
      table->incStringRefScript(id);
      const std::string tag = "\x01" + std::to_string(id);
      // The command's name is a tag of its own.
      const U32 nameId = table->addString("Note");
      table->incStringRefScript(nameId);
      const std::string nameTag = "\x01" + std::to_string(nameId);
      // Con::execute gets the arguments as they are, so no script quoting or printf format touches
      // the control bytes under test.
      const char* argv[] = {"commandToServer", nameTag.c_str(), tag.c_str()};
      startConsoleCapture();
      Con::execute(3, argv);
      exchange();
      const std::string log = takeConsoleCapture();
      EXPECT_NE(log.find("Mapping string: " + c.logged + " to index: "), std::string::npos) << log;
      EXPECT_EQ(log.find("\nforged line"), std::string::npos);
      EXPECT_EQ(log.find('\r'), std::string::npos);
      // The escaping is for the log alone: the script's argument still holds the raw bytes. The
      // note ends in "|" because no second argument was sent.
      EXPECT_EQ(std::string(Con::getVariable("noted")),
                std::to_string(server->getId()) + "|" + expanded(c.text.c_str(), c.text.c_str()) + "|");
      table->removeString(id, true);
      table->removeString(nameId, true);
   }
}

TEST(PeerTextForTheLog, EscapesControlBytesAndCutsLongTexts)
{
   const std::string longest(PeerText::MaxLoggedBytes, 'a');
   // A two-byte sequence that would straddle the cut moves whole behind it.
   const std::string straddling = std::string(PeerText::MaxLoggedBytes - 1, 'b') + "\xC3\xA9" + "tail";
   // A backslash is doubled so that a real one can't be taken for the start of an escape. Text of
   // exactly MaxLoggedBytes is left whole, and one byte more brings the cut and the note of the
   // full length.
   const struct
   {
      std::string text;
      std::string logged;
   } cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"two\r\nlines", "two\\r\\nlines"},
      {"\x01" "12 tagged", "\\x0112 tagged"},
      {"tab\there", "tab\\there"},
      {"escape \x1B[2J and \x7F", "escape \\x1B[2J and \\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {longest, longest},
      {longest + "z", longest + "... (" + std::to_string(PeerText::MaxLoggedBytes + 1) + " bytes in all)"},
      {straddling, std::string(PeerText::MaxLoggedBytes - 1, 'b') + "... (" +
                      std::to_string(straddling.size()) + " bytes in all)"},
      {std::string(255, '\n'), [] {
          // The limit counts bytes of the source, not of the escaped text: MaxLoggedBytes line
          // breaks are shown, which take twice as many characters.
          std::string escaped;
          for (U32 i = 0; i < PeerText::MaxLoggedBytes; i++)
             escaped += "\\n";
          return escaped + "... (255 bytes in all)";
       }()},
   };
   for (const auto& c : cases)
      EXPECT_EQ(PeerText(c.text.c_str()).get(), c.logged) << "\"" << c.text << "\"";
   EXPECT_STREQ(PeerText(nullptr).get(), "");
}

TEST_F(RemoteCommands, TheThirtyThirdStringReusesTheLeastRecentlyUsedIndex)
{
   ConnectionStringCache* cache = client->getStringCache();
   NetStringTable* table = NetStringTable::get();
   std::vector<U32> tags;
   // The references taken here are held until the end, so the 33 ids stay distinct and valid
   // throughout.
   for (U32 i = 0; i < 33; i++)
      tags.push_back(table->addString(("string " + std::to_string(i)).c_str()));
   // A new connection's cache is empty, so the first 32 strings take the indices 0 to 31 in order.
   for (U32 i = 0; i < 32; i++)
      EXPECT_EQ(cache->checkString(tags[i]), i);
   // Index 0 is used again, so index 1 is now the least recently used.
   EXPECT_EQ(cache->checkString(tags[0]), 0u);
   EXPECT_EQ(cache->checkString(tags[32]), 1u);
   exchange();
   // The peer's table has followed the reuse: index 1 now means string 32 instead of string 1,
   // while index 0 is untouched.
   EXPECT_EQ(server->getStringCache()->lookupPeerString(1), tags[32]);
   EXPECT_EQ(server->getStringCache()->lookupPeerString(0), tags[0]);
   // After the exchange the cache reports that the peer has the mapping, and asking again keeps
   // the same index.
   bool received = false;
   EXPECT_EQ(cache->checkString(tags[32], &received), 1u);
   EXPECT_TRUE(received);
   for (U32 tag : tags)
      table->removeString(tag);
}

TEST(TaggedStringFunctions, AddGetBuildAndRemove)
{
   SimStarted sim;
   const std::string tag = Con::evaluatef("return addTaggedString(\"Hi %%1, %%2 and %%3!\");");
   ASSERT_EQ(tag[0], NetStringTable::TagByte);
   // A tag is the tag byte followed by the id in decimal, so the id starts at the second
   // character.
   const U32 id = U32(std::stoul(tag.substr(1)));
   EXPECT_EQ(NetStringTable::get()->getScriptRefCount(id), 1u);
   EXPECT_EQ(std::string(Con::evaluatef("return getTaggedString(\"%s\");", tag.c_str())), "Hi %1, %2 and %3!");
   // The format refers to a third argument, but only two are given: it stops there.
   EXPECT_EQ(std::string(Con::evaluatef("return buildTaggedString(\"%s\", \"you\", \"me\");", tag.c_str())),
             "Hi you, me and ");
   EXPECT_EQ(std::string(Con::evaluatef("return buildTaggedString(\"%s\", \"a\", \"b\", \"c\");", tag.c_str())),
             "Hi a, b and c!");

   // Without this reference the first removal would take the string out of the table, and the
   // second would have no text to name in its error.
   NetStringTable::get()->incStringRef(id); // an engine holder keeps it alive
   Con::evaluatef("removeTaggedString(\"%s\");", tag.c_str());
   EXPECT_EQ(NetStringTable::get()->getScriptRefCount(id), 0u);
   startConsoleCapture();
   Con::evaluatef("removeTaggedString(\"%s\");", tag.c_str());
   EXPECT_NE(takeConsoleCapture().find("removeTaggedString failed!  Ref count is already 0 for string: Hi %1"),
             std::string::npos);
   // The failed removal has not touched the engine's reference. Dropping that one as well removes
   // the string, and its tag then reads as empty.
   EXPECT_EQ(NetStringTable::get()->getRefCount(id), 1u);
   NetStringTable::get()->removeString(id);
   EXPECT_EQ(std::string(Con::evaluatef("return getTaggedString(\"%s\");", tag.c_str())), "");
}

TEST(TaggedStringFunctions, ExpandStringCases)
{
   SimStarted sim;
   NetStringTable* table = NetStringTable::get();
   const U32 id = table->addString("%1 says %2%3");
   char inner[64];
   const U32 innerId = table->addString("hello");
   // The expanded form carries a tag byte and id before "hello". Passed as an argument below, it
   // contributes just "hello", and %3, which has no argument, adds nothing.
   table->expandString(innerId, inner, sizeof(inner), 0, nullptr);
   const char* args[] = {"Ann", inner};
   char buffer[64];
   table->expandString(id, buffer, sizeof(buffer), 2, args);
   EXPECT_EQ(std::string(buffer), "\x01" + std::to_string(id) + " Ann says hello");
   // The size includes the terminating zero, so 8 bytes leave room for 7 characters.
   table->expandString(id, buffer, 8, 2, args);
   EXPECT_EQ(std::strlen(buffer), 7u);
   // An id that is not in the table still gets its tag prefix, with <NULL> in place of the text.
   table->expandString(9999, buffer, sizeof(buffer), 0, nullptr);
   EXPECT_EQ(std::string(buffer), "\x01" "9999 <NULL>");
   table->removeString(id);
   table->removeString(innerId);
}

TEST(NetMessages, MsgAndConnectionMessagesReachThePeer)
{
   WiredPair pair(21, {});
   // Capture starts before the send and is taken after settling, because the line is printed by
   // the receiving end, under the id of its own connection.
   startConsoleCapture();
   Con::evaluatef("msg(%d, \"over the wire\");", pair.client->getId());
   pair.client->postConnectionMessage(3, 77, 4095);
   pair.settle();
   const std::string printed = takeConsoleCapture();
   EXPECT_NE(printed.find("RMSG " + std::to_string(pair.server->getId()) + "  over the wire"), std::string::npos)
      << printed;
   // Comparing the whole list also shows that the message arrived exactly once, with its three
   // values in order.
   EXPECT_EQ(pair.server->messages, (std::vector<std::vector<U32>>{{3, 77, 4095}}));
}
