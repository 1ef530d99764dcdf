// TCPObject: the tag table, line processing, the socket operations, the dispatch of the
// platform's connected event records and the per-frame step that serves waiting input.
#include "sim/net/tcpObject.h"

#include <cstring>

#include "console/console.h"
#include "platform/event.h"
#include "platform/platformString.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

// Ties a script object to one platform socket. Connecting, listening or taking over a tag puts the
// object in a static hash table, where the static process functions look up the tag of an event
// record. Received bytes are queued, then cut into lines that end in script callbacks; what
// exceeds the frame's bounds is handed over by processWaitingInput, which has to run once per
// frame after the records. This work runs through handleEvent, so that a callback may disconnect
// or delete the object meanwhile.
IMPLEMENT_CONSOLE_CLASS(TCPObject);

TCPObject* TCPObject::smTagTable[TagTableSize] = {};
U32 TCPObject::smFrame = 1;

TCPObject::TCPObject() = default;

TCPObject::~TCPObject()
{
   // Also covers an object that took a tag in processArguments but never went through onRemove:
   // the table must not keep a pointer to it. A second call finds no tag and closes nothing.
   disconnect();
}

bool TCPObject::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return true;
   if (argc > 1)
      return false;
   addToTable(strToInt(argv[0]));
   return true;
}

bool TCPObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = Sim::getTCPGroup())
      group->addObject(this);
   return true;
}

void TCPObject::onRemove()
{
   disconnect();
   Parent::onRemove();
}

// ---- The tag table -------------------------------------------------------------------------------

void TCPObject::addToTable(NetSocket tag)
{
   // An object has a single chain link, so it must leave its old bucket before mTag changes; the
   // old tag is what finds that bucket.
   removeFromTable();
   mTag = tag;
   // The mask works as a remainder because TagTableSize is a power of two: tags 44 and 300 both
   // land in bucket 44 (300 - 256).
   TCPObject*& bucket = smTagTable[U32(tag) & (TagTableSize - 1)];
   mNextInBucket = bucket;
   bucket = this;
}

void TCPObject::removeFromTable()
{
   if (mTag == InvalidSocket)
      return;
   // walk points at the link that leads to an object, be it the bucket's head or a neighbour's
   // mNextInBucket, so both cases unlink alike.
   for (TCPObject** walk = &smTagTable[U32(mTag) & (TagTableSize - 1)]; *walk; walk = &(*walk)->mNextInBucket)
   {
      if (*walk == this)
      {
         *walk = mNextInBucket;
         break;
      }
   }
   mNextInBucket = nullptr;
   mTag = InvalidSocket;
}

TCPObject* TCPObject::find(NetSocket tag)
{
   for (TCPObject* walk = smTagTable[U32(tag) & (TagTableSize - 1)]; walk; walk = walk->mNextInBucket)
      if (walk->mTag == tag)
         return walk;
   return nullptr;
}

// ---- Line processing -----------------------------------------------------------------------------

void TCPObject::appendPartial(PartialLine& partial, const U8* bytes, U32 count)
{
   if (partial.dropping || !count)
      return;
   const U32 limit = getMaxLineLength();
   // A line of exactly the limit is kept. The dropping note outlives the cleared bytes, so later
   // pieces of the same line are ignored until splitLine meets its end.
   if (partial.bytes.size() + count > limit)
   {
      Con::errorf("TCPObject::onReceive() - A line longer than %u bytes ($Pref::Net::TCPMaxLineLength) was dropped.",
                  limit);
      partial.bytes.clear();
      partial.dropping = true;
      return;
   }
   const U32 start = partial.bytes.size();
   partial.bytes.setSize(start + count);
   std::memcpy(partial.bytes.address() + start, bytes, count);
}

U32 TCPObject::splitLine(PartialLine& partial, const U8* bytes, U32 count)
{
   // A zero byte ends a line just as a newline does. From the 6 bytes "ab\r\ncd", end stops at 3,
   // onLine gets "ab" and 4 is returned; the next call stores "cd" and returns 2.
   U32 end = 0;
   while (end < count && bytes[end] != '\n' && bytes[end] != 0)
      end++;
   if (end == count)
   {
      appendPartial(partial, bytes, count);
      return count;
   }

   // The line is whatever was pending and the bytes before its end, without a final CR.
   appendPartial(partial, bytes, end);
   const bool dropped = partial.dropping;
   // The line is copied and the partial line emptied before onLine, because the script may
   // disconnect from the callback, which clears the partial line while the text is still in use.
   Vector<char> line = partial.bytes;
   partial.clear();
   if (dropped)
      return end + 1;
   if (!line.empty() && line.last() == '\r')
      line.pop_back();
   line.push_back(0);
   onLine(line.address());
   return end + 1;
}

void TCPObject::deliverPartialLine()
{
   if (mPartialLine.bytes.empty())
   {
      mPartialLine.dropping = false;
      return;
   }
   Vector<char> line = mPartialLine.bytes;
   mPartialLine.clear();
   line.push_back(0);
   onLine(line.address());
}

// ---- Virtual operations --------------------------------------------------------------------------

void TCPObject::callScript(const char* callback)
{
   Con::executef(this, 1, callback);
}

U32 TCPObject::onReceive(const U8* bytes, U32 count)
{
   return splitLine(bytes, count);
}

bool TCPObject::onLine(const char* line)
{
   Con::executef(this, 2, "onLine", line);
   return true;
}

void TCPObject::onDNSResolved()
{
   mState = DNSResolved;
   callScript("onDNSResolved");
}

void TCPObject::onDNSFailed()
{
   mState = Disconnected;
   callScript("onDNSFailed");
}

void TCPObject::onConnected()
{
   mState = Connected;
   callScript("onConnected");
}

void TCPObject::onConnectFailed()
{
   mState = Disconnected;
   callScript("onConnectFailed");
}

void TCPObject::onConnectionRequest(const NetAddress* address, S32 tag)
{
   char addressText[Net::AddressStringSize];
   Net::addressToString(address, addressText);
   char tagText[16];
   strFormat(tagText, sizeof(tagText), "%d", tag);
   Con::executef(this, 3, "onConnectRequest", addressText, tagText);
}

void TCPObject::onDisconnect()
{
   deliverPartialLine();
   mState = Disconnected;
   callScript("onDisconnect");
}

// ---- Script operations ---------------------------------------------------------------------------

void TCPObject::connect(const char* address)
{
   // The object has one socket: a previous one closes, and nothing of it reaches the script.
   disconnect();
   const NetSocket tag = Net::openConnectTo(address);
   if (tag == InvalidSocket)
   {
      Con::errorf("TCPObject::connect() - Cannot connect to '%s'.", address);
      return;
   }
   addToTable(tag);
}

void TCPObject::listen(U16 port)
{
   disconnect();
   mState = Listening;
   const NetSocket tag = Net::openListenPort(port);
   if (tag == InvalidSocket)
   {
      Con::errorf("TCPObject::listen() - Cannot listen on port %u.", port);
      mState = Disconnected;
      return;
   }
   addToTable(tag);
}

void TCPObject::send(const U8* bytes, U32 count)
{
   if (mTag != InvalidSocket && count)
      Net::sendTo(mTag, bytes, S32(count));
}

void TCPObject::disconnect()
{
   // Input goes first, while mTag is still valid: updateReceivePause returns early without a tag,
   // and a pause left set would carry over to the next socket. Likewise closeConnection needs the
   // tag that removeFromTable resets.
   dropInput();
   if (mTag == InvalidSocket)
      return;
   Net::closeConnection(mTag);
   removeFromTable();
}

void TCPObject::deleteWhenIdle()
{
   if (mEventDepth)
      mDeleteAfterEvent = true;
   else
      deleteObject();
}

// ---- Event dispatch ------------------------------------------------------------------------------

template <typename Work> void TCPObject::handleEvent(TCPObject* object, Work work)
{
   // A callback may delete the object outright (through its group, say): it stays in memory
   // until the record is done with it.
   object->hold();
   object->mEventDepth++;
   work(object);
   // Should events nest on one object, only the outermost carries out a deletion asked for
   // meanwhile.
   if (--object->mEventDepth == 0 && object->mDeleteAfterEvent)
   {
      object->mDeleteAfterEvent = false;
      object->deleteObject();
   }
   object->release();
}

void TCPObject::processConnectedReceiveEvent(const ConnectedReceiveEvent& event)
{
   TCPObject* object = find(NetSocket(event.tag));
   if (!object)
   {
      Con::printf("Got bad connected receive event.");
      return;
   }
   // The bytes are copied behind those already waiting, so their order holds even when earlier
   // records used up the frame's bounds.
   object->queueInput(event.data, event.getDataSize());
   handleEvent(object, [](TCPObject* tcp) { tcp->deliverWaitingInput(); });
}

void TCPObject::processWaitingInput()
{
   // Each object with work is served once, within what the frame's records left of its bounds.
   // Scripts may create, delete or re-tag objects from their callbacks, so the table is searched
   // afresh after every object served.
   while (TCPObject* next = findUnserved())
   {
      // Marked before the work: an object that has used up its bounds may still have input
      // waiting, and without the mark findUnserved would keep returning it and the loop would not
      // end.
      next->mServedFrame = smFrame;
      handleEvent(next, [](TCPObject* tcp) { tcp->deliverWaitingInput(); });
   }
   // The records of the next frame start its bounds afresh.
   smFrame++;
}

TCPObject* TCPObject::findUnserved()
{
   for (TCPObject* bucket : smTagTable)
      for (TCPObject* walk = bucket; walk; walk = walk->mNextInBucket)
         if (walk->mServedFrame != smFrame && walk->hasWaitingWork())
            return walk;
   return nullptr;
}

void TCPObject::processConnectedAcceptEvent(const ConnectedAcceptEvent& event)
{
   // portTag finds the listening object; connectionTag names the new connection, which a script
   // can take over by creating a TCPObject with it.
   if (TCPObject* object = find(NetSocket(event.portTag)))
      handleEvent(object, [&](TCPObject* tcp) { tcp->onConnectionRequest(&event.address, S32(event.connectionTag)); });
}

void TCPObject::processConnectedNotifyEvent(const ConnectedNotifyEvent& event)
{
   TCPObject* object = find(NetSocket(event.tag));
   if (!object)
      return;
   handleEvent(object, [&](TCPObject* tcp) {
      switch (event.state)
      {
      case ConnectedNotifyEvent::DNSResolved:
         tcp->onDNSResolved();
         break;
      case ConnectedNotifyEvent::DNSFailed:
         tcp->onDNSFailed();
         break;
      case ConnectedNotifyEvent::Connected:
         tcp->onConnected();
         break;
      case ConnectedNotifyEvent::ConnectFailed:
         tcp->onConnectFailed();
         break;
      case ConnectedNotifyEvent::Disconnected:
         // The script hears of the close once it has had everything that came before it.
         tcp->mDisconnectWaiting = true;
         // With 2500 short lines waiting and the default 1000 per frame, this frame delivers up to
         // 1000, the next 1000, and the third the last 500 followed by onDisconnect.
         tcp->deliverWaitingInput();
         break;
      default:
         break;
      }
   });
}
