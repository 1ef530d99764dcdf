// TCP and HTTP objects against a peer on 127.0.0.1, with frames run the way the main loop runs
// them (the socket layer's step, then the records and a time event): a peer that floods lines
// gets them to the script a bounded amount per frame, in order, while the frames go on; long
// lines of a chunked response arrive whole up to the line bound and are dropped whole beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/demoGame.h"
#include "platform/event.h"
#include "platform/platformNet.h"
#include "sim/net/tcpObject.h"
#include "sim/net/tcpTestSupport.h"
#include "sim/simBase.h"
#include "support/consoleCapture.h"
#include "support/simStart.h"

namespace
{
using Clock = std::chrono::steady_clock;

class TcpPeerTest : public ::testing::Test
{
protected:
   void SetUp() override { ASSERT_TRUE(Net::init()); }
   void TearDown() override
   {
      Con::evaluate("if (isObject(PeerReader)) PeerReader.delete();");
      Con::setVariable("$Pref::Net::TCPMaxLineLength", "");
      Net::shutdown();
   }

   // One frame of the main loop: the socket layer posts what arrived, then the game handles the
   // records and the frame's time event.
   void frame()
   {
      Net::process();
      TimeEvent tick;
      tick.elapsedTime = 16;
      game.post(tick);
      game.processEvents();
   }
   // Runs frames until done holds or the deadline passes; after each frame, watch gets a look.
   bool runFramesUntil(const std::function<bool()>& done, std::chrono::seconds deadline,
                       const std::function<void()>& watch = [] {})
   {
      const Clock::time_point end = Clock::now() + deadline;
      while (Clock::now() < end)
      {
         frame();
         watch();
         if (done())
            return true;
      }
      return false;
   }
   static TCPObject* reader() { return dynamic_cast<TCPObject*>(Sim::findObject("PeerReader")); }

   SimStarted sim;
   DemoGame game;
};

// Lines "<n> <padding>" for n from 0, padded to the given length (none when it is shorter).
std::string numberedLines(U32 count, U32 length)
{
   std::string text;
   for (U32 i = 0; i < count; i++)
   {
      std::string line = std::to_string(i) + " ";
      line.resize(std::max<size_t>(length, line.size()), 'p');
      text += line + "\n";
   }
   return text;
}

TEST_F(TcpPeerTest, APeerThatFloodsLinesGetsThemToTheScriptInOrderABoundedAmountPerFrame)
{
   struct Case
   {
      U32 lines;
      U32 length;
   };
   // Short lines spend the frame's lines; long ones its bytes, and outrun the script so that the
   // object stops reading its socket for a while.
   const Case cases[] = {{200000, 1}, {60000, 99}};
   Con::evaluate("function PeerReader::onLine(%this, %line) {"
                 "   if (getWord(%line, 0) !$= $Peer::count) $Peer::bad++; $Peer::count++; }"
                 "function PeerReader::onDisconnect(%this) { $Peer::closedAt = $Peer::count; }");
   for (const Case& c : cases)
   {
      Con::setIntVariable("$Peer::count", 0);
      Con::setIntVariable("$Peer::bad", 0);
      Con::setIntVariable("$Peer::closedAt", -1);
      const std::string flood = numberedLines(c.lines, c.length);
      LoopbackTcpPeer peer(LoopbackTcpPeer::Request::None, flood);
      Con::evaluatef("new TCPObject(PeerReader).connect(\"127.0.0.1:%u\");", peer.port());

      U32 frames = 0, mostLines = 0, mostWaiting = 0;
      Clock::duration longestFrame{};
      S32 before = 0;
      Clock::time_point frameStart = Clock::now();
      const bool closed = runFramesUntil(
         [] { return Con::getIntVariable("$Peer::closedAt") >= 0; }, std::chrono::seconds(60), [&] {
            const S32 count = Con::getIntVariable("$Peer::count");
            mostLines = std::max(mostLines, U32(count - before));
            before = count;
            if (const TCPObject* object = reader())
               mostWaiting = std::max(mostWaiting, object->getWaitingInputSize());
            frames++;
            longestFrame = std::max(longestFrame, Clock::now() - frameStart);
            frameStart = Clock::now();
         });
      ASSERT_TRUE(closed) << c.lines << " lines: " << Con::getIntVariable("$Peer::count") << " arrived";
      EXPECT_EQ(U32(Con::getIntVariable("$Peer::count")), c.lines);
      EXPECT_EQ(Con::getIntVariable("$Peer::bad"), 0);
      EXPECT_EQ(U32(Con::getIntVariable("$Peer::closedAt")), c.lines);
      // The main loop went on ticking while the lines came in, a bounded number a frame.
      EXPECT_LE(mostLines, TCPObject::DefaultLinesPerFrame);
      EXPECT_GE(frames, c.lines / TCPObject::DefaultLinesPerFrame);
      // What waits stays bounded: the object stops reading above its limit, and a frame reads at
      // most a record past the socket layer's bound.
      EXPECT_LE(mostWaiting, TCPObject::WaitingInputLimit + Net::MaxReceivePerFrame + MaxPacketDataSize);
      std::printf("%u lines in %zu bytes: %u frames, the longest %.1f ms, at most %u lines in a frame and %u bytes "
                  "waiting\n",
                  c.lines, flood.size(), frames,
                  std::chrono::duration<double, std::milli>(longestFrame).count(), mostLines, mostWaiting);
      Con::evaluate("PeerReader.delete();");
   }
}

// A minified script's kind of line: no line ends, no NULs, every byte telling where it stood.
std::string scriptLine(U32 length, char seed)
{
   static const char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789;{}()=+,.";
   std::string line(length, ' ');
   for (U32 i = 0; i < length; i++)
      line[i] = Alphabet[(i + U32(seed)) % (sizeof(Alphabet) - 1)];
   return line;
}

// The body cut into chunks of chunkSize bytes, as a whole chunked response.
std::string chunkedResponse(const std::string& body, U32 chunkSize)
{
   std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nTransfer-Encoding: chunked\r\n\r\n";
   char sizeLine[16];
   for (size_t at = 0; at < body.size(); at += chunkSize)
   {
      const size_t count = std::min<size_t>(chunkSize, body.size() - at);
      std::snprintf(sizeLine, sizeof(sizeLine), "%zx\r\n", count);
      response += sizeLine + body.substr(at, count) + "\r\n";
   }
   return response + "0\r\n\r\n";
}

TEST_F(TcpPeerTest, LongLinesOfAChunkedResponseArriveWholeUpToTheBoundAndAreDroppedWholeBeyondIt)
{
   struct Case
   {
      const char* preference;
      // The body's lines, and whether each is longer than the bound in force.
      std::vector<std::string> lines;
      std::vector<bool> dropped;
   };
   const Case cases[] = {
      {"", {"before", scriptLine(88947, 0), "after"}, {false, false, false}},
      {"",
       {"before", scriptLine(TCPObject::DefaultMaxLineLength + 1, 1), "after", scriptLine(88947, 2), ""},
       {false, true, false, false, false}},
      {"50000",
       {"before", scriptLine(88947, 3), scriptLine(30000, 4), scriptLine(120001, 5), "after"},
       {false, true, false, true, false}},
   };
   Con::evaluate("function PeerReader::onLine(%this, %line) { $Peer::line[$Peer::count] = %line; $Peer::count++; }"
                 "function PeerReader::onDisconnect(%this) { $Peer::closed = true; }");
   for (const Case& c : cases)
   {
      Con::setVariable("$Pref::Net::TCPMaxLineLength", c.preference);
      Con::setIntVariable("$Peer::count", 0);
      Con::setBoolVariable("$Peer::closed", false);
      std::string body;
      std::vector<std::string> expected;
      size_t drops = 0;
      for (size_t i = 0; i < c.lines.size(); i++)
      {
         body += c.lines[i] + "\n";
         if (c.dropped[i])
            drops++;
         else
            expected.push_back(c.lines[i]);
      }
      LoopbackTcpPeer peer(LoopbackTcpPeer::Request::ReadHead, chunkedResponse(body, 1000));
      startConsoleCapture();
      Con::evaluatef("new HTTPObject(PeerReader).get(\"127.0.0.1:%u\", \"/site.min.js\");", peer.port());
      ASSERT_TRUE(runFramesUntil([] { return Con::getBoolVariable("$Peer::closed"); }, std::chrono::seconds(60)))
         << "bound \"" << c.preference << "\"";
      const std::string messages = takeConsoleCapture();

      const std::string bound = std::to_string(TCPObject::getMaxLineLength());
      EXPECT_EQ(countOf(messages, "A line longer than " + bound + " bytes"), drops) << messages;
      ASSERT_EQ(U32(Con::getIntVariable("$Peer::count")), expected.size()) << "bound \"" << c.preference << "\"";
      for (size_t i = 0; i < expected.size(); i++)
      {
         const std::string line = Con::getVariable(("$Peer::line" + std::to_string(i)).c_str());
         EXPECT_TRUE(line == expected[i]) << "line " << i << ": " << line.size() << " bytes starting \""
                                          << line.substr(0, 12) << "\", expected " << expected[i].size()
                                          << " starting \"" << expected[i].substr(0, 12) << "\"";
      }
      Con::evaluate("PeerReader.delete();");
   }
}

TEST_F(TcpPeerTest, AServersBadChunkSizeIsLoggedEscapedAndCut)
{
   // A chunk size too large for a number, with a carriage return, an escape sequence and a long
   // tail: the error shows the server's bytes as escapes, cut like every peer text.
   const std::string sizeLine = "fffffffffffffffffff\r\x1b[2J" + std::string(400, 'a');
   LoopbackTcpPeer peer(LoopbackTcpPeer::Request::ReadHead,
                        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + sizeLine + "\r\nbody\r\n");
   Con::evaluate("function PeerReader::onDisconnect(%this) { $Peer::closed = true; }");
   Con::setBoolVariable("$Peer::closed", false);
   startConsoleCapture();
   Con::evaluatef("new HTTPObject(PeerReader).get(\"127.0.0.1:%u\", \"/\");", peer.port());
   ASSERT_TRUE(runFramesUntil([] { return Con::getBoolVariable("$Peer::closed"); }, std::chrono::seconds(20)));
   const std::string messages = takeConsoleCapture();
   const size_t at = messages.find("Chunk size '");
   ASSERT_NE(at, std::string::npos) << messages;
   const std::string line = messages.substr(at, messages.find('\n', at) - at);
   EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
   EXPECT_EQ(line.find('\r'), std::string::npos) << line;
   EXPECT_NE(line.find("fffffffffffffffffff\\r\\x1B[2J"), std::string::npos) << line;
   EXPECT_NE(line.find("(" + std::to_string(sizeLine.size()) + " bytes in all)"), std::string::npos) << line;
   EXPECT_LT(line.size(), 300u) << line;
   Con::evaluate("PeerReader.delete();");
}
} // namespace
