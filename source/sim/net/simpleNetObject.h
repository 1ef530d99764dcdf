// SimpleNetObject: a sample ghosted object carrying one message, sent before normal ghosting
// starts (scope-always) and printed where it arrives.
#pragma once

#include "sim/net/netObject.h"

class SimpleNetObject : public NetObject
{
public:
   DECLARE_CONSOLE_CLASS(SimpleNetObject, NetObject);

   static constexpr U32 MessageBit = 1;
   static constexpr U32 MessageSize = 256;

   SimpleNetObject();

   // Changes the message (at most 255 characters) and marks it for sending.
   void setMessage(const char* message);
   const char* getMessage() const { return mMessage; }

   U32 writeUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   // Prints "Got message".
   void readUpdate(NetConnection* connection, BitStream* stream) override;

private:
   char mMessage[MessageSize];
};
