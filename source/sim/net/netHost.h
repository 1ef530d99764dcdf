// A peer's host: its address without the port. The limits that count what one peer does key
// on it, so that a peer that takes a new source port for each datagram is still one peer.
#pragma once

#include <array>
#include <cstring>

#include "platform/netAddress.h"

namespace NetHost
{
// The kind, the network number and (for any kind but IP) the node number, as bytes that
// compare and order like the hosts they stand for.
using Key = std::array<U8, 11>;

inline Key keyOf(const NetAddress& address)
{
   Key key = {};
   key[0] = U8(address.type);
   std::memcpy(key.data() + 1, address.netNum, sizeof(address.netNum));
   if (address.type != NetAddress::IPAddress)
      std::memcpy(key.data() + 5, address.nodeNum, sizeof(address.nodeNum));
   return key;
}

inline bool sameHost(const NetAddress& a, const NetAddress& b)
{
   return keyOf(a) == keyOf(b);
}
} // namespace NetHost
