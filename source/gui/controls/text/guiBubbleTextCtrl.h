// GuiBubbleTextCtrl: a label that, when clicked, opens a bubble showing its text as marked-up
// text in a pop-up at the mouse; the next press closes the bubble again.
#pragma once

#include "gui/controls/text/guiMLTextCtrl.h"
#include "gui/controls/text/guiTextCtrl.h"
#include "sim/simObject.h"

class GuiBubbleTextCtrl : public GuiTextCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiBubbleTextCtrl, GuiTextCtrl);

   // Size of the bubble's pop-up.
   static constexpr S32 PopupWidth = 300;
   static constexpr S32 PopupHeight = 55;

   ~GuiBubbleTextCtrl() override;
   void onMouseDown(const GuiEventRecord& event) override;

   bool isBubbleOpen() const { return mInAction; }
   GuiControl* getPopup() const { return mPopup; }
   GuiMLTextCtrl* getBubbleText() const { return mMLText; }

private:
   void popBubble();

   bool mInAction = false;
   // Cleared by the object model when something else deletes the bubble's controls first.
   SimObjectPtr<GuiControl> mDlg;
   SimObjectPtr<GuiControl> mPopup;
   SimObjectPtr<GuiMLTextCtrl> mMLText;
};
