// TCPObject's waiting input: received bytes queue up in the object and reach onReceive a bounded
// amount per frame, in order; the socket stops being read while too much waits; the bounds come
// from preferences.
#include <cstring>

#include "console/console.h"
#include "sim/net/tcpObject.h"

namespace
{
// A preference in bytes or counts: its value when positive, else the fallback.
U32 positivePreference(const char* name, U32 fallback)
{
   const S32 value = Con::getIntVariable(name, 0);
   return value > 0 ? U32(value) : fallback;
}
} // namespace

U32 TCPObject::getMaxLineLength()
{
   return positivePreference("$Pref::Net::TCPMaxLineLength", DefaultMaxLineLength);
}

U32 TCPObject::getLinesPerFrame()
{
   return positivePreference("$Pref::Net::TCPLinesPerFrame", DefaultLinesPerFrame);
}

U32 TCPObject::getBytesPerFrame()
{
   return positivePreference("$Pref::Net::TCPBytesPerFrame", DefaultBytesPerFrame);
}

void TCPObject::queueInput(const U8* bytes, U32 count)
{
   const U32 end = mWaitingInput.size();
   mWaitingInput.setSize(end + count);
   std::memcpy(mWaitingInput.address() + end, bytes, count);
}

void TCPObject::deliverWaitingInput()
{
   if (mFrame != smFrame)
   {
      mFrame = smFrame;
      mFrameLines = 0;
      mFrameBytes = 0;
   }
   const U32 linesPerFrame = getLinesPerFrame();
   const U32 bytesPerFrame = getBytesPerFrame();
   while (getWaitingInputSize() && !mDeleteAfterEvent && mFrameLines < linesPerFrame && mFrameBytes < bytesPerFrame)
   {
      const U32 generation = mInputGeneration;
      const U32 offered = getWaitingInputSize() < bytesPerFrame - mFrameBytes ? getWaitingInputSize()
                                                                              : bytesPerFrame - mFrameBytes;
      const U32 consumed = onReceive(mWaitingInput.address() + mWaitingStart, offered);
      // A script that disconnected from its callback has had its input dropped.
      if (generation != mInputGeneration)
         return;
      mFrameLines++;
      if (!consumed)
         break;
      mWaitingStart += consumed;
      mFrameBytes += consumed;
   }
   compactWaitingInput();
   updateReceivePause();
   if (mDisconnectWaiting && !getWaitingInputSize() && !mDeleteAfterEvent)
   {
      mDisconnectWaiting = false;
      onDisconnect();
   }
}

void TCPObject::compactWaitingInput()
{
   const U32 left = getWaitingInputSize();
   if (!left)
   {
      mWaitingInput.clear();
      mWaitingStart = 0;
   }
   else if (mWaitingStart >= left)
   {
      std::memmove(mWaitingInput.address(), mWaitingInput.address() + mWaitingStart, left);
      mWaitingInput.setSize(left);
      mWaitingStart = 0;
   }
}

void TCPObject::dropInput()
{
   mInputGeneration++;
   // The storage stays while a delivery may still be reading it; the next compaction frees it.
   mWaitingInput.setSize(0);
   mWaitingStart = 0;
   mDisconnectWaiting = false;
   mPartialLine.clear();
   updateReceivePause();
}

void TCPObject::updateReceivePause()
{
   const bool pause = getWaitingInputSize() > WaitingInputLimit;
   if (pause == mReceivePaused || mTag == InvalidSocket)
      return;
   mReceivePaused = pause;
   Net::pauseReceiving(mTag, pause);
}
