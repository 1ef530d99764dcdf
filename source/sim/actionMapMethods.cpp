// The script methods of ActionMap: binding, unbinding, saving, pushing and popping maps, and
// reading bindings back.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/library/scriptPathExpansion.h"
#include "platform/platformString.h"
#include "sim/actionMap.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

namespace
{
// Scripts give the device, the descriptor and the rest after the method name and the object.
constexpr S32 FirstBindArgument = 2;
} // namespace

// The count limits include the method name and the object, so the minimum of 5 reaches processBind
// as 3: device, descriptor and function, without flags. Its result is dropped here because it
// prints its own message on failure.
ConsoleMethod(ActionMap, bind, void, 5, 10,
              "( device , action , [ modifier , mod... ] , command ) Binds an input event to a script "
              "function, which is called with the event's value on press and release, or on each move of an "
              "axis.\n"
              "@param device \"keyboard\", \"mouse\" or \"joystick\", with an optional instance number.\n"
              "@param action The event: optional modifier words joined by '-', a space, then the key or object "
              "name.\n"
              "@param modifier Flag letters: S scale, D dead zone, I inverted; each of S and D is followed by "
              "its value (the dead zone as \"begin end\").\n"
              "@param command The function to call.\n"
              "@return No return value.")
{
   object->processBind(argc - FirstBindArgument, argv + FirstBindArgument, nullptr);
}

ConsoleMethod(ActionMap, bindObj, void, 6, 11,
              "(device, action, [modifier spec, mod...], command, object) Binds an input event to a method of "
              "an object, called with the event's value.\n"
              "@param object The object, by name or id, whose method is called.\n"
              "The other parameters are those of bind.\n"
              "@return No return value.")
{
   // The target is the last argument however many flag values come before it, so it is found from
   // the end. It is resolved first, and an unknown object changes no binding.
   SimObject* target = Sim::findObject(argv[argc - 1]);
   if (!target)
   {
      Con::errorf("ActionMap::bindObj - could not find object \"%s\".", argv[argc - 1]);
      return;
   }
   // The extra 1 cuts off the object, which makes the function the last argument, as processBind
   // expects. A call with flag S, its scale, a function and an object has argc 8 and passes on 5.
   object->processBind(argc - FirstBindArgument - 1, argv + FirstBindArgument, target);
}

// Both texts are copied into the node, so the arguments need not outlive the call. Axes are
// refused with a warning.
ConsoleMethod(ActionMap, bindCmd, void, 6, 6,
              "( device , action , makeCmd , breakCmd ) Binds an input event to two script commands, one run "
              "on press and one on release.\n"
              "@param makeCmd The script run when the key or button is pressed (may be empty).\n"
              "@param breakCmd The script run when it is released (may be empty).\n"
              "@return No return value.")
{
   object->processBindCmd(argv[2], argv[3], argv[4], argv[5]);
}

// The null target removes all nodes of the event, those made by bindObj included.
ConsoleMethod(ActionMap, unbind, void, 4, 4,
              "( device , action ) Removes the binding of an input event.\n@return No return value.")
{
   object->removeNode(argv[2], argv[3], nullptr);
}

ConsoleMethod(ActionMap, unbindObj, void, 5, 5,
              "(device, action, object) Removes the binding of an input event to an object's method.\n"
              "@param object The object, by name or id.\n"
              "@return No return value.")
{
   // The object must still exist to be named here; nodes of one that is gone can be removed with
   // unbind, which needs no target.
   SimObject* target = Sim::findObject(argv[4]);
   if (!target)
   {
      Con::errorf("ActionMap::unbindObj - could not find object \"%s\".", argv[4]);
      return;
   }
   object->removeNode(argv[2], argv[3], target);
}

ConsoleMethod(ActionMap, save, void, 2, 4,
              "( [ fileName ] [ , append ] ) Writes the map as script that recreates it, or prints it to the "
              "console without a file name.\n"
              "@param fileName The input-map file to write.\n"
              "@param append Whether to add to the end of the file instead of replacing it.\n"
              "@return No return value.")
{
   // An empty name counts as none and becomes null, which selects printing to the console.
   const char* fileName = argc > 2 && argv[2][0] ? argv[2] : nullptr;
   // Declared outside the if because fileName may point into it until save returns. When the
   // expansion fails, the name is used as given.
   char expanded[1024];
   if (fileName && Con::expandScriptFilename(expanded, sizeof(expanded), fileName))
      fileName = expanded;
   object->save(fileName, argc > 3 && strToBool(argv[3]));
}

// handleEvent walks the active set from its end, so the map pushed last gets the first chance at
// an event.
ConsoleMethod(ActionMap, push, void, 2, 2, "() Makes the map the most recently pushed active map.\n@return No "
                                           "return value.")
{
   if (SimSet* active = Sim::getActiveActionMapSet())
      active->pushObject(object);
}

// The map and its bindings stay as they are and can be pushed again. The break table is not
// touched either, so a key held across the pop can still get its release through another active
// map.
ConsoleMethod(ActionMap, pop, void, 2, 2, "() Removes the map from the active maps.\n@return No return value.")
{
   if (SimSet* active = Sim::getActiveActionMapSet())
      active->removeObject(object);
}

ConsoleMethod(ActionMap, getBinding, const char*, 3, 3,
              "( command ) Lists where a function is bound.\n"
              "@param command The function name.\n"
              "@return Device and action pairs, every part separated by a tab.")
{
   return object->getBinding(argv[2]);
}

// An unparsable device or action gives the same empty text as an unbound one.
ConsoleMethod(ActionMap, getCommand, const char*, 4, 4,
              "( device , action ) Tells what an input event is bound to.\n"
              "@return The function name, or the press and release commands separated by a tab; an empty "
              "text when the event is not bound.")
{
   return object->getCommand(argv[2], argv[3]);
}

// For an unbound event the answer is false as well, but an error in the console tells the two
// cases apart.
ConsoleMethod(ActionMap, isInverted, bool, 4, 4,
              "( device , action ) Tells whether a binding inverts its value.\n@return True when inverted.")
{
   return object->isInverted(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, getScale, F64, 4, 4,
              "( device , action ) Tells a binding's scale.\n@return The scale, 1 when it has none.")
{
   return object->getScale(argv[2], argv[3]);
}

// An unbound event gives an empty text and an error, unlike a binding without a dead zone.
ConsoleMethod(ActionMap, getDeadZone, const char*, 4, 4,
              "( device , action ) Tells a binding's dead zone.\n"
              "@return \"begin end\", \"0 0\" when it has none.")
{
   return object->getDeadZone(argv[2], argv[3]);
}
