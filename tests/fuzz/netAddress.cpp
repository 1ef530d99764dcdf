// Fuzz target for Net::stringToAddress: any text is parsed or refused without reading past it,
// and every address it gives prints (addressToString) as a text that parses back to the same
// address. Host names resolve through a stand-in, so no look-up leaves the machine.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platformNet.h"
#include "platform/posix/winNetInternal.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// Names of one to eight lower-case letters resolve to 10.0.0.<length>; others fail.
bool standInResolver(const char* host, U8 bytes[4])
{
   size_t length = std::strlen(host);
   if (length == 0 || length > 8)
      return false;
   for (size_t i = 0; i < length; i++)
      if (host[i] < 'a' || host[i] > 'z')
         return false;
   bytes[0] = 10;
   bytes[1] = 0;
   bytes[2] = 0;
   bytes[3] = U8(length);
   return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetInternal::setHostResolver(standInResolver);
   std::vector<char> text(data, data + size);
   text.push_back(0);

   NetAddress address;
   if (!Net::stringToAddress(text.data(), &address))
      return 0;
   check(address.type == NetAddress::IPAddress || address.type == NetAddress::IPXAddress);

   char printed[Net::AddressStringSize];
   Net::addressToString(&address, printed);
   check(std::strlen(printed) < sizeof(printed));
   NetAddress again;
   check(Net::stringToAddress(printed, &again));
   check(Net::compareAddresses(address, again));
   return 0;
}
