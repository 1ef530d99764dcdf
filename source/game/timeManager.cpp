// Frame pacing and the time events it posts.
#include "game/timeManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/gameInterface.h"
#include "platform/platformTime.h"
#include "platform/platformTimer.h"

S32 TimeManager::smForegroundInterval = 16;
S32 TimeManager::smBackgroundInterval = 25;

namespace
{
// Without a window there are no messages to wake for: the wait is a plain sleep.
void waitForInput(U32 ms)
{
   Platform::sleep(ms);
}
} // namespace

TimeManager::TimeManager(PlatformTimer& timer, WaitFunction wait, SleepFunction sleep)
   : mTimer(timer), mWait(wait), mSleep(sleep)
{
}

TimeManager& TimeManager::get()
{
   static TimeManager manager(Platform::getFrameTimer(), waitForInput, Platform::sleep);
   return manager;
}

void TimeManager::bindPreferences()
{
   Con::addVariable("Pref::backgroundSleepTime", TypeS32, &smBackgroundInterval);
   Con::addVariable("Pref::timeManagerProcessInterval", TypeS32, &smForegroundInterval);
}

U32 TimeManager::currentInterval(bool background)
{
   const S32 interval = background ? smBackgroundInterval : smForegroundInterval;
   return interval > 0 ? U32(interval) : 0;
}

void TimeManager::process(bool background)
{
   const U32 interval = currentInterval(background);
   const U32 elapsed = mTimer.getElapsedMs();
   if (elapsed < interval)
   {
      mWait(interval - elapsed);
      mSleep(1);
   }
   TimeEvent event;
   event.elapsedTime = mTimer.getElapsedMs();
   mTimer.restart();
   if (Game)
      Game->post(event);
}
