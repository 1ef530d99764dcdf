// The scene object's periodic timer: an event on the simulation clock that posts its successor
// before it calls "onTimer", so that the callback may stop the timer; and its script methods.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "sim/simEvents.h"

namespace
{
// One tick of an object's timer, carrying the period in milliseconds.
class h2dSceneObjectTimerEvent : public SimEvent
{
public:
   explicit h2dSceneObjectTimerEvent(U32 periodMs) : mPeriodMs(periodMs) {}

   void process(SimObject* object) override
   {
      if (h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(object))
         sceneObject->setTimerEventId(postTimerEvent(sceneObject, mPeriodMs));
      h2dSceneGraph::callScript(object, "onTimer");
   }

   static U32 postTimerEvent(SimObject* object, U32 periodMs)
   {
      return Sim::postEvent(object, new h2dSceneObjectTimerEvent(periodMs), Sim::getCurrentTime() + periodMs);
   }

private:
   U32 mPeriodMs;
};
} // namespace

bool h2dSceneObject::setTimerOn(F32 periodMs)
{
   // Truncated to whole milliseconds; a period of 0 would post its successor at the same time
   // and keep the event queue busy for ever.
   if (!(periodMs >= 1.0f) || periodMs >= 4294967296.0f)
   {
      Con::warnf("h2dSceneObject::setTimerOn() - Invalid period '%g'; it must be at least 1 ms!", F64(periodMs));
      return false;
   }
   setTimerOff();
   mTimerEventId = h2dSceneObjectTimerEvent::postTimerEvent(this, U32(periodMs));
   return true;
}

void h2dSceneObject::setTimerOff()
{
   if (mTimerEventId != 0)
      Sim::cancelEvent(mTimerEventId);
   mTimerEventId = 0;
}

ConsoleMethod(h2dSceneObject, setTimerOn, void, 3, 3, "(float timePeriod) Calls onTimer every period (ms).")
{
   object->setTimerOn(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, setTimerOff, void, 2, 2, "() Stops the timer.")
{
   object->setTimerOff();
}
