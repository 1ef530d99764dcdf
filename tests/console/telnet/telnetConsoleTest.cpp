// Tests of the telnet remote console over loop-back: the exact greeting, the connection closed
// in the same pass whatever the client sends, opening, keeping and closing the port, and the
// script function.
#include <gtest/gtest.h>

#include <string>

#include "support/consoleTestSupport.h"
#include "console/telnet/telnetConsole.h"
#include "console/telnet/telnetTestSupport.h"

using namespace ConsoleTest;
using namespace TelnetTest;

namespace
{
// Passed to pumpUntilReadable as the callback that gives the console its passes. No test here
// starts a server thread, so a client is accepted and answered only while process() runs.
void step()
{
   TelConsole->process();
}

// The NUL is appended separately because building a string from the literal stops at its
// terminator. The tests compare whole strings, so the console must send this last byte too.
const std::string Banner = std::string("Halvix Telnet Remote Console\r\n\r\nEnter Password:") + '\0';

class TelnetConsoleTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      Con::setVariable("Pref::Net::BindAddress", "");
      TelnetConsole::create();
      // A fatal failure in SetUp skips the test body, so the tests can use TelConsole without
      // checking it again.
      ASSERT_NE(TelConsole, nullptr);
   }
   void TearDown() override { TelnetConsole::destroy(); }
};

TEST_F(TelnetConsoleTest, GreetsAClientAndClosesItInTheSamePass)
{
   U16 port = freeTcpPort();
   Capture capture;
   TelConsole->setTelnetParameters(port, "consolePass", "listenPass", false);
   ASSERT_TRUE(TelConsole->isListening());
   EXPECT_TRUE(capture.contains(0, "Binding server port to 127.0.0.1"));

   Client client;
   // The system completes the connection from the listener's queue, so this succeeds before the
   // console has run a pass.
   ASSERT_TRUE(client.connect(port));
   EXPECT_TRUE(client.pumpUntilReadable(step));
   // readAll goes on reading after the greeting until the stream ends or the receive times out, so
   // extra bytes would fail the comparison too.
   EXPECT_EQ(client.readAll(), Banner);
   EXPECT_TRUE(capture.contains(0, "Telnet connection from 127.0.0.1"));
   // The passwords are never shown.
   for (const Message& message : capture.messages)
   {
      EXPECT_EQ(message.text.find("consolePass"), std::string::npos);
      EXPECT_EQ(message.text.find("listenPass"), std::string::npos);
   }
}

TEST_F(TelnetConsoleTest, WhatTheClientSendsChangesNothing)
{
   U16 port = freeTcpPort();
   TelConsole->setTelnetParameters(port, "a", "b", true);
   // Each input needs a connection of its own, since the console closes each one after the
   // greeting. The last input has no line end.
   for (const std::string& input : {std::string("consolePass\r\n"), std::string("echo(1);\n"), std::string(200, 'x')})
   {
      Client client;
      ASSERT_TRUE(client.connect(port));
      client.send(input);
      EXPECT_TRUE(client.pumpUntilReadable(step));
      EXPECT_EQ(client.readAll(), Banner) << input;
   }
}

TEST_F(TelnetConsoleTest, SamePortKeepsTheOpenListener)
{
   U16 port = freeTcpPort();
   TelConsole->setTelnetParameters(port, "first", "first", false);
   Client waiting;
   // No pass has run yet, so the client counts as connected while the console has still to accept
   // it.
   ASSERT_TRUE(waiting.connect(port));
   // The same port again is ignored, so the connection queued on the listener survives.
   TelConsole->setTelnetParameters(port, "second", "second", true);
   EXPECT_TRUE(waiting.pumpUntilReadable(step));
   EXPECT_EQ(waiting.readAll(), Banner);
}

TEST_F(TelnetConsoleTest, PortZeroClosesAndANewPortReopens)
{
   U16 port = freeTcpPort();
   TelConsole->setTelnetParameters(port, "", "", false);
   ASSERT_TRUE(TelConsole->isListening());
   TelConsole->setTelnetParameters(0, "", "", false);
   EXPECT_FALSE(TelConsole->isListening());
   Client refused;
   EXPECT_FALSE(refused.connect(port));

   U16 other = freeTcpPort();
   TelConsole->setTelnetParameters(other, "", "", false);
   EXPECT_TRUE(TelConsole->isListening());
   EXPECT_EQ(TelConsole->getPort(), S32(other));
   Client client;
   ASSERT_TRUE(client.connect(other));
   EXPECT_TRUE(client.pumpUntilReadable(step));
   EXPECT_EQ(client.readAll(), Banner);
}

TEST_F(TelnetConsoleTest, PortThatCannotBeOpenedIsReportedAndStaysClosed)
{
   U16 port = freeTcpPort();
   // Takes the port first, so that the console's own attempt to open it must fail.
   NetSocket holder = Net::openServerSocket(port, true);
   ASSERT_NE(holder, InvalidSocket);
   Capture capture;
   TelConsole->setTelnetParameters(port, "", "", false);
   EXPECT_FALSE(TelConsole->isListening());
   EXPECT_TRUE(capture.contains(2, "Net - cannot listen on port " + std::to_string(port) + " (error 5)"));
   // A pass must also be possible while no listener is open.
   TelConsole->process();
   Net::closeSocket(holder);
}

TEST_F(TelnetConsoleTest, ScriptFunctionOpensTheConsole)
{
   U16 port = freeTcpPort();
   std::string text = std::to_string(port);
   // The first entry is the function name and counts towards the 5 passed to execute; numbers and
   // flags travel as text.
   const char* argv[] = {"telnetSetParameters", text.c_str(), "pass", "listen", "1"};
   Con::execute(5, argv);
   EXPECT_EQ(TelConsole->getPort(), S32(port));
   EXPECT_TRUE(TelConsole->isListening());

   // The last argument is left out here, so the count is 4.
   const char* close[] = {"telnetSetParameters", "0", "pass", "listen"};
   Con::execute(4, close);
   EXPECT_FALSE(TelConsole->isListening());
}
TEST_F(TelnetConsoleTest, PortsBeyondTcpAndOverlongPasswordsAreRefused)
{
   U16 port = freeTcpPort();
   // Opens a valid listener first, so that each refused call can be shown to leave the port and
   // the listener as they were.
   TelConsole->setTelnetParameters(port, "pass", "listen", false);
   const std::string tooLong(TelnetConsole::PasswordLength + 1, 'p');
   const std::string longest(TelnetConsole::PasswordLength, 'p');
   struct Case
   {
      const char* port;
      const char* consolePass;
      const char* listenPass;
      const char* error;
   };
   // Cut to 16 bits, 90091 would become the valid port 24555, so the range has to be checked on
   // the full number. 99999999999 does not fit in 32 bits and is reported as the largest S32. The
   // password cases use port 0, which would close the listener if the call were accepted.
   const Case cases[] = {
      {"90091", "pass", "listen", "TelnetConsole - port 90091 is not a TCP port (0 to 65535); the setting is refused."},
      {"99999999999", "pass", "listen",
       "TelnetConsole - port 2147483647 is not a TCP port (0 to 65535); the setting is refused."},
      {"0", tooLong.c_str(), "listen", "TelnetConsole - a password may have at most 32 characters; the setting is refused."},
      {"0", longest.c_str(), tooLong.c_str(),
       "TelnetConsole - a password may have at most 32 characters; the setting is refused."},
   };
   for (const Case& c : cases)
   {
      // A new capture for each case keeps an earlier message from satisfying a later check; both
      // password cases expect the same text.
      Capture capture;
      const char* argv[] = {"telnetSetParameters", c.port, c.consolePass, c.listenPass};
      Con::execute(4, argv);
      EXPECT_TRUE(capture.contains(2, c.error)) << c.port;
      EXPECT_EQ(TelConsole->getPort(), S32(port)) << c.port;
      EXPECT_TRUE(TelConsole->isListening()) << c.port;
   }
}
} // namespace
