// GuiPopUpMenuCtrlEx: the pop-up selector with category rows (entries of id -1, drawn as
// headings that cannot be chosen, the other rows indented under them), an "onHotTrackItem"
// callback while the mouse moves over the open list, and a list that selects on the press.
#pragma once

#include "gui/controls/menus/guiPopUpCtrl.h"

class GuiPopUpMenuCtrlEx : public GuiPopUpMenuBase
{
public:
   DECLARE_CONSOLE_CLASS(GuiPopUpMenuCtrlEx, GuiTextCtrl);

   [[gnu::cold]] static void declareFields();
   void createPopUpControls() override;
   // Categories without a usable scheme take the profile's highlight colour.
   bool getFontColor(ColorI& color, S32 id, bool selected, bool mouseOver) const override;
   bool hasCategoryRows() const override { return true; }

   void addCategory(const char* text) { addEntry(text, -1, 0); }

private:
   bool mHotTrackCallback = false;
};

class GuiPopupTextListCtrlEx : public GuiPopupTextListCtrl
{
public:
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
};

class GuiPopUpBackgroundCtrlEx : public GuiPopUpBackgroundCtrl
{
};
