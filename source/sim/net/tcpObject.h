// TCPObject: a script's TCP socket. It connects to an address or listens on a port, sends text,
// and cuts what arrives into lines that it hands to the script callback "onLine". The socket
// belongs to the platform layer, which reports look-ups, connection, data and disconnection as
// event records; the game hands each record to the object of the record's socket tag.
#pragma once

#include "core/vector.h"
#include "platform/platformNet.h"
#include "sim/simObject.h"

struct ConnectedAcceptEvent;
struct ConnectedNotifyEvent;
struct ConnectedReceiveEvent;

class TCPObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(TCPObject, SimObject);

   enum State : U32
   {
      Disconnected = 0,
      DNSResolved = 1,
      Connected = 2,
      Listening = 3,
   };

   // Buckets of the table that finds the object of a socket tag (by the tag's low byte).
   static constexpr U32 TagTableSize = 256;
   // Longest line a peer may send; a longer one is dropped whole with a console error, so that
   // a peer that never ends its line cannot grow the buffer without bound.
   static constexpr U32 MaxLineLength = 65536;

   TCPObject();
   ~TCPObject() override;

   // No argument, or one: the tag of a connection to take over (from "onConnectRequest").
   bool processArguments(S32 argc, const char** argv) override;
   // Links the name's namespace under the class and joins "TCPGroup".
   bool onAdd() override;
   // Closes the socket.
   void onRemove() override;

   // ---- Virtual operations, in slot order ---------------------------------------------------

   // Processes at most one line of the bytes; returns how many it consumed.
   virtual U32 onReceive(const U8* bytes, U32 count);
   // Calls the script method "onLine" with the line.
   virtual bool onLine(const char* line);
   virtual void onDNSResolved();
   virtual void onDNSFailed();
   virtual void onConnected();
   virtual void onConnectFailed();
   // Calls "onConnectRequest" with the peer's address text and the new connection's tag.
   virtual void onConnectionRequest(const NetAddress* address, S32 tag);
   // Delivers a pending partial line, then calls "onDisconnect".
   virtual void onDisconnect();

   // ---- Script operations -------------------------------------------------------------------

   void connect(const char* address);
   void listen(U16 port);
   void send(const U8* bytes, U32 count);
   void disconnect();
   // Deletes the object now, or after the event it is handling when a script asks during one.
   void deleteWhenIdle();

   State getState() const { return mState; }
   NetSocket getSocketTag() const { return mTag; }

   // The object of the tag, or none.
   static TCPObject* find(NetSocket tag);

   // ---- The platform's event records --------------------------------------------------------

   static void processConnectedReceiveEvent(const ConnectedReceiveEvent& event);
   static void processConnectedAcceptEvent(const ConnectedAcceptEvent& event);
   static void processConnectedNotifyEvent(const ConnectedNotifyEvent& event);

protected:
   // Line processing: at most one line of the bytes goes to onLine, the rest of an unfinished
   // line waits in the partial line. Returns the bytes consumed.
   U32 splitLine(const U8* bytes, U32 count);
   // Hands the partial line (when there is one) to onLine and empties it.
   void deliverPartialLine();
   // Moves the partial line out, leaving it empty.
   void takePartialLine(Vector<char>& into);
   void restorePartialLine(Vector<char>& from);
   void setState(State state) { mState = state; }
   // Calls the script callback with no argument but the object.
   void callScript(const char* callback);

private:
   void addToTable(NetSocket tag);
   void removeFromTable();
   // Appends bytes to the partial line unless that would make it overlong.
   void appendPartial(const U8* bytes, U32 count);

   // Runs an event's work with deletion by script held back until it is done.
   template <typename Work> static void handleEvent(TCPObject* object, Work work);

   NetSocket mTag = InvalidSocket;
   TCPObject* mNextInBucket = nullptr;
   State mState = Disconnected;
   Vector<char> mPartialLine;
   // The current line grew past MaxLineLength: its bytes are dropped up to its end.
   bool mDroppingLine = false;
   U32 mEventDepth = 0;
   bool mDeleteAfterEvent = false;

   static TCPObject* smTagTable[TagTableSize];
};
