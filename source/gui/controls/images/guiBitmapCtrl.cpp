// GuiBitmapCtrl and GuiFadeinBitmapCtrl: loading, stretching and tiling the bitmap, and the
// splash's fade timed by the real clock.
#include "gui/controls/images/guiBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/controls/images/guiControlTexture.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

// The texture lives only while the control is awake: onWake loads it from the stored name and
// onSleep releases it, while the name remains. onRender stretches it over the control or repeats
// it from mStartPoint. The fading control builds on this by noting the clock on waking, drawing
// the bitmap through its parent class and laying a black rectangle over it whose alpha depends on
// the time passed.
IMPLEMENT_CONSOLE_CLASS(GuiBitmapCtrl);
IMPLEMENT_CONSOLE_CLASS(GuiFadeinBitmapCtrl);

namespace
{
// The start point's range on each axis.
constexpr S32 StartPointRange = 256;

// The remainder of a negative number is negative in C++, hence the second step: -10 gives -10,
// then 246, while 300 gives 44.
S32 wrapStart(S32 value)
{
   return ((value % StartPointRange) + StartPointRange) % StartPointRange;
}
} // namespace

GuiBitmapCtrl::GuiBitmapCtrl()
{
   mBitmapName = StringTable::insert("");
}

void GuiBitmapCtrl::declareFields()
{
   Parent::declareFields();
   addProtectedField("bitmap", TypeFilename, FieldOffset(mBitmapName, GuiBitmapCtrl), setBitmapField,
                     defaultProtectedGetFn);
   addField("wrap", TypeBool, FieldOffset(mWrap, GuiBitmapCtrl));
}

bool GuiBitmapCtrl::setBitmapField(ConsoleObject* object, const char* data)
{
   static_cast<GuiBitmapCtrl*>(object)->setBitmap(data);
   // setBitmap has stored the interned name.
   return false;
}

void GuiBitmapCtrl::setBitmap(const char* name, bool resize)
{
   mBitmapName = StringTable::insert(name);
   loadControlTexture(mTextureHandle, mBitmapName);
   if (resize && !mTextureHandle.isNull())
   {
      mBounds.extent.set(S32(mTextureHandle.getWidth()), S32(mTextureHandle.getHeight()));
      // The old and new extents passed are the same, so the sizing rule is applied without any
      // change in the parent's size.
      if (GuiControl* parent = getParent())
         onParentResized(parent->getExtent(), parent->getExtent());
   }
   markDirty();
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
   // With a bitmap 100 wide, an x of 220 becomes 270 and is then wrapped to 14. Without a texture
   // the values are only wrapped.
   if (!mTextureHandle.isNull())
   {
      x += S32(mTextureHandle.getWidth()) / 2;
      y += S32(mTextureHandle.getHeight()) / 2;
   }
   mStartPoint.set(wrapStart(x), wrapStart(y));
}

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // Loads again what onSleep released; resize is left false, so waking does not change the
   // extent.
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapCtrl::onSleep()
{
   mTextureHandle.release();
   Parent::onSleep();
}

void GuiBitmapCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   if (!mWrap)
      sizeEmptyExtentToTexture(mBounds.extent, mTextureHandle);
}

void GuiBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   if (!mTextureHandle.isNull())
   {
      dgl::clearBitmapModulation();
      if (!mWrap)
         dgl::drawBitmapStretch(mTextureHandle, bounds);
      else
      {
         const S32 width = S32(mTextureHandle.getWidth());
         const S32 height = S32(mTextureHandle.getHeight());
         // The start point can exceed the bitmap's size, so it is reduced to an offset within one
         // tile: 250 with a width of 100 gives 50, and the first column begins 50 pixels left of
         // the control.
         const Point2I start(mStartPoint.x % width, mStartPoint.y % height);
         // The extra tile makes up for that shift. A control 250 wide with tiles of 100 gives 3.5,
         // so four columns are drawn, and with a shift of 50 they reach 350.
         const F32 rows = F32(mBounds.extent.y) / F32(height) + 1;
         const F32 columns = F32(mBounds.extent.x) / F32(width) + 1;
         for (S32 row = 0; F32(row) < rows; row++)
            for (S32 column = 0; F32(column) < columns; column++)
               dgl::drawBitmapStretch(mTextureHandle, RectI(offset.x + column * width - start.x,
                                                            offset.y + row * height - start.y, width, height));
      }
   }
   // A control without a texture is outlined even when its profile asks for no border.
   if (mProfile && (mProfile->mBorder || mTextureHandle.isNull()))
      dgl::drawRect(bounds, mProfile->mBorderColor);
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 3, "(string pathName) Shows the bitmap of that name.")
{
   object->setBitmap(argv[2]);
}

ConsoleMethod(GuiBitmapCtrl, setValue, void, 4, 4, "(int xAxis, int yAxis) Moves the tiling start point.")
{
   object->setValue(strToInt(argv[2]), strToInt(argv[3]));
}

// ---- The fading splash ---------------------------------------------------------------------

void GuiFadeinBitmapCtrl::declareFields()
{
   Parent::declareFields();
   addField("fadeinTime", TypeS32, FieldOffset(mFadeinTime, GuiFadeinBitmapCtrl));
   addField("waitTime", TypeS32, FieldOffset(mWaitTime, GuiFadeinBitmapCtrl));
   addField("fadeoutTime", TypeS32, FieldOffset(mFadeoutTime, GuiFadeinBitmapCtrl));
}

bool GuiFadeinBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Each wake starts the fade from the beginning.
   mStartTime = Platform::getRealMilliseconds();
   mDone = false;
   return true;
}

void GuiFadeinBitmapCtrl::preRender()
{
   // Redrawn every frame while the fade runs its course.
   markDirty();
}

// The times are checked in order, and a phase of length zero is never entered, so neither division
// is by zero. With the default times, 250 ms gives 255 - 63.75, cut to 191, and 3250 ms gives 250
// * 255 / 1000, cut to 63.
U8 GuiFadeinBitmapCtrl::overlayAlpha(S64 elapsed) const
{
   if (elapsed < mFadeinTime)
      return U8(255 - F32(elapsed) / F32(mFadeinTime) * 255);
   if (elapsed < S64(mFadeinTime) + mWaitTime)
      return 0;
   if (elapsed < S64(mFadeinTime) + mWaitTime + mFadeoutTime)
      return U8((elapsed - mWaitTime - mFadeinTime) * 255 / mFadeoutTime);
   return mFadeoutTime == 0 ? 0 : 255;
}

void GuiFadeinBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   // The unsigned 32-bit difference stays right when the counter wraps: a start of 4294967290 and
   // a present time of 10 give 16.
   const S64 elapsed = S64(U32(Platform::getRealMilliseconds() - mStartTime));
   if (elapsed >= S64(mFadeinTime) + mWaitTime + mFadeoutTime)
      mDone = true;
   // Drawn after the parent class has rendered, so the black covers the children as well as the
   // bitmap.
   dgl::drawRectFillPoints(offset, offset + mBounds.extent, ColorI(0, 0, 0, overlayAlpha(elapsed)));
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiEventRecord&)
{
   Con::executef(this, 1, "click");
}

// Whichever key it is, it counts as a click and is reported as handled.
bool GuiFadeinBitmapCtrl::onKeyDown(const GuiEventRecord&)
{
   Con::executef(this, 1, "click");
   return true;
}
