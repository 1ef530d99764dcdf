// ITickable: objects that advance in fixed 32 ms ticks with interpolation in between. Every
// instance is on one global tick list from construction to destruction; once per frame the
// main loop calls ITickable::advanceTime, which runs the ticks that came due, tells each object
// how far the time stands inside the current tick, and passes on the real elapsed time.
#pragma once

#include "platform/types.h"

class ITickable
{
public:
   // Length of one tick in milliseconds.
   static constexpr U32 TickMs = 32;

   // Called with the fraction of the current tick still to go: 0 on a boundary, near 1
   // just after one.
   virtual void interpolateTick(F32 delta) = 0;
   // One fixed tick.
   virtual void processTick() = 0;
   // The real time elapsed this frame, in seconds.
   virtual void advanceTime(F32 timeDelta) = 0;

   ITickable();
   virtual ~ITickable();

   virtual bool isProcessingTicks() const { return mProcessTicks; }
   // Objects not processing ticks still receive advanceTime.
   virtual void setProcessTicks(bool tick) { mProcessTicks = tick; }

   // Advances the tick clock by timeDelta milliseconds and drives every listed object.
   // Returns true when at least one tick boundary was crossed. (Pass a U32: a plain int
   // literal would match the per-object advanceTime as well.)
   static bool advanceTime(U32 timeDelta);

   ITickable(const ITickable&) = delete;
   ITickable& operator=(const ITickable&) = delete;

private:
   bool mProcessTicks;
};
