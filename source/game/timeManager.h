// Frame pacing: once per frame, wait until the minimum interval since the previous time event
// has passed (waking early for input), then post a TimeEvent with the real milliseconds that
// went by.
#pragma once

#include "platform/types.h"

class PlatformTimer;

class TimeManager
{
public:
   // Minimum intervals between time events in front and behind another program's window
   // (Pref::timeManagerProcessInterval and Pref::backgroundSleepTime).
   static S32 smForegroundInterval;
   static S32 smBackgroundInterval;

   // Paces frames by the timer; its waits are the clock's (platform/clockSource.h). The program
   // passes the frame timer, tests a timer on a clock of their own.
   explicit TimeManager(PlatformTimer& timer);

   // The program's pacer over the frame timer.
   static TimeManager& get();
   // Binds the two interval preferences to their console variables.
   static void bindPreferences();

   // The interval in force: the background one while another process's window is in front.
   static U32 currentInterval(bool background);

   // One frame's pacing: wait out the interval (unless a quit waits to be dispatched), then post
   // the time event to the game.
   void process(bool background);

private:
   PlatformTimer& mTimer;
};
