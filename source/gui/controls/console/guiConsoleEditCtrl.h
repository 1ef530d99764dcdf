// GuiConsoleEditCtrl: the console's command line. Tab completes names through the console's
// completion, and Page Up and Page Down scroll the log view next to it (the first scroll control
// found among its siblings).
#pragma once

#include "gui/controls/text/guiTextEditCtrl.h"
#include "sim/simObject.h"

class GuiScrollCtrl;

class GuiConsoleEditCtrl : public GuiTextEditCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiConsoleEditCtrl, GuiTextEditCtrl);

   // Bytes of the line completion works on, terminator included.
   static constexpr U32 CompletionBytes = 1024;

   GuiConsoleEditCtrl();
   [[gnu::cold]] static void declareFields();

   bool onKeyDown(const GuiEventRecord& event) override;

   bool usesSiblingScroller() const { return mUseSiblingScroller; }

private:
   void completeName(bool shiftHeld);
   // The remembered scroll control, or the first one inside the control's group (remembered).
   GuiScrollCtrl* findSiblingScroller();

   bool mUseSiblingScroller = true;
   SimObjectPtr<GuiScrollCtrl> mSiblingScroller;
};
