// Network addresses: the text forms of NetAddress, comparison, conversion to and from the
// system's socket addresses, and host-name look-ups.
#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

#include "platform/platformString.h"
#include "platform/posix/winNetInternal.h"

namespace
{
// While this is null, resolveHost falls back to systemResolveHost. The look-up workers read it
// too, through runLookup, and no lock guards it.
NetInternal::HostResolver gResolver = nullptr;

bool hasPrefixNoCase(const char* text, const char* prefix)
{
   return strCompareNNoCase(text, prefix, strLength(prefix)) == 0;
}

bool isHexDigit(char c)
{
   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

U8 hexValue(char c)
{
   if (c <= '9')
      return U8(c - '0');
   // Setting bit 0x20 lower-cases a letter: 'B' (0x42) becomes 'b' (0x62), giving 1 + 10 = 11. The
   // result only means something for characters isHexDigit accepts.
   return U8((c | 0x20) - 'a' + 10);
}

// count bytes written as 2 x count hex digits; false unless every digit is one.
bool parseHexBytes(const char* text, U8* bytes, U32 count)
{
   // Every digit is checked before a byte is written, so a failure leaves bytes untouched. The
   // terminator is no hex digit, so a short text ends the loop before anything past it is read.
   for (U32 i = 0; i < count * 2; i++)
      if (!isHexDigit(text[i]))
         return false;
   for (U32 i = 0; i < count; i++)
      bytes[i] = U8(hexValue(text[2 * i]) << 4 | hexValue(text[2 * i + 1]));
   return true;
}

// A decimal port that is the whole text.
bool parseDecimalPort(const char* text, U16& port)
{
   if (!text[0])
      return false;
   U32 value = 0;
   for (const char* c = text; *c; c++)
   {
      if (*c < '0' || *c > '9')
         return false;
      value = value * 10 + U32(*c - '0');
      // Testing after each digit keeps value from overflowing: it never exceeds 65535 * 10 + 9
      // before the test. "65536" is refused at its last digit.
      if (value > 0xFFFF)
         return false;
   }
   port = U16(value);
   return true;
}

// "broadcast", "broadcast:port", "NNNNNNNN:NNNNNNNNNNNN" or that with ":port".
bool parseIPX(const char* text, NetAddress& address)
{
   NetAddress result = {};
   result.type = NetAddress::IPXAddress;
   // The broadcast form keeps this all-ones node and a zero network number; the numeric form
   // overwrites both.
   std::memset(result.nodeNum, 0xFF, sizeof(result.nodeNum));
   result.port = Net::DefaultPort;

   const char* rest = nullptr;
   // The numeric form is 8 digits, a colon and 12 digits, hence 21. The colon at index 8 is read
   // only once the eight digits before it are known to exist.
   if (hasPrefixNoCase(text, "broadcast"))
      rest = text + 9;
   else if (parseHexBytes(text, result.netNum, 4) && text[8] == ':' && parseHexBytes(text + 9, result.nodeNum, 6))
      rest = text + 21;
   // Nothing but a complete port may follow: "broadcast:" and "broadcastx" both fail.
   if (!rest || (rest[0] && (rest[0] != ':' || !parseDecimalPort(rest + 1, result.port))))
      return false;
   address = result;
   return true;
}

bool systemResolveHost(const char* host, U8 bytes[4])
{
   addrinfo hints = {};
   // NetAddress holds four address bytes for IP, so only IPv4 results are of use.
   hints.ai_family = AF_INET;
   hints.ai_socktype = SOCK_STREAM;
   addrinfo* result = nullptr;
   if (::getaddrinfo(host, nullptr, &hints, &result) != 0 || !result)
      return false;
   const sockaddr_in* first = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
   // s_addr is already in network order, so bytes[0] is the first dotted number. The copy must
   // come before the list is freed.
   std::memcpy(bytes, &first->sin_addr.s_addr, 4);
   ::freeaddrinfo(result);
   return true;
}
} // namespace

void NetInternal::setHostResolver(HostResolver resolver)
{
   gResolver = resolver;
}

bool NetInternal::resolveHost(const char* host, U8 bytes[4])
{
   return (gResolver ? gResolver : systemResolveHost)(host, bytes);
}

void NetInternal::toSockAddr(const NetAddress& address, sockaddr_in& out)
{
   out = {};
   out.sin_family = AF_INET;
   out.sin_port = htons(address.port);
   std::memcpy(&out.sin_addr.s_addr, address.netNum, 4);
}

void NetInternal::fromSockAddr(const sockaddr_in& in, NetAddress& out)
{
   out = {};
   out.type = NetAddress::IPAddress;
   std::memcpy(out.netNum, &in.sin_addr.s_addr, 4);
   out.port = ntohs(in.sin_port);
}

bool NetInternal::splitHostAndPort(const char* text, char host[Net::MaxAddressTextLength + 1], U16& port)
{
   // Without this test "ipx:..." would be split into a host named "ipx" and a port.
   if (hasPrefixNoCase(text, "ipx:"))
      return false;
   if (hasPrefixNoCase(text, "ip:"))
      text += 3;
   U32 length = strLength(text);
   // Measured after the prefix is skipped; this bound guarantees that the host and its terminator
   // fit the buffer.
   if (length > Net::MaxAddressTextLength)
      return false;
   const char* colon = strFindChar(text, ':');
   U32 hostLength = colon ? U32(colon - text) : length;
   std::memcpy(host, text, hostLength);
   host[hostLength] = 0;
   // "localhost:28000" gives hostLength 9 and port 28000.
   port = colon ? U16(strToInt(colon + 1)) : Net::DefaultPort;
   return true;
}

bool NetInternal::parseDotted(const char* host, U8 bytes[4])
{
   in_addr address;
   if (::inet_aton(host, &address) == 0)
      return false;
   std::memcpy(bytes, &address.s_addr, 4);
   return true;
}

bool Net::stringToAddress(const char* addressString, NetAddress* address)
{
   if (hasPrefixNoCase(addressString, "ipx:"))
      return parseIPX(addressString + 4, *address);

   char host[MaxAddressTextLength + 1];
   U16 port = DefaultPort;
   // The host is tried as "broadcast", then as a dotted address, and only then looked up, which
   // can block the caller; openConnectTo leaves that step to a worker thread. The caller's address
   // is written only on success.
   if (!NetInternal::splitHostAndPort(addressString, host, port))
      return false;
   NetAddress result = {};
   result.type = NetAddress::IPAddress;
   result.port = port;
   if (strCompareNoCase(host, "broadcast") == 0)
      std::memset(result.netNum, 0xFF, sizeof(result.netNum));
   else if (!NetInternal::parseDotted(host, result.netNum) && !NetInternal::resolveHost(host, result.netNum))
      return false;
   *address = result;
   return true;
}

void Net::addressToString(const NetAddress* address, char addressString[AddressStringSize])
{
   const U8* net = address->netNum;
   const U8* node = address->nodeNum;
   // stringToAddress reads these forms back, since it ignores the case of the prefixes and of
   // "broadcast".
   if (address->type == NetAddress::IPXAddress)
      strFormat(addressString, AddressStringSize, "IPX:%.2X%.2X%.2X%.2X:%.2X%.2X%.2X%.2X%.2X%.2X:%d", net[0], net[1],
                net[2], net[3], node[0], node[1], node[2], node[3], node[4], node[5], address->port);
   else if (net[0] == 255 && net[1] == 255 && net[2] == 255 && net[3] == 255)
      strFormat(addressString, AddressStringSize, "IP:Broadcast:%d", address->port);
   else
      strFormat(addressString, AddressStringSize, "IP:%d.%d.%d.%d:%d", net[0], net[1], net[2], net[3], address->port);
}

bool Net::compareAddresses(const NetAddress& a1, const NetAddress& a2)
{
   if (a1.type != a2.type || a1.port != a2.port || std::memcmp(a1.netNum, a2.netNum, sizeof(a1.netNum)) != 0)
      return false;
   // IP addresses have no node number, so a difference there counts only for IPX.
   return a1.type == NetAddress::IPAddress || std::memcmp(a1.nodeNum, a2.nodeNum, sizeof(a1.nodeNum)) == 0;
}
