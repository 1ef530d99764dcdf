// HTTPObject: the response parser fed with receive records as the platform builds them, the
// encoding of the request target, and the digit helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/event.h"
#include "sim/net/httpObject.h"
#include "sim/net/tcpTestSupport.h"
#include "sim/simBase.h"
#include "support/consoleCapture.h"
#include "support/simStart.h"

namespace
{
// Far above any descriptor the process holds: closing it on deletion touches no real socket.
constexpr U32 TestTag = 0x7FFF004E;

// The ways a response can arrive: whole, in two receives cut at every step-th byte, and byte by
// byte.
std::vector<std::vector<std::string>> deliveriesOf(const std::string& response, size_t step)
{
   // The cuts start at byte 1 and stay below the length, so neither piece is ever empty. A
   // response of 20 bytes with a step of 7 is cut at 1, 8 and 15, which gives five deliveries with
   // the whole one and the one by bytes.
   std::vector<std::vector<std::string>> deliveries = {{response}};
   for (size_t cut = 1; cut < response.size(); cut += step)
      deliveries.push_back({response.substr(0, cut), response.substr(cut)});
   std::vector<std::string> bytes;
   for (char c : response)
      bytes.push_back(std::string(1, c));
   deliveries.push_back(bytes);
   return deliveries;
}

// Lets the tests feed bytes to a real HTTPObject without a connection. Each line the parser hands
// to the script is added to a console variable in brackets, so one string comparison checks the
// lines, their order and where they were split.
class HttpObjectTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      Con::evaluate("function PageReader::onLine(%this, %line) { $Http::log = $Http::log @ \"[\" @ %line @ \"]\"; }");
      Con::setVariable("$Http::log", "");
      // The second argument is TestTag in decimal. The two must stay equal, since the events and
      // the lookup in TearDown find the object by that tag.
      Con::evaluate("$Http::object = new HTTPObject(PageReader, 2147418190);");
      object = dynamic_cast<HTTPObject*>(Sim::findObject(Con::getVariable("$Http::object")));
      ASSERT_NE(object, nullptr);
   }
   void TearDown() override
   {
      // Looks the object up by its tag instead of using the stored pointer, so it does no harm
      // when the object is already gone. Some tests call TearDown and SetUp themselves to get a
      // new parser and an empty log.
      if (TCPObject* still = TCPObject::find(TestTag))
         still->deleteObject();
   }

   // Passes the bytes on as one receive record. They must fit into the event's data array, as
   // nothing here splits them.
   static void receive(const std::string& bytes)
   {
      ConnectedReceiveEvent event;
      event.tag = TestTag;
      std::memcpy(event.data, bytes.data(), bytes.size());
      event.setDataSize(U32(bytes.size()));
      TCPObject::processConnectedReceiveEvent(event);
   }
   static std::string log() { return Con::getVariable("$Http::log"); }

   // Members are built before SetUp runs, so the console and the simulation are up when the script
   // there is evaluated.
   SimStarted sim;
   HTTPObject* object = nullptr;
};

// The first receive ends inside a line, so "sec" is kept until "ond" completes it. "third" has no
// line end and is held back until the disconnect, which hands over what is left.
TEST_F(HttpObjectTest, APlainBodyReachesTheScriptLineByLine)
{
   receive("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nfirst\r\nsec");
   receive("ond\r\nthird");
   EXPECT_EQ(object->getParseState(), HTTPObject::Body);
   EXPECT_FALSE(object->isChunked());
   EXPECT_EQ(log(), "[first][second]");
   ConnectedNotifyEvent closed;
   closed.tag = TestTag;
   closed.state = ConnectedNotifyEvent::Disconnected;
   TCPObject::processConnectedNotifyEvent(closed);
   EXPECT_EQ(log(), "[first][second][third]");
}

TEST_F(HttpObjectTest, AChunkedBodyIsJoinedAcrossChunksWhateverTheReceives)
{
   // Chunk sizes count the line ends inside the data: the first 9 bytes are "alpha", CR, LF and
   // "be", and B, or 11, covers "ta", "gamma" and their line ends. "beta" is thus split between
   // two chunks. The chunk of size 0 ends the body, and the text after it must not reach the
   // script.
   const std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "9\r\nalpha\r\nbe\r\n"
                                "B\r\nta\r\ngamma\r\n\r\n"
                                "5\r\nend\r\n\r\n"
                                "0\r\n\r\nafter the last chunk\n";
   const auto deliveries = deliveriesOf(response, 7);

   for (const auto& receives : deliveries)
   {
      TearDown();
      SetUp();
      for (const std::string& piece : receives)
         receive(piece);
      EXPECT_EQ(log(), "[alpha][beta][gamma][end]") << receives.size() << " receives, the first of "
                                                     << receives[0].size() << " bytes";
      EXPECT_EQ(object->getParseState(), HTTPObject::Done);
   }
}

TEST_F(HttpObjectTest, AnOverlongLineAcrossChunksIsDroppedWholeAndTheLinesAroundItArriveWhole)
{
   Con::setVariable("$Pref::Net::TCPMaxLineLength", "100");
   // Exactly as long as the limit allows, so this line must still arrive. It also follows right
   // after the dropped one, which shows that dropping stops at the line end.
   const std::string kept(100, 'k');
   std::string dropped;
   for (U32 i = 0; i < 250; i++)
      dropped += char('a' + i % 26);
   const std::string body = "first\n" + dropped + "\n" + kept + "\nlast\n";
   std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
   for (size_t at = 0; at < body.size(); at += 16)
   {
      const std::string chunk = body.substr(at, 16);
      // The size is written as two hexadecimal digits, the high four bits first. A full chunk of
      // 16 bytes gives "10" and the last one, with the 11 bytes left of 363, gives "0B".
      response += std::string(1, hexDigit(U32(chunk.size()) >> 4)) + hexDigit(U32(chunk.size())) + "\r\n" + chunk + "\r\n";
   }
   response += "0\r\n\r\n";

   const auto deliveries = deliveriesOf(response, 5);

   for (const auto& receives : deliveries)
   {
      TearDown();
      SetUp();
      startConsoleCapture();
      for (const std::string& piece : receives)
         receive(piece);
      const std::string messages = takeConsoleCapture();
      EXPECT_EQ(log(), "[first][" + kept + "][last]") << receives.size() << " receives, the first of "
                                                        << receives[0].size() << " bytes";
      // The long line runs through many chunks and, byte by byte, through hundreds of receives,
      // yet it is reported once.
      EXPECT_EQ(countOf(messages, "A line longer than 100 bytes"), 1u) << messages;
      EXPECT_EQ(object->getParseState(), HTTPObject::Done);
   }
   Con::setVariable("$Pref::Net::TCPMaxLineLength", "");
}

TEST_F(HttpObjectTest, AChunkSizeIsHexadecimalAndOneTooLargeEndsTheBody)
{
   // 1f is 31 in hexadecimal, which is the 30 characters sent next and their line end; the
   // extension after the semicolon is ignored. Once those 31 bytes are used up the parser expects
   // the next size.
   receive("HTTP/1.1 200 OK\r\ntransfer-encoding: CHUNKED\r\n\r\n1f; ext=1\r\n");
   EXPECT_EQ(object->getParseState(), HTTPObject::Body);
   receive("0123456789abcdef0123456789abcd\n");
   EXPECT_EQ(log(), "[0123456789abcdef0123456789abcd]");
   EXPECT_EQ(object->getParseState(), HTTPObject::ChunkSize);

   startConsoleCapture();
   // The leading line end closes the chunk before it. The new size is 2 to the power of 36, which
   // does not fit in 32 bits; cut down to that width it would read as 0, so it has to be refused
   // while the digits are read.
   receive("\r\n1000000000\r\nmore\n");
   EXPECT_NE(takeConsoleCapture().find("too large"), std::string::npos);
   EXPECT_EQ(object->getParseState(), HTTPObject::Done);
   EXPECT_EQ(log(), "[0123456789abcdef0123456789abcd]");
}

TEST(HttpTarget, BytesOutsideTheSafeSetArePercentEncoded)
{
   struct Case
   {
      const char* target;
      const char* encoded;
   };
   const Case cases[] = {
      {"/search?q=a&b=c", "/search?q=a%26b=c"},
      {"/a b/\"x\"#y", "/a%20b/%22x%22%23y"},
      {"/$%'+-_~", "/%24%25%27%2B%2D%5F%7E"},
      {"/\x01\t\x7f\xc3\xa9", "/%01%09\x7f%C3%A9"},
      {"/path:1/?k=v", "/path:1/?k=v"},
   };
   for (const Case& c : cases)
   {
      char buffer[HTTPObject::RequestBufferSize];
      HTTPObject::encodeTarget(buffer, sizeof(buffer), c.target);
      EXPECT_STREQ(buffer, c.encoded) << c.target;
   }
   // Encoding stops while fewer than three places are left.
   char small[8];
   // "abcde" leaves three places, one of them for the terminator, so "%26" does not fit. Encoding
   // stops there for good: "fg" would fit but is left out too, so the result is always a beginning
   // of the target.
   HTTPObject::encodeTarget(small, sizeof(small), "abcde&fg");
   EXPECT_STREQ(small, "abcde");
}

TEST_F(HttpObjectTest, HeadersAreMatchedAsHttpWritesThem)
{
   // Names in any letter case, optional white space, and the last coding of the list.
   const struct
   {
      const char* header;
      bool chunked;
   } cases[] = {{"Transfer-Encoding:chunked", true},          {"Transfer-Encoding: gzip, chunked", true},
                {"TRANSFER-ENCODING :  Chunked \t", true},    {"transfer-encoding:\tgzip,chunked", true},
                {"Transfer-Encoding: chunked, gzip", false},   {"Transfer-Encoding: gzip", false},
                {"X-Transfer-Encoding: chunked", false},      {"Transfer-Encodings: chunked", false}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.header);
      TearDown();
      SetUp();
      receive(std::string("HTTP/1.1 200 OK\r\n") + c.header + "\r\n\r\n5\r\nline\n\r\n0\r\n\r\n");
      EXPECT_EQ(object->isChunked(), c.chunked);
      // The same body tells the two readings apart: as a chunk of 5 bytes it gives one line, while
      // unchunked the size lines and the empty lines come through as text.
      EXPECT_EQ(log(), c.chunked ? "[line]" : "[5][line][][0][]");
   }
   // A length in any letter case ends the body there.
   for (const char* header : {"Content-Length: 9", "content-length:9", "CONTENT-LENGTH :  9  "})
   {
      SCOPED_TRACE(header);
      TearDown();
      SetUp();
      receive(std::string("HTTP/1.1 200 OK\r\n") + header + "\r\n\r\nabc\ndefghij\n");
      // Nine bytes are "abc", its line end and "defgh". The last line is handed over without a
      // line end because the length is used up, and "ij" is ignored.
      EXPECT_EQ(log(), "[abc][defgh]");
      EXPECT_EQ(object->getParseState(), HTTPObject::Done);
   }
}

// A leading "IP:" is dropped in either letter case, and so is port 80. Ports 8080, 8000 and 800
// check that the whole number is compared and not just its first digits.
TEST(HttpHost, TheHostHeaderKeepsAPortOtherThanHttpsOwn)
{
   const struct
   {
      const char* address;
      const char* host;
   } cases[] = {{"IP:www.example.com:80", "www.example.com"}, {"www.example.com:8080", "www.example.com:8080"},
                {"ip:127.0.0.1:8000", "127.0.0.1:8000"},     {"example.com", "example.com"},
                {"example.com:800", "example.com:800"}};
   for (const auto& c : cases)
   {
      char host[HTTPObject::RequestBufferSize];
      HTTPObject::hostHeader(host, sizeof(host), c.address);
      EXPECT_STREQ(host, c.host) << c.address;
   }
}

// Letters count on past F up to 35 for z, so a caller that reads hexadecimal has to turn down
// values of 16 and more itself. Any other character gives -1.
TEST(HttpDigits, DigitValuesAndHexDigits)
{
   const std::pair<char, S32> values[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'z', 35}, {'Z', 35}, {'-', -1}, {' ', -1}};
   for (const auto& [c, value] : values)
      EXPECT_EQ(hexDigitValue(c), value) << c;
   EXPECT_EQ(hexDigit(0), '0');
   EXPECT_EQ(hexDigit(10), 'A');
   EXPECT_EQ(hexDigit(15), 'F');
}
} // namespace
