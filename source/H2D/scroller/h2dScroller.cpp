// The scroller's state: its image map, repeats, speeds, scroll position and source rectangle with
// their persistent fields, the texture area they give, and the tick that moves the picture on and
// folds it back by whole pictures without breaking the interpolation between two ticks.
#include "H2D/scroller/h2dScroller.h"

#include "H2D/base/h2dArguments.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dSceneObjectDatablock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "core/stringTable.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

#include <algorithm>
#include <utility>

// Holds the scroll position in pictures, not world units, and feeds it to the drawing. Fields,
// script methods and stream loading go through the same setters, and those for speed and position
// bring the previous, tick and render positions together so that a change does not show as a
// slide. integrateObject then adds one step per call and keeps the two latest tick positions,
// which interpolateTick blends into the render position that renderObject draws with. The texture
// area is cached apart from this, and is recomputed when the image map or source rectangle is set
// and again in onAdd.
IMPLEMENT_CONSOLE_CLASS(h2dScroller);

namespace
{
// The part of a position past its whole pictures, keeping its sign.
F32 wrapped(F32 position)
{
   // 2.75 gives 0.75 and -1.25 gives -0.25, so a stored position lies between -1 and 1 and is
   // negative after backward scrolling.
   return mFmodF(position, 1.0f);
}

h2dScroller& self(ConsoleObject* object)
{
   // The cast checks nothing; it relies on the field setters being registered for this class
   // alone.
   return *static_cast<h2dScroller*>(object);
}
} // namespace

h2dScroller::h2dScroller()
{
   if (h2dSceneObjectDatablock* defaults = h2dSceneObjectDatablock::getDefault())
   {
      const std::pair<const char*, const char*> values[] = {
         {"repeatX", "1"}, {"repeatY", "1"},         {"scrollX", "0"},
         {"scrollY", "0"}, {"scrollPositionY", "0"}, {"scrollPositionX", "0"},
      };
      for (const auto& [field, value] : values)
         defaults->setDataField(StringTable::insert(field), nullptr, value);
   }
}

void h2dScroller::declareFields()
{
   addProtectedField("imageMap", TypeString, FieldOffset(mImageMapName, h2dScroller), &setImageMapField, nullptr);
   addProtectedField("repeatX", TypeF32, FieldOffset(mRepeatX, h2dScroller), &setRepeatXField, nullptr);
   addProtectedField("repeatY", TypeF32, FieldOffset(mRepeatY, h2dScroller), &setRepeatYField, nullptr);
   addProtectedField("scrollX", TypeF32, FieldOffset(mScrollX, h2dScroller), &setScrollXField, nullptr);
   addProtectedField("scrollY", TypeF32, FieldOffset(mScrollY, h2dScroller), &setScrollYField, nullptr);
   addProtectedField("scrollPositionX", TypeF32, FieldOffset(mScrollPosition.x, h2dScroller),
                     &setScrollPositionXField, nullptr);
   addProtectedField("scrollPositionY", TypeF32, FieldOffset(mScrollPosition.y, h2dScroller),
                     &setScrollPositionYField, nullptr);
   // Stored as it is: the texture area follows only at the next setSourceRect or setImageMap.
   addField("useSourceRect", TypeBool, FieldOffset(mUseSourceRect, h2dScroller));
   addProtectedField("sourceRect", TypeRectI, FieldOffset(mSourceRect, h2dScroller), &setSourceRectField, nullptr);
   Parent::declareFields();
}

// The setter has stored the value itself, or refused it, by the time false is returned; false
// tells the console not to write the raw text into the member, which would bypass the checks. The
// other field setters here follow the same rule.
bool h2dScroller::setImageMapField(ConsoleObject* object, const char* data)
{
   self(object).setImageMap(data);
   return false;
}

// setRepeat takes both axes, so the stored value of the other one is passed back unchanged.
bool h2dScroller::setRepeatXField(ConsoleObject* object, const char* data)
{
   self(object).setRepeat(strToFloat(data), self(object).mRepeatY);
   return false;
}

bool h2dScroller::setRepeatYField(ConsoleObject* object, const char* data)
{
   self(object).setRepeat(self(object).mRepeatX, strToFloat(data));
   return false;
}

bool h2dScroller::setScrollXField(ConsoleObject* object, const char* data)
{
   self(object).setScroll(strToFloat(data), self(object).mScrollY);
   return false;
}

bool h2dScroller::setScrollYField(ConsoleObject* object, const char* data)
{
   self(object).setScroll(self(object).mScrollX, strToFloat(data));
   return false;
}

// The position fields set what they read back, the stored position in pictures: an object
// written as script and read again keeps its position, although its size comes later among its
// fields. The script methods take world distances.
bool h2dScroller::setScrollPositionXField(ConsoleObject* object, const char* data)
{
   h2dScroller& scroller = self(object);
   scroller.storeScrollPosition(Point2F(strToFloat(data), scroller.mScrollPosition.y));
   return false;
}

bool h2dScroller::setScrollPositionYField(ConsoleObject* object, const char* data)
{
   h2dScroller& scroller = self(object);
   scroller.storeScrollPosition(Point2F(scroller.mScrollPosition.x, strToFloat(data)));
   return false;
}

bool h2dScroller::setSourceRectField(ConsoleObject* object, const char* data)
{
   S32 rect[4];
   h2dParseRectI(data, 0, rect);
   self(object).setSourceRect(RectI(rect[0], rect[1], rect[2], rect[3]));
   return false;
}

h2dImageMapDatablock* h2dScroller::getValidImageMap() const
{
   return mImageMap.getValidImageMap();
}

const char* h2dScroller::getImageMapName() const
{
   const h2dImageMapDatablock* imageMap = getValidImageMap();
   return imageMap ? imageMap->getName() : nullptr;
}

bool h2dScroller::setImageMap(const char* name)
{
   const StringTableEntry interned = StringTable::insert(name ? name : "");
   h2dImageMapDatablock* imageMap = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(interned));
   // Both checks come before any member changes, so a refused name leaves the held map, its name
   // and the texture area as they were. An object of another class has already become null in the
   // cast.
   if (!h2dIsDatablockValid(imageMap))
   {
      Con::warnf("h2dScroller::setImageMap() - Invalid h2dImageMapDatablock datablock (%s)", interned);
      return false;
   }
   if (imageMap->getImageMode() != h2dImageMapDatablock::FULL)
   {
      Con::warnf("h2dScroller::setImageMap() - h2dImageMapDatablock datablock *must* be in FULL mode! (%s)", interned);
      return false;
   }
   mImageMap = imageMap;
   mImageMapName = interned;
   updateTextureArea();
   return true;
}

void h2dScroller::setRepeat(F32 repeatX, F32 repeatY)
{
   if (repeatX <= 0.0f || repeatY <= 0.0f)
      Con::warnf("h2dScroller::setRepeat() - Repeats must be greater than zero!");
   // Each axis is raised on its own: (0, 3) warns and stores 0.0001 and 3. A positive value below
   // 0.0001 is raised without a warning.
   mRepeatX = mMaxF(repeatX, 0.0001f);
   mRepeatY = mMaxF(repeatY, 0.0001f);
}

void h2dScroller::setScroll(F32 scrollX, F32 scrollY)
{
   mScrollX = scrollX;
   mScrollY = scrollY;
   resetInterpolation();
}

void h2dScroller::setScrollPosition(F32 positionX, F32 positionY)
{
   const h2dVector& size = getPhysics().getSize();
   // One picture covers size / repeat world units. With a width of 100 and a repeat of 2 it is 50
   // wide, so a distance of 75 is 1.5 pictures and is stored as 0.5.
   storeScrollPosition(Point2F(mRepeatX / size.x * positionX, mRepeatY / size.y * positionY));
}

void h2dScroller::setScrollPositionAxis(U32 axis, F32 position)
{
   const h2dVector& size = getPhysics().getSize();
   Point2F pictures = mScrollPosition;
   if (axis == 0)
      pictures.x = mRepeatX / size.x * position;
   else
      pictures.y = mRepeatY / size.y * position;
   // The untouched axis is folded along with the new one. Ticks can leave it past a whole picture,
   // and dropping that whole picture shows the same part.
   storeScrollPosition(pictures);
}

void h2dScroller::storeScrollPosition(const Point2F& pictures)
{
   mScrollPosition = Point2F(wrapped(pictures.x), wrapped(pictures.y));
   resetInterpolation();
}

void h2dScroller::setSourceRect(const RectI& rect)
{
   // A rectangle without area only turns the flag off; the last usable rectangle stays in
   // mSourceRect.
   mUseSourceRect = rect.extent.x > 0 && rect.extent.y > 0;
   if (mUseSourceRect)
      mSourceRect = rect;
   updateTextureArea();
}

void h2dScroller::resetInterpolation()
{
   mPreviousPosition = mTickPosition = mRenderPosition = mScrollPosition;
}

void h2dScroller::updateTextureArea()
{
   // Cleared first, so that each early return below leaves an empty area instead of the
   // coordinates of an earlier picture.
   std::fill(mTextureArea, mTextureArea + 4, 0.0f);
   const h2dImageMapDatablock* imageMap = getValidImageMap();
   if (!mUseSourceRect)
   {
      if (!imageMap)
         return;
      const h2dOutputFrame& frame = imageMap->getFrameTexCoords(0);
      mTextureArea[0] = frame.texLeft;
      mTextureArea[1] = frame.texTop;
      mTextureArea[2] = frame.texRight;
      mTextureArea[3] = frame.texBottom;
      return;
   }
   // setSourceRect cannot lead here, but the useSourceRect field can: it may be set to true while
   // the rectangle is still 0 0 0 0.
   if (mSourceRect.extent.x < 1 || mSourceRect.extent.y < 1)
   {
      Con::warnf("h2dScroller :: Invalid Source Rect (%s) Ignoring (no rendering will happen!)",
                 mImageMapName ? mImageMapName : "");
      return;
   }
   if (!imageMap)
      return;
   const F32 width = F32(imageMap->getSourceWidth());
   const F32 height = F32(imageMap->getSourceHeight());
   // Pixels become fractions of the source image. In a 256 by 128 image the rectangle 64 32 128 64
   // gives 0.25, 0.25, 0.75, 0.75.
   mTextureArea[0] = F32(mSourceRect.point.x) / width;
   mTextureArea[1] = F32(mSourceRect.point.y) / height;
   mTextureArea[2] = mTextureArea[0] + F32(mSourceRect.extent.x) / width;
   mTextureArea[3] = mTextureArea[1] + F32(mSourceRect.extent.y) / height;
}

bool h2dScroller::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // useSourceRect may have been stored since the last update, so the area is worked out again
   // from the fields as they now stand.
   updateTextureArea();
   resetInterpolation();
   return true;
}

void h2dScroller::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   h2dScroller* destination = dynamic_cast<h2dScroller*>(object);
   if (!destination)
      return;
   // Without a usable image map here, the destination keeps the one it has.
   if (const char* name = getImageMapName())
      destination->setImageMap(name);
   destination->setRepeat(mRepeatX, mRepeatY);
   destination->setScroll(mScrollX, mScrollY);
   // Already in pictures: taken as it is, so that the copy shows the same part of the picture.
   destination->storeScrollPosition(mScrollPosition);
}

// Positions are allowed to run past a whole picture for a while, because folding only the newer
// one would make the interpolation run backwards across the picture.
void h2dScroller::wrapAxis(F32 step, F32& position, F32& previous, F32& tick)
{
   const F32 previousPart = wrapped(previous);
   const F32 tickPart = wrapped(tick);
   // Scrolling forward from 0.8 to 1.1 the parts are 0.8 and 0.1, out of order, so nothing is
   // folded. The next tick, 1.1 to 1.4, has parts 0.1 and 0.4 in order, and all three values drop
   // by one picture. Backward scrolling mirrors this, and a step of zero changes nothing.
   if ((step > 0.0f && previousPart < tickPart) || (step <= 0.0f && previousPart > tickPart))
   {
      position = tick = tickPart;
      previous = previousPart;
   }
}

void h2dScroller::integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (!getValidImageMap())
      return;
   const h2dVector& size = getPhysics().getSize();
   // The world speed is turned into pictures: width 100, repeat 2, speed 10 and 0.032 seconds make
   // 0.0064 pictures.
   const F32 stepX = mRepeatX / size.x * mScrollX * elapsed;
   const F32 stepY = mRepeatY / size.y * mScrollY * elapsed;
   mScrollPosition.x += stepX;
   mScrollPosition.y += stepY;
   // The old tick position has to move to previous before it is overwritten, or both ends of the
   // interpolation would be equal.
   mPreviousPosition = mTickPosition;
   mTickPosition = mScrollPosition;
   // Taken before the fold, so it may differ from the folded previous position by a whole picture.
   // renderObject uses only the remainder, so this does not show.
   mRenderPosition = mPreviousPosition;
   wrapAxis(stepX, mScrollPosition.x, mPreviousPosition.x, mTickPosition.x);
   wrapAxis(stepY, mScrollPosition.y, mPreviousPosition.y, mTickPosition.y);
}

void h2dScroller::interpolateTick(F32 delta)
{
   Parent::interpolateTick(delta);
   // delta is the share of the tick still to go: 1 gives the previous position, 0 the tick
   // position, and 0.25 lies three quarters of the way to the tick.
   mRenderPosition.x = delta * mPreviousPosition.x + (1.0f - delta) * mTickPosition.x;
   mRenderPosition.y = delta * mPreviousPosition.y + (1.0f - delta) * mTickPosition.y;
}
