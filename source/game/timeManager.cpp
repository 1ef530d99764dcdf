// Frame pacing and the time events it posts.
#include "game/timeManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/clockSource.h"
#include "platform/gameInterface.h"
#include "platform/platformTime.h"
#include "platform/platformTimer.h"

S32 TimeManager::smForegroundInterval = 16;
S32 TimeManager::smBackgroundInterval = 25;

TimeManager::TimeManager(PlatformTimer& timer) : mTimer(timer)
{
}

TimeManager& TimeManager::get()
{
   static TimeManager manager(Platform::getFrameTimer());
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
   // A frame that carries a quit ends the game when its events are dispatched: waiting out its
   // interval would only hold up the exit (the first frame of a script that quits at once
   // would wait for the whole start-up's interval).
   if (elapsed < interval && !(Game && Game->isQuitWaiting()))
   {
      Platform::getClockSource().waitForInput(interval - elapsed);
      Platform::sleep(1);
   }
   TimeEvent event;
   event.elapsedTime = mTimer.getElapsedMs();
   mTimer.restart();
   if (Game)
      Game->post(event);
}
