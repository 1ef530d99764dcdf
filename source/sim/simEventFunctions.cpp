// The script side of the timed-event queue: schedule, cancel and the queries, progress
// callbacks, and the schedule method of every object.
#include <cstdlib>

#include "console/consoleConstructor.h"
#include "sim/simBase.h"
#include "sim/simEvents.h"
#include "sim/simSet.h"
#include "core/vector.h"
#include "platform/platformString.h"

namespace
{
// A delay in milliseconds read as a decimal number and truncated. A negative delay is due at
// once: wrapped round to an unsigned time it would lie far in the future and never run.
U32 delayFromText(const char* text)
{
   F64 value = std::atof(text);
   // The test is negated so that NaN, which atof can return for text such as "nan", also gives 0;
   // text that is no number gives 0 as well.
   if (!(value > 0.0))
      return 0;
   // Converting a floating-point value beyond the range of U32 is undefined in C++, so large
   // delays stop at the maximum. Below it the fraction is dropped: "1500.9" gives 1500.
   if (value >= F64(U32_MAX))
      return U32_MAX;
   return U32(value);
}

// Reads the number as a signed integer and casts it to U32, the reverse of the cast to S32 with
// which both schedule variants return an event id.
U32 eventIdFromText(const char* text)
{
   return U32(strToInt(text));
}
} // namespace

ConsoleFunctionGroupBegin(SimFunctions, "Functions relating to Sim.");

// The argument count includes the function's own name in argv[0], so the minimum of 4 means a
// delay, a target and a function name. The arguments for the scheduled call start at argv[4].
ConsoleFunction(schedule, S32, 4, 0,
                "( t , objID || 0 , functionName, arg0, ... , argN ) Use the schedule function to schedule "
                "functionName to be executed with optional arguments at time t (specified in milliseconds) in the "
                "future. Deleting the object the event is aimed at cancels the event.\n"
                "@param t Delay in milliseconds.\n"
                "@param objID The object the event belongs to, or 0 for none.\n"
                "@param functionName The global function to call; \"Namespace::function\" calls that namespace's "
                "function.\n"
                "@param arg0...argN Arguments passed to the function.\n"
                "@return The event's ID, or 0 when nothing was scheduled.\n"
                "@sa cancel, getEventTimeLeft, getScheduleDuration, getTimeSinceStart, isEventPending, obj.schedule")
{
   U32 delay = delayFromText(argv[1]);
   SimObject* target = Sim::findObject(argv[2]);
   // An unfound target is accepted only when its text starts with 0, and the event then belongs to
   // the root group. An unknown name or an empty text returns 0 here, before an event is created.
   if (!target)
   {
      if (argv[2][0] != '0')
         return 0;
      target = Sim::getRootGroup();
   }
   // Drops this function's name, the delay and the target. For schedule(1000, 0, foo, a) argc is
   // 5, so the event gets the two strings "foo" and "a". The false marks a plain function call,
   // where the object's schedule method passes true.
   SimConsoleEvent* event = new SimConsoleEvent(argc - 3, argv + 3, false);
   // The queue takes an absolute due time, so the delay is added to the current simulation time.
   return S32(Sim::postEvent(target, event, Sim::getCurrentTime() + delay));
}

ConsoleFunction(cancel, void, 2, 2,
                "( eventID ) Use the cancel function to cancel a previously scheduled event as specified by "
                "eventID.\n"
                "@param eventID The numeric ID of a previously scheduled event.\n"
                "@return No return value.\n"
                "@sa getEventTimeLeft, getScheduleDuration, getTimeSinceStart, isEventPending, schedule, "
                "obj.schedule")
{
   Sim::cancelEvent(eventIdFromText(argv[1]));
}

ConsoleFunction(isEventPending, bool, 2, 2,
                "( eventID ) Use the isEventPending function to see if the event associated with eventID is still "
                "pending. An event that has run or was cancelled is no longer pending.\n"
                "@param eventID The numeric ID of a scheduled event.\n"
                "@return True while the event waits in the queue.\n"
                "@sa cancel, getEventTimeLeft, getScheduleDuration, getTimeSinceStart, schedule, obj.schedule")
{
   return Sim::isEventPending(eventIdFromText(argv[1]));
}

ConsoleFunction(getEventTimeLeft, S32, 2, 2,
                "( eventID ) Use the getEventTimeLeft function to determine how much time remains until the event "
                "specified by eventID occurs.\n"
                "@param eventID The numeric ID of a scheduled event.\n"
                "@return Milliseconds until the event is due; 0 when it is not pending.\n"
                "@sa cancel, getScheduleDuration, getTimeSinceStart, isEventPending, schedule, obj.schedule")
{
   return Sim::getEventTimeLeft(eventIdFromText(argv[1]));
}

ConsoleFunction(getScheduleDuration, S32, 2, 2,
                " ( eventID ) Use the getScheduleDuration function to determine how long the event associated "
                "with eventID was scheduled for.\n"
                "@param eventID The numeric ID of a scheduled event.\n"
                "@return The delay the event was scheduled with, in milliseconds; 0 when it is not pending.\n"
                "@sa cancel, getEventTimeLeft, getTimeSinceStart, isEventPending, schedule, obj.schedule")
{
   return Sim::getScheduleDuration(eventIdFromText(argv[1]));
}

ConsoleFunction(getTimeSinceStart, S32, 2, 2,
                "( eventID ) Use the getTimeSinceStart function to determine how much time has passed since the "
                "event specified by eventID was scheduled.\n"
                "@param eventID The numeric ID of a scheduled event.\n"
                "@return Milliseconds since the event was scheduled; 0 when it is not pending.\n"
                "@sa cancel, getEventTimeLeft, getScheduleDuration, isEventPending, schedule, obj.schedule")
{
   return Sim::getTimeSinceStart(eventIdFromText(argv[1]));
}

// Takes the event either from the main queue or from a named keeper, and reports a missing event
// the same way for both. Each failure prints a warning and returns false before any progress is
// set.
ConsoleFunction(addProgressCallback, bool, 3, 6,
                "(callback, event, [from], [to], [scenegraph]) - adds a callback to a previously scheduled event.\n"
                "The callback, a method of the event's object (or else a field of that name), receives a value "
                "moving from 'from' toward 'to' as the event's time passes; the defaults are 0 and 1, and with only "
                "'from' given the value runs down toward 0.\n"
                "@param callback The method or field name.\n"
                "@param event The numeric ID of a scheduled event.\n"
                "@param scenegraph A scene graph whose own scene event the ID names.\n"
                "@return Returns true when the callback was set.")
{
   StringTableEntry callback = StringTable::insert(argv[1]);
   // Tested before any lookup, so an empty name never reaches an event.
   if (!*callback)
   {
      Con::warnf("Call to addProgressCallback without a given callback name!");
      return false;
   }
   U32 eventId = eventIdFromText(argv[2]);
   F32 from = argc > 3 ? strToFloat(argv[3]) : 0.0f;
   F32 to = argc > 4 ? strToFloat(argv[4]) : 0.0f;
   // A null pointer tells setProgress that the bound was left out. The value alone could not,
   // since 0 is also a bound a script may give. With only the fourth argument present, fromGiven
   // points to its value and toGiven is null.
   const F32* fromGiven = argc > 3 ? &from : nullptr;
   const F32* toGiven = argc > 4 ? &to : nullptr;

   // A named event keeper (a scene graph) holds the event on a clock of its own.
   bool found;
   // An empty scene graph argument counts as not given, so the id is then looked up in the main
   // queue.
   if (argc > 5 && *argv[5])
   {
      // The cast gives null both when no object has that name and when the object found keeps no
      // events, so one warning covers both cases.
      SimEventKeeper* keeper = dynamic_cast<SimEventKeeper*>(Sim::findObject(argv[5]));
      if (!keeper)
      {
         Con::warnf("addProgressCallback: Couldn't find scenegraph '%s'!", argv[5]);
         return false;
      }
      // The id is looked up only among this keeper's events, with no fallback to the main queue.
      // The event is handed back here and changed directly, whereas Sim::setEventProgress below
      // finds and changes it in one call.
      SimEvent* event = keeper->findKeptEvent(eventId);
      if (event)
         event->setProgress(callback, fromGiven, toGiven);
      found = event != nullptr;
   }
   else
      found = Sim::setEventProgress(eventId, callback, fromGiven, toGiven);
   if (!found)
   {
      Con::warnf("addProgressCallback: Couldn't find event '%s'!", argv[2]);
      return false;
   }
   return true;
}

ConsoleFunctionGroupEnd(SimFunctions);

// For a method call argv[1] holds the object's id text, which moves the delay to argv[2], the
// command to argv[3] and the first optional argument to argv[4].
ConsoleMethod(SimObject, schedule, S32, 4, 0,
              "(time , command , <arg1 ... argN> ) Use the schedule method to schedule an action to be executed "
              "upon this object time milliseconds in the future.\n"
              "Deleting the object cancels the event. The command is not checked now: a method the object lacks "
              "is simply not run when the event comes due.\n"
              "@param time Delay in milliseconds.\n"
              "@param command The method to call on this object.\n"
              "@param arg1...argN Arguments passed to the method after the object's ID.\n"
              "@return The event's ID.\n"
              "@sa schedule, cancel, isEventPending")
{
   U32 delay = delayFromText(argv[2]);
   // The method call's vector: the command, the object's id text, then the arguments.
   Vector<const char*> call;
   // The command and the id swap places around the dropped delay. For object 1200, schedule(500,
   // "explode", 3) arrives as schedule, 1200, 500, explode, 3 and leaves as explode, 1200, 3, so
   // the called method gets its object first, as in a direct call.
   call.push_back(argv[3]);
   call.push_back(argv[1]);
   for (S32 i = 4; i < argc; i++)
      call.push_back(argv[i]);
   SimConsoleEvent* event = new SimConsoleEvent(S32(call.size()), call.address(), true);
   // The object itself is the target, so the lookup and the root group fallback of the schedule
   // function are not needed.
   return S32(Sim::postEvent(object, event, Sim::getCurrentTime() + delay));
}
