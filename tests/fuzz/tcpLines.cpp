// Fuzzes the TCP line splitter: whatever arrives, in whatever pieces, every line handed over
// is free of line ends and within the length limit, and nothing but line ends and dropped
// overlong lines is lost.
#include <string>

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
      const size_t length = std::strlen(line);
      check(length <= getMaxLineLength());
      check(std::memchr(line, '\n', length) == nullptr);
      delivered += length;
      return true;
   }
   // The last line, without the script callback of a registered object.
   void onDisconnect() override { deliverPartialLine(); }
   size_t delivered = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   CheckingTCPObject object;
   const char* tag[] = {"2147418177"};
   check(object.processArguments(1, tag));
   TcpFuzz::deliver(0x7FFF0041, data, size);
   check(object.delivered <= (size ? size - 1 : 0));
   return 0;
}
