// A scene object's periodic timer: an event on the simulation clock that posts its successor
// before it calls "onTimer" on the object, so that the callback may stop the timer.
#pragma once

#include "platform/types.h"

class SimObject;

class h2dSceneObjectTimer
{
public:
   // Runs "onTimer" on the owner every periodMs of simulation time, replacing a running timer;
   // a period below 1 ms is refused with a warning, since such a timer would run for ever
   // within one time step.
   bool start(SimObject* owner, F32 periodMs);
   void stop();
   bool isOn() const { return mEventId != 0; }
   // The timer event that just ran posts its successor, whose id the timer keeps.
   void setEventId(U32 id) { mEventId = id; }

private:
   U32 mEventId = 0;
};
