// GuiFrameSetCtrl: divides its area into a grid of frames by column and row offsets and places
// its children into them, one per frame, row by row. The bands between frames can be dragged
// to resize neighbouring frames within each frame's minimum extent; scripts add and remove
// columns and rows and set offsets and per-frame properties. There is always at least one
// column and one row.
#pragma once

#include "core/vector.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiFrameSetCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiFrameSetCtrl, GuiControl);

   // When the dividers show and when they can be dragged.
   enum BorderState : S32
   {
      BorderAlwaysOn = 0,
      BorderAlwaysOff = 1,
      BorderDynamic = 2,
   };

   // What a divider press holds.
   enum DividerHit : S32
   {
      DividerColumn = 0,
      DividerRow = 1,
      DividerBoth = 2,
      DividerNone = 3,
   };

   // The properties of one child's frame.
   struct FrameInfo
   {
      S32 borderWidth = 4;
      ColorI borderColor;
      S32 borderEnable = BorderDynamic;
      S32 borderMovable = BorderDynamic;
      Point2I minExtent;
   };

   GuiFrameSetCtrl();
   [[gnu::cold]] static void declareFields();

   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEventRecord& event) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;

   // Places the children in the frames; balance first spreads the offsets evenly, else the
   // offsets are pulled in so that the last frames keep their minimum extents.
   void layoutFrames(bool balance);
   // Scales the offsets by the ratio of the new extent to the current one.
   void scaleOffsets(const Point2I& newExtent);
   // Finds the divider under a point (control coordinates) and holds it for a drag.
   DividerHit dividerAt(const Point2I& point);
   // The divider under a point, changing nothing.
   DividerHit probeDivider(const Point2I& point) const;
   // The frame of the child at that index; none for an index outside the children.
   FrameInfo* frameAt(S32 index);

   Vector<S32>& columnOffsets() { return mColumns; }
   Vector<S32>& rowOffsets() { return mRows; }
   DividerHit getHitRegion() const { return mHitRegion; }

private:
   // A grid position walked child by child, row by row.
   struct GridCell
   {
      U32 child;
      S32 column;
      S32 row;
   };
   // The children's grid positions inside the grid, in order (none beyond the last row or the
   // last frame record).
   Vector<GridCell> gridCells() const;
   DividerHit findDivider(const Point2I& point, S32& column, S32& row) const;
   // Applies the frames that cannot move to the held divider; false when the drag is blocked.
   bool allowDrag();
   // The range a held divider of that axis may move in, from its neighbours' minimum extents.
   void dividerRange(bool columnAxis, S32& low, S32& high) const;
   void endDrag();
   void pullInForMinimums(Vector<S32>& offsets, bool columnAxis) const;

   Vector<S32> mColumns;
   Vector<S32> mRows;
   S32 mBorderWidth = 4;
   ColorI mBorderColor = ColorI(128, 128, 128);
   S32 mBorderEnable = BorderDynamic;
   S32 mBorderMovable = BorderDynamic;
   Vector<FrameInfo> mFrames;
   bool mAutoBalance = false;
   S32 mFudgeFactor = 0;
   DividerHit mHitRegion = DividerNone;
   Point2I mGrabOffset;
   S32 mHitColumn = -1;
   S32 mHitRow = -1;
};
