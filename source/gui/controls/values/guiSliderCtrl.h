// GuiSliderCtrl: a float picked in a range by dragging a thumb along a horizontal or vertical
// track with tick marks, snapping to the ticks unless shift is held, optionally printing its
// value, drawn with lines or from the profile's bitmap array.
#pragma once

#include "gui/core/guiControl.h"

class GuiSliderCtrl : public GuiControl
{
public:
   GUI_DRAWS_ONLY_ITS_STATE(GuiSliderCtrl)
   DECLARE_CONSOLE_CLASS(GuiSliderCtrl, GuiControl);

   // The thumb's size along and across a horizontal track, and the track's inset from the
   // control's left edge and how much shorter than the control it is.
   static constexpr S32 ThumbLength = 8;
   static constexpr S32 ThumbBreadth = 20;
   static constexpr S32 TrackInset = 5;
   static constexpr S32 TrackShortening = 10;

   GuiSliderCtrl();
   [[gnu::cold]] static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   // Reads a float and applies it without snapping; the AltCommand runs.
   void setValue(const char* value) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;

   // Snaps to the nearest tick when asked (and there are more than one), clamps to the range,
   // places the thumb, writes the console variable and, unless silent, runs the AltCommand.
   void setValue(F32 value, bool snap, bool silent);

   F32 getSliderValue() const { return mValue; }
   const Point2F& getRange() const { return mRange; }
   // The thumb, relative to the track's origin (TrackInset pixels in from the left edge).
   const RectI& getThumb() const { return mThumb; }
   bool isDisplayingValue() const { return mDisplayValue; }
   bool isVertical() const { return getExtent().x < getExtent().y; }

private:
   // The value under a point in local coordinates, before snapping and clamping.
   F32 valueAt(const Point2I& localPoint) const;
   void placeThumb();
   void renderBitmaps(const Point2I& offset, S32 trackLeft);
   void renderLines(const Point2I& offset, S32 trackLeft);
   void renderValueText(const Point2I& offset, S32 trackLeft);

   Point2F mRange = Point2F(0.0f, 1.0f);
   S32 mTicks = 10;
   F32 mValue = 0.5f;
   RectI mThumb;
   bool mDisplayValue = false;
   bool mDepressed = false;
   bool mMouseOver = false;
   bool mUsingBitmaps = false;
};
