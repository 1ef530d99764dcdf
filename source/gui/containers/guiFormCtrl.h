// GuiFormCtrl: a captioned panel holding one content control, with an optional menu bar in its
// caption bar, a caption shortened with "..." when it does not fit, and optional dragging by the
// caption bar.
#pragma once

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiFormCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiFormCtrl, GuiControl);

   // The longest caption prefix the short caption keeps, in bytes.
   static constexpr U32 MaxShortCaptionBytes = 252;

   GuiFormCtrl();
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;
   void addObject(SimObject* object) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;

   void setCaption(const char* caption);
   // The caption as drawn: the short one while the full one does not fit.
   const char* shownCaption() const { return mUseSmallCaption ? mSmallCaption : mCaption; }
   GuiControl* getMenuBar() const { return mMenuBar; }
   const Point2I& getBarSize() const { return mBarSize; }
   bool isMouseOverBar() const { return mMouseOverBar; }

private:
   // Picks the short caption when the caption is wider than the room in the caption bar.
   void fitCaption();

   Resource<GFont> mFont;
   StringTableEntry mCaption;
   bool mMovable = false;
   bool mUseSmallCaption = false;
   StringTableEntry mSmallCaption;
   StringTableEntry mContentLibrary;
   StringTableEntry mContent;
   Point2I mBarSize = Point2I(20, 20);
   bool mHasMenu = false;
   SimObjectPtr<GuiControl> mMenuBar;
   bool mMoving = false;
   Point2I mPressPoint;
   RectI mPressBounds;
   bool mMouseOverBar = false;
};
