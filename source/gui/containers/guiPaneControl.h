// GuiPaneControl: a captioned panel whose content (its first child) collapses to the caption
// bar when the bar is clicked, and comes back at its old height.
#pragma once

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiPaneControl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiPaneControl, GuiControl);

   GuiPaneControl();
   [[gnu::cold]] static void declareFields();

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;

   // Takes the caption from the language string whose id the named console variable holds;
   // the id, or -1 when the variable holds none.
   virtual S32 setCaptionID(const char* varName);
   // Takes the caption from the language string of that id.
   virtual void setCaptionID(S32 id);

   void setCollapsed(bool collapse);
   bool isCollapsed() const { return mCollapsed; }
   const char* getCaption() const { return mCaption; }
   bool isBarPressed() const { return mBarPressed; }

private:
   bool inBar(const GuiEventRecord& event) { return canvasToLocal(event.mousePoint).y < mBarSize.y; }
   GuiControl* firstChild() const { return empty() ? nullptr : static_cast<GuiControl*>(at(0)); }
   // The caption at the point in the bar's colour; how wide it was.
   S32 drawCaption(const Point2I& at);

   Resource<GFont> mFont;
   bool mCollapsable = true;
   bool mCollapsed = false;
   bool mBarBehindText = true;
   Point2I mExpandedExtent = Point2I(10, 10);
   StringTableEntry mCaption;
   StringTableEntry mCaptionID;
   Point2I mBarSize = Point2I(20, 20);
   bool mMouseOverBar = false;
   bool mBarPressed = false;
};
