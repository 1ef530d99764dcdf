// TCP and HTTP objects over real sockets against a small server this test runs on 127.0.0.1:
// the game's event dispatch hands the socket layer's records to the objects, the way a frame
// does.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "console/console.h"
#include "game/demoGame.h"
#include "platform/platformNet.h"
#include "sim/net/tcpObject.h"
#include "support/simStart.h"

namespace
{
// Accepts one connection on 127.0.0.1, reads the request (head and any Content-Length body),
// answers with the given bytes and closes.
class OneShotServer
{
public:
   // keepOpen: after its answer the server holds the connection open until the client closes
   // it, as an HTTP/1.1 server that keeps connections alive does.
   explicit OneShotServer(std::string answer, bool keepOpen = false) : mAnswer(std::move(answer)), mKeepOpen(keepOpen)
   {
      mListener = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // The port in the address is still 0, so the system picks a free one; getsockname below
      // reads back which.
      bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      listen(mListener, 1);
      socklen_t length = sizeof(address);
      getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
      mPort = ntohs(address.sin_port);
      // Started only once the socket listens, so a client may connect before the thread reaches
      // accept.
      mThread = std::thread([this] { serve(); });
   }
   ~OneShotServer()
   {
      ::shutdown(mListener, SHUT_RDWR);
      // The thread still uses the listener until it ends, so the descriptor is closed only after
      // the join.
      mThread.join();
      close(mListener);
   }

   U16 port() const { return mPort; }
   // What the client sent; read only after the exchange ended.
   const std::string& request() const { return mRequest; }

private:
   void serve()
   {
      // Bounds the waits at 5 s, so a client that never comes or falls silent cannot hold up the
      // join in the destructor for good.
      timeval timeout = {5, 0};
      setsockopt(mListener, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
      const int peer = accept(mListener, nullptr, nullptr);
      if (peer < 0)
         return;
      setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
      char buffer[4096];
      // A request may arrive in several pieces, so reading goes on until the head and its body are
      // both there.
      while (!complete())
      {
         const ssize_t got = recv(peer, buffer, sizeof(buffer), 0);
         // 0 is the client's close, a negative value an error or the timeout; the answer is still
         // sent after either.
         if (got <= 0)
            break;
         mRequest.append(buffer, size_t(got));
      }
      send(peer, mAnswer.data(), mAnswer.size(), 0);
      // Discards whatever else comes; the loop ends when the client closes or sends nothing for 5
      // s.
      while (mKeepOpen && recv(peer, buffer, sizeof(buffer), 0) > 0)
      {
      }
      close(peer);
   }
   bool complete() const
   {
      const size_t headEnd = mRequest.find("\r\n\r\n");
      if (headEnd == std::string::npos)
         return false;
      const size_t lengthAt = mRequest.find("Content-Length: ");
      // 16 is the length of "Content-Length: ", and stoul stops at the line's end. Without that
      // header the request is complete at the blank line; with a length of 6 it needs six more
      // bytes after it.
      const size_t body = lengthAt == std::string::npos ? 0 : size_t(std::stoul(mRequest.substr(lengthAt + 16)));
      return mRequest.size() >= headEnd + 4 + body;
   }

   int mListener;
   U16 mPort;
   std::string mAnswer;
   bool mKeepOpen;
   std::string mRequest;
   std::thread mThread;
};

class HttpRequestTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(Net::init());
      Con::setVariable("$Web::log", "");
      // Each line is logged in brackets and the close as "<closed>", so one string shows the line
      // boundaries, their order and that nothing followed the close.
      Con::evaluate("function WebReader::onLine(%this, %line) { $Web::log = $Web::log @ \"[\" @ %line @ \"]\"; }"
                    "function WebReader::onDisconnect(%this) { $Web::log = $Web::log @ \"<closed>\"; }");
   }
   void TearDown() override
   {
      // The object goes before the socket layer shuts down; the check covers tests that deleted it
      // themselves or failed before making it.
      Con::evaluate("if (isObject(WebReader)) WebReader.delete();");
      Net::shutdown();
   }

   // Runs frames of the socket layer and the game's dispatch until done holds or 5 s pass.
   bool pumpUntil(const std::function<bool()>& done)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (std::chrono::steady_clock::now() < deadline)
      {
         // Sockets are polled first, so what they deliver is dispatched in the same frame, before
         // done is asked.
         Net::process();
         game.processEvents();
         if (done())
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return false;
   }
   static std::string log() { return Con::getVariable("$Web::log"); }
   static bool closed() { return log().find("<closed>") != std::string::npos; }

   SimStarted sim;
   DemoGame game;
};

TEST_F(HttpRequestTest, AGetSendsTheEncodedTargetAndReadsAChunkedBody)
{
   // The first chunk's 9 bytes are "hello", a line end and "wo"; the second's 6 are "rld", a line
   // end and "!". So "world" is joined across chunks, and "!" counts as a line though nothing ends
   // it.
   OneShotServer server("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                        "9\r\nhello\r\nwo\r\n6\r\nrld\r\n!\r\n0\r\n\r\n");
   Con::evaluatef("new HTTPObject(WebReader).get(\"127.0.0.1:%u\", \"/find me\", \"a=1&b=2\");", server.port());
   ASSERT_TRUE(pumpUntil(closed)) << log();
   // The space becomes %20 and the query's "&" %26, while its "=" stays.
   EXPECT_EQ(server.request(),
             "GET /find%20me?a=1%26b=2 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n\r\n");
   EXPECT_EQ(log(), "[hello][world][!]<closed>");
}

TEST_F(HttpRequestTest, APostSendsItsTextAsTheBody)
{
   OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nok\n");
   // The "IP:" prefix is absent from the Host header, and the empty query adds no "?" to the
   // target.
   Con::evaluatef("new HTTPObject(WebReader).post(\"IP:127.0.0.1:%u\", \"/submit\", \"\", \"name=x\");", server.port());
   ASSERT_TRUE(pumpUntil(closed)) << log();
   EXPECT_EQ(server.request(), "POST /submit HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                  "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 6\r\n\r\nname=x");
   EXPECT_EQ(log(), "[ok]<closed>");
}

TEST_F(HttpRequestTest, AReplyEndsAtItsLengthOrLastChunkWhenTheServerKeepsTheConnection)
{
   const struct
   {
      const char* what;
      const char* answer;
      const char* lines;
   } cases[] = {
      {"a length", "HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\nfirst\r\nno end", "[first][no end]<closed>"},
      {"a length of 0", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", "<closed>"},
      {"a last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\nup\r\nlas\r\n1\r\nt\r\n0\r\n\r\n",
       "[up][last]<closed>"},
      {"a length, with bytes after it", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef\n", "[abc]<closed>"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // A "<closed>" left from the previous case would end the wait at once.
      Con::setVariable("$Web::log", "");
      // The server does not close after answering, so the object has to find the reply's end
      // itself: 13 bytes are "first", a line end and "no end", and a length of 3 cuts "abcdef" to
      // "abc".
      OneShotServer server(c.answer, true);
      Con::evaluatef("new HTTPObject(WebReader).get(\"127.0.0.1:%u\", \"/\");", server.port());
      ASSERT_TRUE(pumpUntil(closed)) << log();
      EXPECT_EQ(log(), c.lines);
      // The next case creates its object under the same name.
      Con::evaluate("WebReader.delete();");
   }
}

TEST_F(HttpRequestTest, ATcpObjectSendsExactlyTheBytesOfItsArguments)
{
   OneShotServer server("one\r\ntwo");
   // The three arguments go out joined, with nothing between them. The blank line at their end
   // also completes the request for the server, which otherwise would answer only after its
   // timeout.
   Con::evaluate("function WebReader::onConnected(%this) { %this.send(\"a\", \"b\", \"\\r\\n\\r\\n\"); }");
   Con::evaluatef("new TCPObject(WebReader).connect(\"127.0.0.1:%u\");", server.port());
   ASSERT_TRUE(pumpUntil(closed)) << log();
   EXPECT_EQ(server.request(), "ab\r\n\r\n");
   // "two" has no line end and is still delivered, before the close is reported.
   EXPECT_EQ(log(), "[one][two]<closed>");
}
} // namespace
