// GuiMouseEventCtrl: turns every mouse event over it into a script callback with the modifier
// keys, the mouse point and the click count, and can hold the mouse while a button is down.
// Its class also defines the $EventModifier constants of the modifier bits.
#pragma once

#include "gui/core/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiMouseEventCtrl, GuiControl);

   [[gnu::cold]] static void declareFields();
   // Sets the "$EventModifier::" script variables to the modifier bits of the event records; the
   // classes that pass mouse events to script call it when they are initialised.
   static void defineModifierVariables();

   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   void onRightMouseDown(const GuiEventRecord& event) override;
   void onRightMouseUp(const GuiEventRecord& event) override;
   void onRightMouseDragged(const GuiEventRecord& event) override;

private:
   // Calls the script method with the record's modifiers, point and click count.
   void sendMouseEvent(const char* method, const GuiEventRecord& event);
   void pressButton(const char* method, const GuiEventRecord& event);
   void releaseButton(const char* method, const GuiEventRecord& event);

   bool mLockMouse = false;
};
