// RemoteCommandEvent: a script command sent over a connection. The first argument is a tagged
// string naming the command; the receiver runs "serverCmd" + name on a server with the
// connection's id first, or "clientCmd" + name on a client. Tagged arguments travel as
// indices of the sender's string cache and are expanded at the receiver from the strings the
// peer mapped. packString and unpackString are the argument code of the wire.
#pragma once

#include "sim/net/netEvent.h"
#include "sim/netStringTable.h"

class RemoteCommandEvent : public NetEvent
{
public:
   DECLARE_CONSOLE_CLASS(RemoteCommandEvent, NetEvent);

   static constexpr U32 MaxRemoteCommandArgs = 20;
   static constexpr U32 CommandArgsBits = 5;
   // Room for one argument as read, and for the expanded arguments and function name.
   static constexpr U32 ArgumentBufferSize = 1024;

   RemoteCommandEvent() = default;
   ~RemoteCommandEvent() override;

   // Sends argv[0..argc) as a command over the connection: the first argument must be a
   // tagged string (else an error is printed and nothing is sent); trailing empty arguments
   // are dropped and tagged ones go through the connection's string cache.
   static void sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv);

   void pack(NetConnection* connection, BitStream* stream) override;
   // Refuses more than MaxRemoteCommandArgs arguments and a first argument that is not a tag.
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   // One argument: a 2-bit code (empty, text, tagged index, integer), then its data.
   static void packString(BitStream* stream, const char* text);
   // Reads an argument into a buffer of ArgumentBufferSize bytes.
   static void unpackString(BitStream* stream, char* buffer);

   U32 getArgumentCount() const { return mArgc; }
   const char* getArgument(U32 index) const { return mArgv[index]; }

private:
   void setArgument(U32 index, const char* text);

   U32 mArgc = 0;
   char* mArgv[MaxRemoteCommandArgs] = {};
   TaggedStringRef mTags[MaxRemoteCommandArgs];
};
