// The frame-rate variables fps::real and fps::virtual: intervals between time events smoothed
// over the frames, published about every 0.75 seconds.
#pragma once

#include "platform/types.h"

class FpsTracker
{
public:
   FpsTracker();

   // One time event at the given real and virtual clocks (milliseconds).
   void update(U32 realMs, U32 virtualMs);

   F64 getRealInterval() const { return mRealInterval; }
   F64 getVirtualInterval() const { return mVirtualInterval; }

private:
   // Seconds, kept in double precision: the real clock counts from the machine's start, and
   // single precision loses milliseconds after a few hours.
   bool mStarted;
   F64 mLastRealTime;
   F64 mLastVirtualTime;
   F64 mRealInterval;
   F64 mVirtualInterval;
   U32 mSamples;
   F64 mNextUpdate;
};
