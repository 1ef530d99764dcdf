// SimpleMessageEvent: a text sent over a connection and printed where it arrives; the script
// function msg posts one.
#pragma once

#include "sim/net/netEvent.h"

class SimpleMessageEvent : public NetEvent
{
public:
   DECLARE_CONSOLE_CLASS(SimpleMessageEvent, NetEvent);

   SimpleMessageEvent() = default;
   explicit SimpleMessageEvent(const char* message);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   // Prints "RMSG" with the connection's id and the text.
   void process(NetConnection* connection) override;

private:
   char mMessage[256] = {};
};
