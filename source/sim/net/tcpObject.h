// TCPObject: a script's TCP socket. It connects to an address or listens on a port, sends text,
// and cuts what arrives into lines that it hands to the script callback "onLine". The socket
// belongs to the platform layer, which reports look-ups, connection, data and disconnection as
// event records; the game hands each record to the object of the record's socket tag. What
// arrives waits in the object and reaches the script a bounded amount per frame, so that a peer
// that streams lines cannot hold up the main loop.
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
   // Longest line a peer may send, unless $Pref::Net::TCPMaxLineLength (bytes) sets another: a
   // longer one is dropped whole with a console error, so that a peer that never ends its line
   // cannot grow the buffer without bound.
   static constexpr U32 DefaultMaxLineLength = 1024 * 1024;
   // What an object hands its script per frame, unless $Pref::Net::TCPLinesPerFrame and
   // $Pref::Net::TCPBytesPerFrame set other bounds: at most this many calls of onReceive (each
   // handles at most one line) over at most this many bytes (a line that ends within them is
   // delivered whole, however long). The rest waits for the next frame.
   static constexpr U32 DefaultLinesPerFrame = 1000;
   static constexpr U32 DefaultBytesPerFrame = 256 * 1024;
   // Bytes waiting in an object beyond which it stops reading its socket until its script has
   // caught up; the peer is held back by the connection's own flow control.
   static constexpr U32 WaitingInputLimit = 1024 * 1024;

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

   // Both close the socket the object had first (see disconnect).
   void connect(const char* address);
   void listen(U16 port);
   void send(const U8* bytes, U32 count);
   // Closes the socket and drops what waits of its input, its partial line included.
   void disconnect();
   // Deletes the object now, or after the event it is handling when a script asks during one.
   void deleteWhenIdle();

   State getState() const { return mState; }
   NetSocket getSocketTag() const { return mTag; }

   // The object of the tag, or none.
   static TCPObject* find(NetSocket tag);

   // The bounds in force (the preferences when they are positive, else the defaults).
   static U32 getMaxLineLength();
   static U32 getLinesPerFrame();
   static U32 getBytesPerFrame();

   // Once per frame, after the frame's records: lets every object hand its script what waits,
   // within what the records left of the frame's bounds, then starts the next frame's bounds.
   // A disconnection waits behind the input that came before it.
   static void processWaitingInput();
   // Bytes received and not yet handed to onReceive, and whether a disconnection waits too.
   U32 getWaitingInputSize() const { return mWaitingInput.size() - mWaitingStart; }
   bool hasWaitingWork() const { return getWaitingInputSize() || mDisconnectWaiting; }

   // ---- The platform's event records --------------------------------------------------------

   static void processConnectedReceiveEvent(const ConnectedReceiveEvent& event);
   static void processConnectedAcceptEvent(const ConnectedAcceptEvent& event);
   static void processConnectedNotifyEvent(const ConnectedNotifyEvent& event);

protected:
   // The bytes of a line whose end has not arrived; once the line grew past the longest line
   // allowed, no bytes but the note that the rest of it is dropped up to its end.
   struct PartialLine
   {
      Vector<char> bytes;
      bool dropping = false;
      void clear()
      {
         bytes.clear();
         dropping = false;
      }
   };

   // Line processing: at most one line of the bytes goes to onLine, the rest of an unfinished
   // line waits in the given partial line (the object's own by default). Returns the bytes
   // consumed.
   U32 splitLine(PartialLine& partial, const U8* bytes, U32 count);
   U32 splitLine(const U8* bytes, U32 count) { return splitLine(mPartialLine, bytes, count); }
   // Hands the partial line (when there is one) to onLine and empties it.
   void deliverPartialLine();
   // Forgets the partial line.
   void discardPartialLine() { mPartialLine.clear(); }
   void setState(State state) { mState = state; }
   // Calls the script callback with no argument but the object.
   void callScript(const char* callback);

private:
   void addToTable(NetSocket tag);
   void removeFromTable();
   // An object of the table with work that processWaitingInput has not served this frame.
   static TCPObject* findUnserved();
   // Appends bytes to the partial line unless that would make it overlong.
   static void appendPartial(PartialLine& partial, const U8* bytes, U32 count);

   // Runs an event's work with deletion by script held back until it is done.
   template <typename Work> static void handleEvent(TCPObject* object, Work work);

   // ---- Waiting input (tcpObjectInput.cpp) ---------------------------------------------------

   void queueInput(const U8* bytes, U32 count);
   // Hands waiting input to onReceive while the frame's bounds allow, then the waiting
   // disconnection once nothing is left before it.
   void deliverWaitingInput();
   // Drops what waits: the input, a waiting disconnection and the partial line.
   void dropInput();
   // Moves what waits to the front of the buffer once most of it has been handed over.
   void compactWaitingInput();
   // Stops reading the socket while more than WaitingInputLimit bytes wait, and starts again
   // once they have gone.
   void updateReceivePause();

   NetSocket mTag = InvalidSocket;
   TCPObject* mNextInBucket = nullptr;
   State mState = Disconnected;
   PartialLine mPartialLine;
   U32 mEventDepth = 0;
   bool mDeleteAfterEvent = false;

   // Received bytes from mWaitingStart on wait for onReceive.
   Vector<U8> mWaitingInput;
   U32 mWaitingStart = 0;
   // The peer closed the connection after the waiting input.
   bool mDisconnectWaiting = false;
   bool mReceivePaused = false;
   // Changes whenever the waiting input is dropped, so that a delivery in progress stops.
   U32 mInputGeneration = 0;
   // What the object has handed over in frame mFrame: onReceive calls and bytes.
   U32 mFrame = 0;
   U32 mFrameLines = 0;
   U32 mFrameBytes = 0;
   // The frame processWaitingInput last served this object in (none yet: frames count from 1).
   U32 mServedFrame = 0;

   static TCPObject* smTagTable[TagTableSize];
   // Counts frames (processWaitingInput calls); bounds are charged to the current one.
   static U32 smFrame;
};
