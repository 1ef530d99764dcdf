// The scene window's mouse script methods: the two ways events are delivered, the filters that
// choose which objects hear them, the mouse lock and the cursor in world units.
#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dUtility.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"

namespace
{
// A filter mask from a list of numbers 0 to 31; nothing changes after the count warning.
bool readFilterMask(const char* method, const char* what, S32 argc, const char** argv, U32& mask)
{
   // An empty first argument is turned away before any number is read. The result is then false
   // with mask never written, so a caller must not use mask after a refusal.
   if (argv[2][0] == 0)
   {
      Con::warnf("h2dSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   // Filled in two stages: method and what go in here, while the doubled percent sign comes out as
   // a plain %d, left for the number that is refused later. For groups the text ends "Invalid
   // group specified (%d); skipped!".
   char refusal[128];
   strFormat(refusal, sizeof(refusal), "h2dSceneWindow::%s() - Invalid %s specified (%%d); skipped!", method, what);
   // 31 is the highest bit a U32 has, so a list of "0 3" gives 1 + 8 = 9.
   mask = h2dReadNumberMask(argc, argv, 31, refusal);
   return true;
}
} // namespace

ConsoleMethod(h2dSceneWindow, setUseWindowMouseEvents, void, 3, 3,
              "(bool mouseStatus) Whether the window's own callbacks hear the mouse.")
{
   object->setUseWindowMouseEvents(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneWindow, getUseWindowMouseEvents, bool, 2, 2, "() Whether the window's callbacks hear the mouse.")
{
   return object->getUseWindowMouseEvents();
}

ConsoleMethod(h2dSceneWindow, setUseObjectMouseEvents, void, 3, 3,
              "(bool mouseStatus) Whether the objects under the mouse hear it.")
{
   object->setUseObjectMouseEvents(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneWindow, getUseObjectMouseEvents, bool, 2, 2, "() Whether the objects under the mouse hear it.")
{
   return object->getUseObjectMouseEvents();
}

// The first two arguments are the method and the object, so a limit of 34 leaves room for 32
// separate numbers, one for each bit of the mask.
ConsoleMethod(h2dSceneWindow, setObjectMouseEventGroupFilter, void, 3, 34,
              "(groups$) The graph groups whose objects hear the mouse.")
{
   U32 mask;
   // The setter takes all three filters together, so the two that don't change are read back from
   // the window and passed in again. A refused list skips the call and the old filter stays.
   if (readFilterMask("setObjectMouseEventGroupFilter", "group", argc, argv, mask))
      object->setObjectMouseEventFilter(mask, object->getObjectMouseLayerFilter(),
                                        object->getObjectMouseInvisibleFilter());
}

ConsoleMethod(h2dSceneWindow, setObjectMouseEventLayerFilter, void, 3, 34,
              "(layers$) The layers whose objects hear the mouse.")
{
   U32 mask;
   // Groups come first and layers second in the setter; both are U32, so the compiler would not
   // notice them swapped.
   if (readFilterMask("setObjectMouseEventLayerFilter", "layer", argc, argv, mask))
      object->setObjectMouseEventFilter(object->getObjectMouseGroupFilter(), mask,
                                        object->getObjectMouseInvisibleFilter());
}

ConsoleMethod(h2dSceneWindow, setObjectMouseEventInvisibleFilter, void, 3, 3,
              "(bool useInvisible) Whether invisible objects hear the mouse.")
{
   object->setObjectMouseEventFilter(object->getObjectMouseGroupFilter(), object->getObjectMouseLayerFilter(),
                                     strToBool(argv[2]));
}

ConsoleMethod(h2dSceneWindow, setObjectMouseEventFilter, void, 4, 5,
              "(groupMask, layerMask, [useInvisible = false]) Which objects hear the mouse.")
{
   // The masks are taken as whole numbers, not lists: -1 turns into all 32 bits set. Leaving out
   // the last argument sets the invisible filter to false rather than keeping its present value.
   object->setObjectMouseEventFilter(U32(strToInt(argv[2])), U32(strToInt(argv[3])), argc > 4 && strToBool(argv[4]));
}

ConsoleMethod(h2dSceneWindow, setLockMouse, void, 3, 3, "(bool lockStatus) Whether a pressed button holds the mouse.")
{
   object->setLockMouse(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneWindow, getLockMouse, bool, 2, 2, "() Whether a pressed button holds the mouse.")
{
   return object->getLockMouse();
}

ConsoleMethod(h2dSceneWindow, setMousePosition, void, 3, 4, "(x y) Places the cursor over a world point.")
{
   h2dVector point;
   // The count of arguments used must equal the count given: one for "3 4", two for 3, 4. Anything
   // left over or unreadable is refused and the cursor stays where it is.
   if (h2dVectorArgument(argc, argv, 2, point) != U32(argc - 2))
   {
      Con::warnf("h2dSceneWindow::setMousePosition() - Invalid number of parameters!");
      return;
   }
   object->setMousePosition(point);
}

ConsoleMethod(h2dSceneWindow, getMousePosition, const char*, 2, 2, "() The world point under the cursor.")
{
   const h2dVector point = object->getMousePosition();
   // The "x y" text has the form that setMousePosition accepts as a single argument.
   return h2dFormatResult("%f %f", point.x, point.y);
}
