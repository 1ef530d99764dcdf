// Shared piece of the TCP fuzz targets: small line and frame bounds, and the delivery of the
// input to an object's socket tag as receive records cut at sizes the input's first byte
// chooses, the way the socket layer may cut a stream, with a frame after each, then as a
// disconnection, with frames run until the object has handed everything to its script.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "fuzzSupport.h"
#include "platform/event.h"
#include "sim/net/tcpObject.h"

namespace TcpFuzz
{
// Small bounds, so that inputs of a few hundred bytes already drop overlong lines and leave
// input waiting from one frame to the next.
constexpr U32 MaxLineLength = 64;
inline void setSmallBounds()
{
   Con::setIntVariable("$Pref::Net::TCPMaxLineLength", S32(MaxLineLength));
   Con::setIntVariable("$Pref::Net::TCPLinesPerFrame", 3);
   Con::setIntVariable("$Pref::Net::TCPBytesPerFrame", 100);
}

// The targets use tags far above any descriptor the process holds, so that closing them on
// deletion touches no real socket.
inline void deliver(U32 tag, const uint8_t* data, size_t size)
{
   if (size == 0)
      return;
   const size_t piece = size_t(data[0] % 64) + 1;
   for (size_t at = 1; at < size; at += piece)
   {
      ConnectedReceiveEvent event;
      event.tag = tag;
      const size_t count = std::min({piece, size - at, size_t(MaxPacketDataSize)});
      std::memcpy(event.data, data + at, count);
      event.setDataSize(U32(count));
      TCPObject::processConnectedReceiveEvent(event);
      TCPObject::processWaitingInput();
   }
   ConnectedNotifyEvent closed;
   closed.tag = tag;
   closed.state = ConnectedNotifyEvent::Disconnected;
   TCPObject::processConnectedNotifyEvent(closed);
   // Every frame hands over at least one line or the disconnection, so size + 1 frames end it.
   for (size_t frame = 0; frame <= size; frame++)
   {
      const TCPObject* object = TCPObject::find(NetSocket(tag));
      if (!object || !object->hasWaitingWork())
         return;
      TCPObject::processWaitingInput();
   }
   FuzzSupport::check(false);
}
} // namespace TcpFuzz
