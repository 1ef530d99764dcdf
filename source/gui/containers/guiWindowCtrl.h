// GuiWindowCtrl: a movable, resizable frame with a title bar (its text), close, minimize and
// maximize buttons and a client area of child controls, drawn from 23 cells of its profile's
// bitmap array. Sibling windows behave as a desktop's: a press brings one to the front with its
// focus, control+Tab cycles through them, minimized ones line up along the parent's bottom,
// and Tab stays inside a window.
#pragma once

#include "dgl/textureHandle.h"
#include "gui/controls/text/guiTextCtrl.h"

class GuiWindowCtrl : public GuiTextCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiWindowCtrl, GuiTextCtrl);

   // The bitmap-array cells of the frame; 2, 5, 8 and 11 are not drawn.
   enum Cell : U32
   {
      CellClose = 0,
      CellClosePressed = 1,
      CellMaximize = 3,
      CellMaximizePressed = 4,
      CellRestore = 6,
      CellRestorePressed = 7,
      CellMinimize = 9,
      CellMinimizePressed = 10,
      CellTitleSelected = 12,   // left end, right end, middle
      CellTitleUnselected = 15, // left end, right end, middle
      CellLeftEdge = 18,
      CellRightEdge = 19,
      CellBottomLeft = 20,
      CellBottom = 21,
      CellBottomRight = 22,
      CellCount = 23,
   };

   // Slots of the row of minimized windows looked at among the parent's first children.
   static constexpr S32 MinimizeSlots = 32;

   GuiWindowCtrl();
   [[gnu::cold]] static void declareFields();

   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEventRecord& event) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   GuiControl* prevFocusable(GuiControl* current, bool firstCall = true) override;
   GuiControl* nextFocusable(GuiControl* current, bool firstCall = true) override;
   bool onKeyDown(const GuiEventRecord& event) override;

   // Places the close, minimize and maximize buttons by the profile's justify and textOffset.
   void layoutButtons();
   // Moves the window to the front of its siblings and gives the keyboard back to its focused
   // child.
   void selectWindow();
   // The window's slot in the row of minimized windows; true when it is minimized and visible.
   bool minimizedSlot(S32& index) const;

   bool isMinimized() const { return mMinimized; }
   bool isMaximized() const { return mMaximized; }
   S32 getTitleHeight() const { return mTitleHeight; }
   S32 getTabIndex() const { return mTabIndex; }
   const RectI& getCloseButtonRect() const { return mCloseButton; }
   const RectI& getMinimizeButtonRect() const { return mMinimizeButton; }
   const RectI& getMaximizeButtonRect() const { return mMaximizeButton; }

private:
   bool hasFrameCells() const;
   const RectI& cell(U32 index) const { return mBitmapCells[index]; }
   void renderFrame(const Point2I& offset, bool selected);
   void renderTitle(const Point2I& offset);
   void renderButtons(const Point2I& offset);
   // The cursor shape over the resize bands at a point in window coordinates.
   S32 bandCursorAt(const Point2I& local) const;
   void toggleMaximized();
   void toggleMinimized();
   // The lowest slot no minimized, visible sibling window holds.
   S32 freeMinimizeSlot() const;
   // Back to the saved bounds, kept inside the parent.
   void restore();

   bool mResizeWidth = true;
   bool mResizeHeight = true;
   bool mCanMove = true;
   bool mCanClose = true;
   bool mCanMinimize = true;
   bool mCanMaximize = true;
   bool mClosePressed = false;
   bool mMinimizePressed = false;
   bool mMaximizePressed = false;
   Point2I mMinSize = Point2I(50, 50);
   StringTableEntry mCloseCommand;
   S32 mTitleHeight = 20;
   S32 mRightBandWidth = 10;
   S32 mBottomBandHeight = 10;
   bool mMoving = false;
   bool mResizingWidth = false;
   bool mResizingHeight = false;
   bool mMinimized = false;
   bool mMaximized = false;
   Point2I mPressPoint;
   RectI mPressBounds;
   RectI mSavedBounds;
   RectI mCloseButton = RectI(80, 2, 16, 16);
   RectI mMinimizeButton = RectI(44, 2, 16, 16);
   RectI mMaximizeButton = RectI(62, 2, 16, 16);
   S32 mMinimizeIndex = -1;
   S32 mTabIndex = -1;
   const RectI* mBitmapCells = nullptr;
   TextureHandle mTextureHandle;
};
