// NetAddress: a network address as the socket layer and the event records carry it; 16 bytes,
// also stored inside journal records.
#pragma once

#include "platform/types.h"

struct NetAddress
{
   enum Type : U32
   {
      IPAddress = 0,
      IPXAddress = 1,
   };

   U32 type;      // Type
   U8 netNum[4];  // IPv4 address bytes a, b, c, d (network order)
   U8 nodeNum[6]; // IPX node number; 0xFF bytes for the IPX broadcast
   U16 port;      // host order
};

static_assert(sizeof(NetAddress) == 16, "NetAddress is a 16-byte record");
