// GuiScrollCtrl: a window onto one larger child control. The first child is the content: the
// control measures it, decides which scroll bars show, moves its children to scroll, clips their
// drawing to the visible area, and draws the bars from the cells of its profile's bitmap array.
// Controls inside it call ensureRectVisible, scrollToPosition, scrollByDelta and scrollStep.
#pragma once

#include "dgl/textureHandle.h"
#include "gui/core/guiControl.h"

class GuiScrollCtrl : public GuiControl
{
public:
   bool drawsOnlyThroughDgl() const override { return true; }
   DECLARE_CONSOLE_CLASS(GuiScrollCtrl, GuiControl);

   // The parts of the bars.
   enum Region : S32
   {
      RegionUpArrow = 0,
      RegionDownArrow = 1,
      RegionLeftArrow = 2,
      RegionRightArrow = 3,
      RegionPageUp = 4,
      RegionPageDown = 5,
      RegionPageLeft = 6,
      RegionPageRight = 7,
      RegionVThumb = 8,
      RegionHThumb = 9,
      RegionNone = 10,
   };

   // When a bar is shown.
   enum BarBehavior : S32
   {
      ScrollBarAlwaysOn = 0,
      ScrollBarAlwaysOff = 1,
      ScrollBarDynamic = 2,
   };

   // The bitmap array holds the bar pieces in groups of three states, then the corner cell.
   static constexpr S32 BitmapCellCount = 37;
   // How far (pixels) the cursor may leave a track while dragging its thumb.
   static constexpr S32 DragTolerance = 130;
   // The wait before the first automatic repeat, and the repeat intervals of arrows and pages.
   static constexpr U32 FirstRepeatDelay = 500;
   static constexpr U32 ArrowRepeatInterval = 20;
   static constexpr U32 PageRepeatInterval = 200;

   GuiScrollCtrl();
   ~GuiScrollCtrl() override;

   [[gnu::cold]] static void declareFields();

   // ---- GuiControl overrides ----------------------------------------------------------------
   void addObject(SimObject* object) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void preRender() override;
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   bool onMouseWheelUp(const GuiEventRecord& event) override;
   bool onMouseWheelDown(const GuiEventRecord& event) override;
   bool onKeyDown(const GuiEventRecord& event) override;

   // ---- Own virtual operations --------------------------------------------------------------
   // False when there are no children; else the first child's extent and position are taken.
   virtual bool measureContent();
   virtual void layoutBarRects();
   virtual void drawVerticalBar(const Point2I& offset);
   virtual void drawHorizontalBar(const Point2I& offset);
   virtual void drawBarCorner(const Point2I& offset);

   // ---- Scrolling ---------------------------------------------------------------------------
   // Recomputes the content area, which bars show, the child's clamped position, the bar
   // rectangles and the thumbs.
   void updateLayout();
   void updateThumbs();
   // The bar part under a point in control coordinates.
   Region regionAt(const Point2I& point) const;
   // Scrolls to an absolute scroll position, clamped to the child.
   void scrollToPosition(S32 x, S32 y);
   void scrollByDelta(S32 dx, S32 dy);
   // One arrow or page step for a region.
   void scrollStep(Region region);
   // Scrolls by the least amount that shows the rectangle of the child (child coordinates).
   void ensureRectVisible(S32 x, S32 y, S32 w, S32 h);
   // Whether the view shows the end of its content.
   bool isAtBottom() const;

   // ---- State for the views inside and for tests ---------------------------------------------
   const Point2I& getScrollPosition() const { return mScrollPos; }
   const Point2I& getContentPos() const { return mContentPos; }
   const Point2I& getContentExtent() const { return mContentExt; }
   bool hasHBar() const { return mHasHBar; }
   bool hasVBar() const { return mHasVBar; }
   bool isHBarEnabled() const { return mHBarEnabled; }
   bool isVBarEnabled() const { return mVBarEnabled; }
   S32 getBarThickness() const { return mBarThickness; }
   const Point2I& getChildMargin() const { return mChildMargin; }
   S32 getVThumbPos() const { return mVThumbPos; }
   S32 getVThumbSize() const { return mVThumbSize; }
   S32 getHThumbPos() const { return mHThumbPos; }
   S32 getHThumbSize() const { return mHThumbSize; }
   const RectI& getVTrackRect() const { return mVTrackRect; }
   const RectI& getHTrackRect() const { return mHTrackRect; }
   const RectI& getUpArrowRect() const { return mUpArrowRect; }
   const RectI& getDownArrowRect() const { return mDownArrowRect; }

protected:
   // Whether the profile's bitmap array holds every bar piece.
   bool hasBarCells() const;
   // The state cell of a group: normal, highlighted while the region is pressed, or disabled.
   S32 stateCell(S32 group, Region region, bool enabled) const;
   // One bar along an axis (vertical when true), drawn from cells or as flat boxes.
   void drawBar(const Point2I& offset, bool vertical);
   // Follows the cursor with the thumb of the region (RegionVThumb or RegionHThumb).
   void dragThumb(Region thumb, const Point2I& cursor);
   // The wheel step shared by both directions; false when the event was not taken.
   bool wheelStep(const GuiEventRecord& event, bool up);

   const Vector<RectI>* mBitmapCells = nullptr;
   TextureHandle mTextureHandle;
   Point2I mChildMargin = Point2I(0, 0);
   S32 mBarThickness = 16;
   S32 mArrowLength = 16;
   S32 mDragTolerance = DragTolerance;
   bool mHBarEnabled = false;
   bool mVBarEnabled = false;
   bool mHasHBar = false;
   bool mHasVBar = false;
   Point2I mContentPos = Point2I(0, 0);
   Point2I mContentExt = Point2I(0, 0);
   Point2I mChildPos = Point2I(0, 0);
   Point2I mChildExt = Point2I(0, 0);
   Point2I mScrollPos = Point2I(0, 0);
   Point2I mScrollAnchor = Point2I(0, 0);
   S32 mThumbGrabOffset = 0;
   U32 mRepeatTime = 0;
   S32 mHThumbSize = 0;
   S32 mHThumbPos = 0;
   S32 mVThumbSize = 0;
   S32 mVThumbPos = 0;
   S32 mMinThumbSize = 16;
   RectI mUpArrowRect;
   RectI mDownArrowRect;
   RectI mLeftArrowRect;
   RectI mRightArrowRect;
   RectI mHTrackRect;
   RectI mVTrackRect;
   bool mPressed = false;
   Region mActiveRegion = RegionNone;
   S32 mHScrollBar = ScrollBarAlwaysOn;
   S32 mVScrollBar = ScrollBarAlwaysOn;
   bool mConstantThumbHeight = false;
   bool mWillFirstRespond = true;
};
