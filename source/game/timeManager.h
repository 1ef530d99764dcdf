// Frame pacing: once per frame, wait until the minimum interval since the previous time event
// has passed (waking early for input), then post a TimeEvent with the real milliseconds that
// went by.
#pragma once

#include "platform/types.h"

class PlatformTimer;

class TimeManager
{
public:
   // Waits up to ms milliseconds or until input or a message arrives for the thread. This and
   // the sleep are seams kept on purpose: tests pace frames on a fake clock, since the real
   // one differs between runs.
   typedef void (*WaitFunction)(U32 ms);
   // Sleeps ms milliseconds.
   typedef void (*SleepFunction)(U32 ms);

   // Minimum intervals between time events in front and behind another program's window
   // (Pref::timeManagerProcessInterval and Pref::backgroundSleepTime).
   static S32 smForegroundInterval;
   static S32 smBackgroundInterval;

   // The frame timer and the two waits; the program passes the frame timer and the platform's
   // waits, tests a timer on a fake clock.
   TimeManager(PlatformTimer& timer, WaitFunction wait, SleepFunction sleep);

   // The program's pacer over the frame timer.
   static TimeManager& get();
   // Binds the two interval preferences to their console variables.
   static void bindPreferences();

   // The interval in force: the background one while another process's window is in front.
   static U32 currentInterval(bool background);

   // One frame's pacing: wait out the interval, then post the time event to the game.
   void process(bool background);

private:
   PlatformTimer& mTimer;
   WaitFunction mWait;
   SleepFunction mSleep;
};
