// Fuzzes the TCP line splitter: whatever arrives, in whatever pieces and over however many
// frames, the lines handed over are exactly the input's lines in order (cut at line feeds and
// NULs, a final carriage return removed), less those longer than the bound, which are dropped
// whole.
#include <string>
#include <vector>

#include "fuzzSupport.h"
#include "tcpFuzzSupport.h"

using FuzzSupport::check;

namespace
{
class CheckingTCPObject : public TCPObject
{
public:
   bool onLine(const char* line) override
   {
      lines.push_back(line);
      return true;
   }
   // The last line, without the script callback of a registered object.
   void onDisconnect() override { deliverPartialLine(); }
   std::vector<std::string> lines;
};

// The lines a correct splitter hands over for the bytes: an ended line loses its end and one
// final carriage return, the unended rest is handed over as it is when it is not empty, and any
// line whose bytes (a carriage return included) exceed the bound is left out.
std::vector<std::string> expectedLines(const uint8_t* data, size_t size)
{
   std::vector<std::string> lines;
   std::string line;
   for (size_t i = 0; i < size; i++)
   {
      if (data[i] != '\n' && data[i] != 0)
      {
         line += char(data[i]);
         continue;
      }
      if (line.size() <= TcpFuzz::MaxLineLength)
      {
         if (!line.empty() && line.back() == '\r')
            line.pop_back();
         lines.push_back(line);
      }
      line.clear();
   }
   if (!line.empty() && line.size() <= TcpFuzz::MaxLineLength)
      lines.push_back(line);
   return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   TcpFuzz::setSmallBounds();
   CheckingTCPObject object;
   const char* tag[] = {"2147418177"};
   check(object.processArguments(1, tag));
   TcpFuzz::deliver(0x7FFF0041, data, size);
   if (size)
      check(object.lines == expectedLines(data + 1, size - 1));
   return 0;
}
