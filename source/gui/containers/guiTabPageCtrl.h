// GuiTabPageCtrl: one page of a tab book; its text is the tab's label, it holds the page's
// controls, never draws its own text, and keeps Tab focus inside itself.
#pragma once

#include "gui/controls/text/guiTextCtrl.h"

class GuiTabPageCtrl : public GuiTextCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiTabPageCtrl, GuiTextCtrl);

   GuiTabPageCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEventRecord& event) override;
   // A press in the GUI editor selects the page alone; the editor goes on handling it.
   bool editorMouseDown(const GuiEventRecord& event, Point2I offset) override;
   GuiControl* prevFocusable(GuiControl* current, bool firstCall = true) override;
   GuiControl* nextFocusable(GuiControl* current, bool firstCall = true) override;
   // Also marks the parent dirty, so that a book measures its tabs again.
   void setText(const char* text) override;
};
