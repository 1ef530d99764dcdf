// The smoothed frame intervals behind fps::real and fps::virtual.
#include "game/fpsTracker.h"

#include "console/console.h"
#include "platform/platformString.h"

FpsTracker::FpsTracker()
   : mStarted(false), mLastRealTime(0), mLastVirtualTime(0), mRealInterval(0), mVirtualInterval(0), mSamples(0),
     mNextUpdate(0)
{
}

void FpsTracker::update(U32 realMs, U32 virtualMs)
{
   const F64 realTime = F64(realMs) / 1000.0;
   const F64 virtualTime = F64(virtualMs) / 1000.0;
   if (!mStarted)
   {
      mNextUpdate = realTime + 0.25;
      mLastRealTime = mLastVirtualTime = 0;
      mRealInterval = mVirtualInterval = 0;
      mSamples = 0;
      mStarted = true;
   }

   mSamples++;
   // The first sample only records its times: measured against the zeroed last times, its interval
   // would be the whole clock reading. The averages start from zero, so a steady 20 ms frame gives
   // 1.4 ms after one interval and 2.7 ms after two, then climbs toward 20.
   if (mSamples > 1)
   {
      mRealInterval = 0.07 * (realTime - mLastRealTime) + 0.93 * mRealInterval;
      mVirtualInterval = 0.07 * (virtualTime - mLastVirtualTime) + 0.93 * mVirtualInterval;
   }
   mLastRealTime = realTime;
   mLastVirtualTime = virtualTime;

   // The intervals are in seconds, so their inverse is the rate: 0.02 is published as "50.0".
   if (realTime - mNextUpdate > 0.5)
   {
      char text[32];
      strFormat(text, sizeof(text), "%4.1f", F32(1.0 / mRealInterval));
      Con::setVariable("fps::real", text);
      strFormat(text, sizeof(text), "%4.1f", F32(1.0 / mVirtualInterval));
      Con::setVariable("fps::virtual", text);
      mNextUpdate = realTime + 0.25;
   }
}
