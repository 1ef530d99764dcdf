// The scene object's periodic timer: an event on the simulation clock that posts its successor
// before it calls "onTimer", so that the callback may stop the timer; and its script methods.
#include "H2D/scene/h2dSceneObjectTimer.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "sim/simEvents.h"

namespace
{
// One tick of a timer, carrying the period in milliseconds. It runs only while its object is
// alive (the event queue drops the events of a deleted object), so the timer it names is too.
class h2dSceneObjectTimerEvent : public SimEvent
{
public:
   h2dSceneObjectTimerEvent(h2dSceneObjectTimer& timer, U32 periodMs) : mTimer(timer), mPeriodMs(periodMs) {}

   void process(SimObject* object) override
   {
      mTimer.setEventId(post(object, mTimer, mPeriodMs));
      h2dSceneGraph::callScript(object, "onTimer");
   }

   static U32 post(SimObject* object, h2dSceneObjectTimer& timer, U32 periodMs)
   {
      return Sim::postEvent(object, new h2dSceneObjectTimerEvent(timer, periodMs), Sim::getCurrentTime() + periodMs);
   }

private:
   h2dSceneObjectTimer& mTimer;
   U32 mPeriodMs;
};
} // namespace

bool h2dSceneObjectTimer::start(SimObject* owner, F32 periodMs)
{
   // Truncated to whole milliseconds; a period of 0 would post its successor at the same time
   // and keep the event queue busy for ever.
   if (!(periodMs >= 1.0f) || periodMs >= 4294967296.0f)
   {
      Con::warnf("h2dSceneObject::setTimerOn() - Invalid period '%g'; it must be at least 1 ms!", F64(periodMs));
      return false;
   }
   stop();
   mEventId = h2dSceneObjectTimerEvent::post(owner, *this, U32(periodMs));
   return true;
}

void h2dSceneObjectTimer::stop()
{
   if (mEventId != 0)
      Sim::cancelEvent(mEventId);
   mEventId = 0;
}

ConsoleMethod(h2dSceneObject, setTimerOn, void, 3, 3, "(float timePeriod) Calls onTimer every period (ms).")
{
   object->setTimerOn(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, setTimerOff, void, 2, 2, "() Stops the timer.")
{
   object->setTimerOff();
}
