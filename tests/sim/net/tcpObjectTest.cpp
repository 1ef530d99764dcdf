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

TEST_F(TcpObjectTest, ALineLongerThanTheLimitIsDroppedAndTheNextOneArrives)
{
   startConsoleCapture();
   const std::string piece(1000, 'q');
   for (U32 sent = 0; sent <= TCPObject::MaxLineLength; sent += U32(piece.size()))
      receive(piece);
   receive("tail\nnext\n");
   EXPECT_NE(takeConsoleCapture().find("longer than"), std::string::npos);
   EXPECT_EQ(log(), "[next]");
}

TEST_F(TcpObjectTest, AnObjectDeletedFromItsOwnCallbackGoesAfterTheRecord)
{
   Con::evaluate("function LineCatcher::onLine(%this, %line) { $Tcp::log = $Tcp::log @ %line; %this.delete(); }");
   receive("first\nsecond\n");
   EXPECT_EQ(log(), "first");
   EXPECT_EQ(TCPObject::find(TestTag), nullptr);
}
} // namespace
