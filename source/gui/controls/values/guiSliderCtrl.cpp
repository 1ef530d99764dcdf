// GuiSliderCtrl: the value with its snapping and thumb placement, the mouse, and the track,
// ticks, thumb and value text drawn with lines or bitmap cells.
#include "gui/controls/values/guiSliderCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "console/mathConsoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "gui/controls/buttons/guiButtonBaseCtrl.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"
#include "platform/event.h"
#include "platform/platformString.h"

// Keeps one float inside a range and turns pointer positions into that value and the value into a
// thumb rectangle. Console text, presses, drags and waking all end in the three-argument setValue,
// which snaps, clamps, places the thumb, writes the console variable and may run the AltCommand.
// Waking settles whether the value text and the bitmap cells are used, and rendering then only
// reads those flags and the stored thumb. The thumb is kept relative to the track's origin, so
// drawing adds the inset back.
IMPLEMENT_CONSOLE_CLASS(GuiSliderCtrl);

namespace
{
// A range whose ends are equal leaves no span to place a value in: it is refused and the
// slider keeps the range it has.
bool setRangeField(ConsoleObject*, const char* data)
{
   // The test needs both numbers to be read: "3 3" is refused, while "5 1" passes, because a
   // reversed range is supported by the code that uses it.
   F32 low = 0.0f, high = 0.0f;
   if (data && std::sscanf(data, "%g %g", &low, &high) == 2 && low == high)
   {
      Con::errorf("GuiSliderCtrl: range \"%s\" has equal ends; the range is unchanged.", data);
      return false;
   }
   return true;
}

// Bitmap cells: left end, middle, right end, thumb, thumb under the mouse.
enum SliderCell : S32
{
   // These values index the profile's mBitmapArrayRects. CellThumbOver has to stay the largest,
   // since onWake compares the cell count with it to decide whether bitmaps can be drawn.
   CellLeftEnd = 0,
   CellMiddle = 1,
   CellRightEnd = 2,
   CellThumb = 3,
   CellThumbOver = 4,
};
} // namespace

GuiSliderCtrl::GuiSliderCtrl()
{
   // The mouse handlers that change the value return at once on an inactive control, so the slider
   // starts active.
   mActive = true;
}

void GuiSliderCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Slider");
   // The range goes through setRangeField because placeThumb divides by the difference of its
   // ends.
   addProtectedField("range", TypePoint2F, FieldOffset(mRange, GuiSliderCtrl), setRangeField, defaultProtectedGetFn);
   addField("ticks", TypeS32, FieldOffset(mTicks, GuiSliderCtrl));
   // A plain field write stores the number without clamping it or moving the thumb; onWake passes
   // it through setValue to catch up.
   addField("value", TypeF32, FieldOffset(mValue, GuiSliderCtrl));
   endGroup("Slider");
}

void GuiSliderCtrl::setValue(const char* value)
{
   // A null string counts as 0 and is still clamped: with a range of 5 to 10 the slider ends at 5.
   setValue(value ? strToFloat(value) : 0.0f, false, false);
}

void GuiSliderCtrl::setValue(F32 value, bool snap, bool silent)
{
   const F32 low = mRange.x, high = mRange.y;
   // The ticks lie between the two ends, so there is one more gap than there are ticks. With a
   // range of 0 to 10 and 4 ticks the step is 2: 4.7 gives 2.35 + 0.5, truncated to 2, so 4, while
   // 5.3 gives 3.15, so 6. In a reversed range the step is negative and the same sum works.
   if (snap && mTicks > 1)
   {
      const F32 step = (high - low) / F32(mTicks + 1);
      value = low + step * std::trunc((value - low) / step + 0.5f);
   }
   // std::clamp needs its bounds in ascending order, hence the min and max for a reversed range.
   // The clamp comes before placeThumb, which reads mValue, and the AltCommand runs last so that
   // script sees the finished state.
   mValue = std::clamp(value, std::min(low, high), std::max(low, high));
   placeThumb();
   setFloatVariable(mValue);
   markDirty();
   if (!silent)
      runAltCommand();
}

void GuiSliderCtrl::placeThumb()
{
   const Point2I& extent = getExtent();
   // Horizontally the thumb's middle travels over the width less 9 pixels, measured from the
   // track's origin. At width 200 and fraction 0.5, usable is 191, pos is 95 and the thumb spans 8
   // pixels from 91.
   const S32 usable = extent.x - (TrackShortening + ThumbLength) / 2;
   const F32 fraction = (mValue - mRange.x) / (mRange.y - mRange.x);
   if (!isVertical())
   {
      const S32 pos = S32(fraction * F32(usable));
      // When the value is printed the thumb moves to the top edge, which leaves the space below it
      // for the text.
      const S32 centre = mDisplayValue ? ThumbBreadth / 2 : extent.y / 2;
      mThumb = RectI(pos - ThumbLength / 2, centre - ThumbBreadth / 2, ThumbLength, ThumbBreadth);
   }
   else
   {
      const S32 pos = S32(fraction * F32(extent.y));
      mThumb = RectI(usable / 2 - ThumbBreadth / 2, pos - ThumbLength / 2, ThumbBreadth, ThumbLength);
   }
}

bool GuiSliderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   const S32 fontHeight = mProfile && bool(mProfile->mFont) ? S32(mProfile->mFont->getHeight()) : 0;
   // The text needs a horizontal slider tall enough for the thumb and a line of text, less 4
   // pixels: with a font height of 14 that is at least 30. This must be known before setValue,
   // because placeThumb reads it.
   mDisplayValue = !isVertical() && getExtent().y >= fontHeight + ThumbBreadth - 4;
   // Silent, so waking the control does not run the AltCommand.
   setValue(mValue, false, true);
   mUsingBitmaps = mProfile && mProfile->buildBitmapArray() > CellThumbOver;
   return true;
}

F32 GuiSliderCtrl::valueAt(const Point2I& localPoint) const
{
   const Point2I& extent = getExtent();
   // A control no wider than its track's margins has no length to divide: its value is the
   // minimum.
   F32 fraction = 0.0f;
   if (isVertical())
      fraction = extent.y > 0 ? F32(localPoint.y) / F32(extent.y) : 0.0f;
   else if (extent.x > TrackShortening)
      fraction = F32(localPoint.x - TrackInset) / F32(extent.x - TrackShortening);
   // The result may lie outside the range when the point is beyond the track; setValue clamps it.
   return mRange.x + fraction * (mRange.y - mRange.x);
}

void GuiSliderCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   // The lock keeps the drags and the release coming here after the pointer leaves the control.
   lockMouse();
   setFirstResponder();
   mDepressed = true;
   const bool shift = (event.modifier & (SI_LSHIFT | SI_RSHIFT)) != 0;
   setValue(valueAt(canvasToLocal(event.mousePoint)), !shift, false);
}

void GuiSliderCtrl::onMouseDragged(const GuiEventRecord& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   // The pointer is turned into a value before the script callback runs, so a callback that
   // changes the range does not alter this reading, though setValue then snaps and clamps with the
   // new range.
   const F32 value = std::clamp(valueAt(canvasToLocal(event.mousePoint)), std::min(mRange.x, mRange.y),
                                std::max(mRange.x, mRange.y));
   callScriptIfDefined("onMouseDragged");
   const bool shift = (event.modifier & (SI_LSHIFT | SI_RSHIFT)) != 0;
   setValue(value, !shift, false);
}

void GuiSliderCtrl::onMouseUp(const GuiEventRecord&)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   mDepressed = false;
   unlockMouse();
   // The command runs once on release, whereas the AltCommand runs on the press and on each drag.
   runCommand();
}

void GuiSliderCtrl::onMouseEnter(const GuiEventRecord&)
{
   markDirty();
   // While this control holds the lock, coming back over it belongs to the same drag, so no hover
   // sound is played.
   if (isMouseLocked())
      mDepressed = true;
   else if (mActive && mProfile)
      playButtonSound(mProfile->mSoundButtonOver);
   mMouseOver = true;
}

void GuiSliderCtrl::onMouseLeave(const GuiEventRecord&)
{
   markDirty();
   if (isMouseLocked())
      mDepressed = false;
   mMouseOver = false;
}

void GuiSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const S32 trackLeft = offset.x + TrackInset;
   if (mUsingBitmaps)
      renderBitmaps(offset, trackLeft);
   else
      renderLines(offset, trackLeft);
   if (mDisplayValue)
      renderValueText(offset, trackLeft);
   renderChildren(offset, updateRect);
}

void GuiSliderCtrl::renderBitmaps(const Point2I& offset, S32 trackLeft)
{
   const Point2I& extent = getExtent();
   if (mTicks > 0)
   {
      const S32 middle = offset.y + extent.y / 2;
      const ColorI grey = ColorF(0.9f, 0.9f, 0.9f).toColorI();
      // Counting from 0 to mTicks + 1 draws a mark at both ends as well as the ticks between them.
      for (S32 i = 0; mTicks >= 0 && i <= mTicks + 1; i++)
      {
         const S32 x = trackLeft + 1 + S32(F32(extent.x - TrackShortening + 1) / F32(mTicks + 1) * F32(i));
         dgl::drawLine(x, middle + 5, x, middle + 12, ColorI(0, 0, 0));
         dgl::drawLine(x + 1, middle + 6, x + 1, middle + 14, grey);
      }
   }
   // The profile and the cell indexes are used unchecked here because onWake sets mUsingBitmaps
   // only for a profile with more than CellThumbOver cells.
   const Vector<RectI>& cells = mProfile->mBitmapArrayRects;
   const TextureEntry* texture = mProfile->mTextureHandle;
   const RectI& left = cells[CellLeftEnd];
   const RectI& right = cells[CellRightEnd];
   const RectI& middleCell = cells[CellMiddle];
   const S32 y = offset.y + extent.y / 4;
   dgl::clearBitmapModulation();
   dgl::drawBitmapSR(texture, Point2I(offset.x, y), left);
   dgl::drawBitmapSR(texture, Point2I(offset.x + extent.x - right.extent.x, y), right);
   // The source leaves out the cell's first and last columns, so they are not stretched along the
   // track; the destination fills the gap between the two end cells.
   const RectI middleSource(middleCell.point.x + 1, middleCell.point.y, middleCell.extent.x - 2, middleCell.extent.y);
   const RectI middleDest(offset.x + left.extent.x, y, extent.x - left.extent.x - right.extent.x, middleCell.extent.y);
   dgl::drawBitmapStretchSR(texture, middleDest, middleSource);
   dgl::drawBitmapSR(texture, Point2I(trackLeft + mThumb.point.x, offset.y + mThumb.point.y),
                     cells[mMouseOver ? CellThumbOver : CellThumb]);
}

void GuiSliderCtrl::renderLines(const Point2I& offset, S32 trackLeft)
{
   const Point2I& extent = getExtent();
   const ColorI black(0, 0, 0);
   if (!isVertical())
   {
      const S32 y = offset.y + (mDisplayValue ? ThumbBreadth / 2 : extent.y / 2);
      dgl::drawLine(trackLeft, y, trackLeft + extent.x - TrackShortening, y, black);
      // The mTicks >= 0 test keeps a count of -1 from dividing by zero. With 0 ticks the two end
      // marks are still drawn, unlike in renderBitmaps. At width 121 and 10 ticks the marks are 10
      // pixels apart.
      for (S32 i = 0; mTicks >= 0 && i <= mTicks + 1; i++)
      {
         const S32 x = trackLeft + S32(F32(extent.x - 11) / F32(mTicks + 1) * F32(i));
         dgl::drawLine(x, y - 5, x, y + 5, black);
      }
   }
   else
   {
      const S32 x = trackLeft + (extent.x - TrackShortening) / 2;
      dgl::drawLine(x, offset.y, x, offset.y + extent.y, black);
      for (S32 i = 0; mTicks >= 0 && i <= mTicks + 1; i++)
      {
         const S32 y = offset.y + S32(F32(extent.y - 1) / F32(mTicks + 1) * F32(i));
         dgl::drawLine(x - 5, y, x + 5, y, black);
      }
   }
   if (mProfile)
      drawRaisedBox(RectI(Point2I(trackLeft + mThumb.point.x, offset.y + mThumb.point.y), mThumb.extent), mProfile);
}

void GuiSliderCtrl::renderValueText(const Point2I& offset, S32 trackLeft)
{
   if (!mProfile || !bool(mProfile->mFont))
      return;
   char text[20];
   // Three significant digits keep the text short: 0.5 prints as "0.5" and 1234 as "1.23e+03".
   strFormat(text, sizeof(text), "%0.3g", F64(mValue));
   GFont* font = mProfile->mFont;
   const S32 textWidth = S32(font->getStrWidth(text));
   S32 left = trackLeft + mThumb.point.x + mThumb.extent.x / 2 - textWidth / 2;
   // The text is centred on the thumb, then held inside the control. The left edge is applied
   // last, so text wider than the control starts at that edge.
   left = std::max(offset.x, std::min(left, offset.x + getExtent().x - textWidth));
   dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
   dgl::drawText(font, Point2I(left, offset.y + mThumb.point.y + mThumb.extent.y - 2), text);
}

ConsoleMethod(GuiSliderCtrl, getValue, F64, 2, 2,
              "() Use the getValue method to get the current value of the slider.")
{
   return object->getSliderValue();
}
