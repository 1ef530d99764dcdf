// The scroller's script methods. Pairs of values come as one argument "x y" or as two arguments.
#include "H2D/base/h2dArguments.h"
#include "H2D/scroller/h2dScroller.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

namespace
{
// The pair of argv[2] and on, or a warning naming the method and false.
bool pairArgument(S32 argc, const char** argv, const char* method, h2dVector& pair)
{
   // The result is the number of arguments the pair took up, and with the object and method
   // entries it must account for all of argc. "2 3" takes one and fits an argc of 3, while 2, 3
   // takes two and fits 4. A complete pair followed by a further argument is refused, and the
   // callers then leave the object unchanged.
   const U32 used = h2dVectorArgument(argc, argv, 2, pair);
   if (used != 0 && S32(used) + 2 == argc)
      return true;
   Con::warnf("h2dScroller::%s() - Invalid number of parameters!", method);
   return false;
}
} // namespace

// The result of the setter is dropped, so script learns of a refused name only from the console
// warning.
ConsoleMethod(h2dScroller, setImageMap, void, 3, 3, "(imageMapName$) - Sets the imageMap Name.")
{
   object->setImageMap(argv[2]);
}

ConsoleMethod(h2dScroller, getImageMap, const char*, 2, 2, "() @return The name of the image map scrolled.")
{
   // The name is null when the held image map is not usable, and script then gets an empty string.
   const char* name = object->getImageMapName();
   return name ? name : "";
}

ConsoleMethod(h2dScroller, setRepeatX, void, 3, 3,
              "(repeatX) Sets the number of times to repeat the texture over x direction")
{
   // The current y repeat goes back in with the new x value, and passes through the same lower
   // limit.
   object->setRepeat(strToFloat(argv[2]), object->getRepeatY());
}

ConsoleMethod(h2dScroller, setRepeatY, void, 3, 3,
              "(repeatY) Sets the number of timnes to repeat the texture in y direction.")
{
   object->setRepeat(object->getRepeatX(), strToFloat(argv[2]));
}

ConsoleMethod(h2dScroller, getRepeatX, F64, 2, 2, "() @return The number of repeats in x.")
{
   return object->getRepeatX();
}

ConsoleMethod(h2dScroller, getRepeatY, F64, 2, 2, "() @return The number of repeats in y.")
{
   return object->getRepeatY();
}

ConsoleMethod(h2dScroller, setScrollX, void, 3, 3, "(ScrollX) Sets the scroll speed in x direction")
{
   object->setScroll(strToFloat(argv[2]), object->getScrollY());
}

ConsoleMethod(h2dScroller, setScrollY, void, 3, 3, "(ScrollY) Sets the scroll speed in the Y direction")
{
   object->setScroll(object->getScrollX(), strToFloat(argv[2]));
}

ConsoleMethod(h2dScroller, getScrollX, F64, 2, 2, "() @return The scroll speed in x.")
{
   return object->getScrollX();
}

ConsoleMethod(h2dScroller, getScrollY, F64, 2, 2, "() @return The scroll speed in y.")
{
   return object->getScrollY();
}

// Takes a world distance, while getScrollPositionX returns pictures, so the two do not round-trip.
// With a width of 100 and a repeat of 2, setting 25 reads back as 0.5.
ConsoleMethod(h2dScroller, setScrollPositionX, void, 3, 3,
              "(ScrollPositionX) Set the texture's position in x direction")
{
   object->setScrollPositionAxis(0, strToFloat(argv[2]));
}

ConsoleMethod(h2dScroller, setScrollPositionY, void, 3, 3,
              "(ScrollPositionY) Set the texture's position in y direction")
{
   object->setScrollPositionAxis(1, strToFloat(argv[2]));
}

ConsoleMethod(h2dScroller, getScrollPositionX, F64, 2, 2, "() @return The texture's position in x, in pictures.")
{
   // This is the position of the latest tick, not the interpolated one being drawn, and it can
   // pass 1 until the tick folds it.
   return object->getScrollPosition().x;
}

ConsoleMethod(h2dScroller, getScrollPositionY, F64, 2, 2, "() @return The texture's position in y, in pictures.")
{
   return object->getScrollPosition().y;
}

ConsoleMethod(h2dScroller, setRepeat, void, 3, 4,
              "(repeatX / repeatY) Sets the Repeat X/Y repetition in each direction.")
{
   h2dVector repeat;
   if (pairArgument(argc, argv, "setRepeat", repeat))
      object->setRepeat(repeat.x, repeat.y);
}

ConsoleMethod(h2dScroller, setScroll, void, 3, 4, "(offsetX / offsetY) Sets the Scroll speed.")
{
   h2dVector speed;
   if (pairArgument(argc, argv, "setScroll", speed))
      object->setScroll(speed.x, speed.y);
}

ConsoleMethod(h2dScroller, setScrollPolar, void, 4, 4, "(angle, scrollSpeed) Sets Auto-Pan Polarwise.")
{
   // Whole turns are taken off while still in degrees, so 450 becomes 90 before the conversion to
   // radians.
   const F32 angle = mDegToRad(mFmodF(strToFloat(argv[2]), 360.0f));
   const F32 speed = strToFloat(argv[3]);
   // Angle 0 gives (0, -speed) and 90 gives (speed, 0): the angle is measured from the negative y
   // axis towards positive x.
   object->setScroll(mSinF(angle) * speed, -mCosF(angle) * speed);
}

ConsoleMethod(h2dScroller, setScrollPosition, void, 3, 4, "(positionX / positionY) Sets the Scroll position X/Y.")
{
   h2dVector position;
   if (pairArgument(argc, argv, "setScrollPosition", position))
      object->setScrollPosition(position.x, position.y);
}

ConsoleMethod(h2dScroller, setSourceRect, void, 6, 6,
              "(S32 x, S32 y, S32 w, S32 h) Set the source rect for the object")
{
   // A width or height of zero or less turns the source rectangle off, and the whole frame is
   // drawn again.
   object->setSourceRect(RectI(strToInt(argv[2]), strToInt(argv[3]), strToInt(argv[4]), strToInt(argv[5])));
}
