// Two connected NetConnections in one test, for the data packets, events and remote commands:
// either a local pair, or two network connections whose datagrams the capturing transport
// takes and a seeded lossy channel hands to the other end. Events of the test classes record
// what they were told.
#pragma once

#include <string>
#include <vector>

#include "core/memory.h"
#include "sim/net/netConnection.h"
#include "sim/net/netEvent.h"
#include "support/simStart.h"

#include "sim/net/netHarness.h"

// A connection peers may create; the initiating side of a local pair becomes the connection to
// the server, as the game connection makes it.
class PairTestConnection : public NetConnection
{
public:
   DECLARE_CONSOLE_CLASS(PairTestConnection, NetConnection);

   void connectionAccepted(bool isInitiator) override
   {
      if (isInitiator)
         setTypeFlag(ConnectionToServer);
   }
   void connectionError(const char* errorText) override { errors.push_back(errorText); }
   void onConnectionMessage(U32 type, U32 sequence, U32 argument) override
   {
      messages.push_back({type, sequence, argument});
      NetConnection::onConnectionMessage(type, sequence, argument);
   }

   // Records the files a ghost-always object missed and takes them as being downloaded.
   bool startFileDownloads(Vector<char*>& files) override
   {
      for (char* file : files)
      {
         downloads.push_back(file);
         Memory::free(file);
      }
      files.clear();
      return true;
   }

   std::vector<std::string> errors;
   std::vector<std::vector<U32>> messages;
   std::vector<std::string> downloads;
};

// What happened to the test events: processed numbers by connection id, and delivery notices.
struct EventLog
{
   struct Processed
   {
      U32 connectionId;
      S32 number;
   };
   std::vector<Processed> processed;
   std::vector<std::pair<S32, bool>> delivered;
   // Script run when an event with this number is processed ("" for none).
   S32 scriptNumber = -1;
   std::string script;

   static EventLog& get();
   std::vector<S32> numbers() const;
};

// A test event: a number, and the delivery guarantee of its class.
class RecordingEvent : public NetEvent
{
public:
   void pack(NetConnection*, BitStream* stream) override;
   void unpack(NetConnection*, BitStream* stream) override;
   void process(NetConnection* connection) override;
   void onDelivered(NetConnection*, bool madeIt) override;

   S32 number = 0;
};

class OrderedTestEvent : public RecordingEvent
{
public:
   DECLARE_CONSOLE_CLASS(OrderedTestEvent, NetEvent);
   explicit OrderedTestEvent(S32 n = 0) { number = n; }
};

class GuaranteedTestEvent : public RecordingEvent
{
public:
   DECLARE_CONSOLE_CLASS(GuaranteedTestEvent, NetEvent);
   explicit GuaranteedTestEvent(S32 n = 0)
   {
      number = n;
      mGuaranteeType = Guaranteed;
   }
};

class UnguaranteedTestEvent : public RecordingEvent
{
public:
   DECLARE_CONSOLE_CLASS(UnguaranteedTestEvent, NetEvent);
   explicit UnguaranteedTestEvent(S32 n = 0)
   {
      number = n;
      mGuaranteeType = Unguaranteed;
   }
};

// Accepted only on a connection to a server.
class ToClientTestEvent : public RecordingEvent
{
public:
   DECLARE_CONSOLE_CLASS(ToClientTestEvent, NetEvent);
   explicit ToClientTestEvent(S32 n = 0) { number = n; }
};

// Two network connections over a lossy wire.
class WiredPair
{
public:
   WiredPair(U32 seed, NetHarness::LossyChannel::Settings settings);
   ~WiredPair();

   // Each side sends one packet (forced), and the wire delivers what it carries.
   void step();
   // Steps until neither side has events waiting or sent unacknowledged, at most maxSteps.
   void settle(U32 maxSteps = 2000);
   // Hands what is on the wire to the other ends.
   void deliver();

   SimStarted sim;
   NetHarness::CapturingTransport wire;
   NetHarness::LossyChannel toServer;
   NetHarness::LossyChannel toClient;
   const NetAddress clientAddress = NetHarness::loopback(29101);
   const NetAddress serverAddress = NetHarness::loopback(29102);
   SimObjectPtr<PairTestConnection> client;
   SimObjectPtr<PairTestConnection> server;
};

// Binds the rate preferences once for the test program, and puts their defaults back.
void resetNetPreferences();
