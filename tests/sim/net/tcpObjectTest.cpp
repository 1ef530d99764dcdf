// TCPObject: lines cut from what arrives, over receives as the platform hands them over, to
// the script callbacks of an object named in script; no socket is needed, the records are built
// here as the platform builds them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/event.h"
#include "sim/net/tcpObject.h"
#include "sim/net/tcpTestSupport.h"
#include "sim/simBase.h"
#include "support/consoleCapture.h"
#include "support/simStart.h"

namespace
{
// Far above any descriptor the process holds: closing it on deletion touches no real socket.
constexpr U32 TestTag = 0x7FFF004D;

ConnectedReceiveEvent receiveEvent(U32 tag, const std::string& bytes)
{
   ConnectedReceiveEvent event;
   event.tag = tag;
   std::memcpy(event.data, bytes.data(), bytes.size());
   event.setDataSize(U32(bytes.size()));
   return event;
}

ConnectedNotifyEvent notifyEvent(U32 tag, U32 state)
{
   ConnectedNotifyEvent event;
   event.tag = tag;
   event.state = state;
   return event;
}

// A TCPObject named LineCatcher on the test tag whose callbacks write down what they get.
class TcpObjectTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      Con::evaluate("function LineCatcher::onLine(%this, %line) { $Tcp::log = $Tcp::log @ \"[\" @ %line @ \"]\"; }"
                    "function LineCatcher::onDisconnect(%this) { $Tcp::log = $Tcp::log @ \"<closed>\"; }"
                    "function LineCatcher::onConnected(%this) { $Tcp::log = $Tcp::log @ \"<connected>\"; }"
                    "function LineCatcher::onConnectRequest(%this, %addr, %tag) {"
                    "   $Tcp::log = $Tcp::log @ \"<request \" @ %addr @ \" \" @ %tag @ \">\"; }");
      Con::setVariable("$Tcp::log", "");
      Con::evaluate("$Tcp::object = new TCPObject(LineCatcher, 2147418189);");
      object = dynamic_cast<TCPObject*>(Sim::findObject(Con::getVariable("$Tcp::object")));
      ASSERT_NE(object, nullptr);
   }
   void TearDown() override
   {
      if (TCPObject* still = TCPObject::find(TestTag))
         still->deleteObject();
   }

   static void receive(const std::string& bytes)
   {
      TCPObject::processConnectedReceiveEvent(receiveEvent(TestTag, bytes));
   }
   static std::string log() { return Con::getVariable("$Tcp::log"); }

   SimStarted sim;
   TCPObject* object = nullptr;
};

TEST_F(TcpObjectTest, TheCreationTagAttachesTheObjectAndItJoinsTheTcpGroup)
{
   EXPECT_EQ(TCPObject::find(TestTag), object);
   EXPECT_EQ(object->getSocketTag(), NetSocket(TestTag));
   EXPECT_EQ(object->getGroup(), Sim::getTCPGroup());
   EXPECT_STREQ(Con::evaluate("return new TCPObject(TooMany, 1, 2);"), "0");
}

TEST_F(TcpObjectTest, ReceivesAreCutIntoLines)
{
   struct Case
   {
      std::vector<std::string> receives;
      const char* lines;
   };
   const Case cases[] = {
      {{"abc\r\ndef", "\n"}, "[abc][def]"},
      {{"hel", "lo\n"}, "[hello]"},
      {{std::string("one\0two\n", 8)}, "[one][two]"},
      {{"\n"}, "[]"},
      {{"a\nb\r\n\nc\n"}, "[a][b][][c]"},
      {{"x", "y", "z\r", "\n"}, "[xyz]"},
      {{"cr\rinside\n"}, "[cr\rinside]"},
   };
   for (const Case& c : cases)
   {
      Con::setVariable("$Tcp::log", "");
      for (const std::string& bytes : c.receives)
         receive(bytes);
      EXPECT_EQ(log(), c.lines) << "after " << c.receives.size() << " receives starting \"" << c.receives[0] << "\"";
   }
}

TEST_F(TcpObjectTest, TheDisconnectionDeliversTheLineThatWasWaiting)
{
   receive("abc\r\ndef");
   EXPECT_EQ(log(), "[abc]");
   TCPObject::processConnectedNotifyEvent(notifyEvent(TestTag, ConnectedNotifyEvent::Disconnected));
   EXPECT_EQ(log(), "[abc][def]<closed>");
   EXPECT_EQ(object->getState(), TCPObject::Disconnected);
}

TEST_F(TcpObjectTest, NotifyRecordsSetTheStateAndCallTheScript)
{
   TCPObject::processConnectedNotifyEvent(notifyEvent(TestTag, ConnectedNotifyEvent::DNSResolved));
   EXPECT_EQ(object->getState(), TCPObject::DNSResolved);
   TCPObject::processConnectedNotifyEvent(notifyEvent(TestTag, ConnectedNotifyEvent::Connected));
   EXPECT_EQ(object->getState(), TCPObject::Connected);
   EXPECT_EQ(log(), "<connected>");
   TCPObject::processConnectedNotifyEvent(notifyEvent(TestTag, ConnectedNotifyEvent::ConnectFailed));
   EXPECT_EQ(object->getState(), TCPObject::Disconnected);
   // A record for a tag nobody holds is ignored.
   TCPObject::processConnectedNotifyEvent(notifyEvent(TestTag + 256, ConnectedNotifyEvent::Connected));
   EXPECT_EQ(log(), "<connected>");
}

TEST_F(TcpObjectTest, AnAcceptedConnectionIsOfferedWithItsAddressAndTag)
{
   ConnectedAcceptEvent event;
   event.portTag = TestTag;
   event.connectionTag = 91;
   event.address.type = NetAddress::IPAddress;
   event.address.netNum[0] = 127;
   event.address.netNum[3] = 1;
   event.address.port = 4000;
   TCPObject::processConnectedAcceptEvent(event);
   EXPECT_EQ(log(), "<request IP:127.0.0.1:4000 91>");
}

TEST_F(TcpObjectTest, AReceiveForAnUnknownTagIsReported)
{
   startConsoleCapture();
   TCPObject::processConnectedReceiveEvent(receiveEvent(TestTag + 1, "x\n"));
   EXPECT_NE(takeConsoleCapture().find("Got bad connected receive event."), std::string::npos);
   EXPECT_EQ(log(), "");
}

TEST_F(TcpObjectTest, ALineUpToTheBoundArrivesWholeAndALongerOneIsDroppedOnce)
{
   // Each line is logged by its length, so that a fragment of a dropped one would show.
   Con::evaluate("function LineCatcher::onLine(%this, %line) { $Tcp::log = $Tcp::log @ \"[\" @ strlen(%line) @ \"]\"; }");
   struct Case
   {
      const char* preference;
      U32 bound;
   };
   const Case cases[] = {{"", TCPObject::DefaultMaxLineLength}, {"40000", 40000}};
   for (const Case& c : cases)
   {
      Con::setVariable("$Pref::Net::TCPMaxLineLength", c.preference);
      ASSERT_EQ(TCPObject::getMaxLineLength(), c.bound);
      for (const U32 length : {c.bound, c.bound + 1, c.bound + 5000})
      {
         Con::setVariable("$Tcp::log", "");
         startConsoleCapture();
         // The line comes in reads of 1000 bytes, a frame after each, then its end and the next.
         const std::string line(length, 'q');
         for (U32 sent = 0; sent < length; sent += 1000)
         {
            receive(line.substr(sent, 1000));
            TCPObject::processWaitingInput();
         }
         receive("\nnext\n");
         TCPObject::processWaitingInput();
         const std::string messages = takeConsoleCapture();
         const bool kept = length <= c.bound;
         EXPECT_EQ(log(), kept ? "[" + std::to_string(length) + "][4]" : "[4]") << length << " bytes, bound " << c.bound;
         EXPECT_EQ(countOf(messages, "A line longer than " + std::to_string(c.bound) + " bytes"), kept ? 0u : 1u)
            << length << " bytes, bound " << c.bound << ": " << messages;
      }
   }
   Con::setVariable("$Pref::Net::TCPMaxLineLength", "");
}

TEST_F(TcpObjectTest, ARecordOfManyLinesReachesTheScriptABoundedAmountPerFrameInOrder)
{
   struct Case
   {
      const char* lines;
      const char* bytes;
      U32 lineCount;
      // Lines in the script after the record and after each frame that follows it.
      std::vector<U32> perFrame;
   };
   const Case cases[] = {
      {"3", "", 10, {3, 6, 9, 10}},
      // Five bytes are two lines of "n\n" and the first byte of the third.
      {"", "5", 7, {2, 5, 7}},
      {"", "", 2500, {1000, 2000, 2500}},
   };
   // The script compares each line with the last digit of its count.
   Con::evaluate("function LineCatcher::onLine(%this, %line) {"
                 "   if (%line !$= ($Tcp::count % 10)) $Tcp::bad++; $Tcp::count++; }");
   for (const Case& c : cases)
   {
      Con::setVariable("$Pref::Net::TCPLinesPerFrame", c.lines);
      Con::setVariable("$Pref::Net::TCPBytesPerFrame", c.bytes);
      Con::setVariable("$Tcp::log", "");
      Con::setIntVariable("$Tcp::count", 0);
      Con::setIntVariable("$Tcp::bad", 0);
      // Each case starts in a frame of its own.
      TCPObject::processWaitingInput();
      // Lines "0" to "9" over and over.
      std::string record;
      for (U32 i = 0; i < c.lineCount; i++)
         record += std::to_string(i % 10) + "\n";
      for (size_t at = 0; at < record.size(); at += MaxPacketDataSize)
         receive(record.substr(at, MaxPacketDataSize));
      TCPObject::processConnectedNotifyEvent(notifyEvent(TestTag, ConnectedNotifyEvent::Disconnected));
      // Frame 0 is the record's; each ends with the frame's step.
      for (size_t frame = 0; frame < c.perFrame.size(); frame++)
      {
         TCPObject::processWaitingInput();
         EXPECT_EQ(U32(Con::getIntVariable("$Tcp::count")), c.perFrame[frame])
            << "frame " << frame << ", bounds \"" << c.lines << "\" lines \"" << c.bytes << "\" bytes";
         // The close is heard only after the last line.
         EXPECT_EQ(log(), frame + 1 == c.perFrame.size() ? "<closed>" : "") << "frame " << frame;
      }
      EXPECT_EQ(Con::getIntVariable("$Tcp::bad"), 0);
      EXPECT_FALSE(object->hasWaitingWork());
   }
   Con::setVariable("$Pref::Net::TCPLinesPerFrame", "");
   Con::setVariable("$Pref::Net::TCPBytesPerFrame", "");
}

TEST_F(TcpObjectTest, ALineLongerThanAFramesBytesIsGatheredOverFramesAndArrivesWhole)
{
   Con::evaluate("function LineCatcher::onLine(%this, %line) { $Tcp::log = $Tcp::log @ \"[\" @ strlen(%line) @ \"]\"; }");
   Con::setVariable("$Pref::Net::TCPBytesPerFrame", "4096");
   std::string record(10000, 'w');
   record += "\nlast\n";
   for (size_t at = 0; at < record.size(); at += MaxPacketDataSize)
      receive(record.substr(at, MaxPacketDataSize));
   EXPECT_EQ(log(), "");
   EXPECT_EQ(object->getWaitingInputSize(), record.size() - 4096);
   // The records' frame ends; the next frame takes 4096 bytes more, the one after the rest.
   TCPObject::processWaitingInput();
   EXPECT_EQ(object->getWaitingInputSize(), record.size() - 4096);
   TCPObject::processWaitingInput();
   EXPECT_EQ(log(), "");
   EXPECT_EQ(object->getWaitingInputSize(), record.size() - 8192);
   TCPObject::processWaitingInput();
   EXPECT_EQ(log(), "[10000][4]");
   Con::setVariable("$Pref::Net::TCPBytesPerFrame", "");
}

TEST_F(TcpObjectTest, ADisconnectFromTheScriptDropsWhatWaits)
{
   Con::setVariable("$Pref::Net::TCPLinesPerFrame", "2");
   Con::evaluate("function LineCatcher::onLine(%this, %line) { $Tcp::log = $Tcp::log @ \"[\" @ %line @ \"]\";"
                 "   if (%line $= \"stop\") %this.disconnect(); }");
   receive("a\nstop\nb\nc\npartial");
   TCPObject::processConnectedNotifyEvent(notifyEvent(TestTag, ConnectedNotifyEvent::Disconnected));
   EXPECT_EQ(log(), "[a][stop]");
   EXPECT_FALSE(object->hasWaitingWork());
   TCPObject::processWaitingInput();
   EXPECT_EQ(log(), "[a][stop]");
   Con::setVariable("$Pref::Net::TCPLinesPerFrame", "");
}

TEST_F(TcpObjectTest, AConnectionMadeAfterwardsGetsNothingOfTheOneBefore)
{
   Con::setVariable("$Pref::Net::TCPLinesPerFrame", "1");
   receive("a\nb\nunended");
   EXPECT_EQ(log(), "[a]");
   // Nothing listens on port 1 of the loop-back address; the attempt only has to start.
   object->connect("127.0.0.1:1");
   EXPECT_EQ(TCPObject::find(TestTag), nullptr);
   EXPECT_FALSE(object->hasWaitingWork());
   TCPObject::processWaitingInput();
   TCPObject::processWaitingInput();
   EXPECT_EQ(log(), "[a]");
   object->disconnect();
   Con::setVariable("$Pref::Net::TCPLinesPerFrame", "");
}

TEST_F(TcpObjectTest, AnObjectDeletedFromItsOwnCallbackGoesAfterTheRecord)
{
   Con::evaluate("function LineCatcher::onLine(%this, %line) { $Tcp::log = $Tcp::log @ %line; %this.delete(); }");
   receive("first\nsecond\n");
   EXPECT_EQ(log(), "first");
   EXPECT_EQ(TCPObject::find(TestTag), nullptr);
}

// Deleting the object's group deletes it at once, inside its callback: the rest of the record
// is dropped with it.
TEST_F(TcpObjectTest, AnObjectDeletedWithItsGroupFromItsOwnCallbackStopsThere)
{
   Con::evaluate("new SimGroup(TcpTestGroup); TcpTestGroup.add(LineCatcher);"
                 "function LineCatcher::onLine(%this, %line) { $Tcp::log = $Tcp::log @ %line; TcpTestGroup.delete(); }");
   const SimObjectId id = object->getId();
   receive("first\nsecond\n");
   EXPECT_EQ(log(), "first");
   EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_EQ(TCPObject::find(TestTag), nullptr);
}
} // namespace
