// GuiButtonBaseCtrl: what every button shares. It is pressed by the mouse (with the mouse
// locked to it), by an accelerator key or by Return and space, acts when released while still
// pressed, and acts as a push button, a toggle or a radio button of a group among its siblings;
// it plays its profile's sounds, keeps its caption (or a localised one) and can mirror its
// state into a console variable. It draws nothing of its own.
#pragma once

#include "gui/core/guiControl.h"

class AudioProfile;

class GuiButtonBaseCtrl : public GuiControl
{
public:
   bool drawsOnlyThroughDgl() const override { return true; }
   DECLARE_CONSOLE_CLASS(GuiButtonBaseCtrl, GuiControl);

   enum ButtonType : S32
   {
      ButtonTypePush = 0,
      ButtonTypeToggle = 1,
      ButtonTypeRadio = 2,
   };

   GuiButtonBaseCtrl();

   [[gnu::cold]] static void declareFields();

   bool onWake() override;
   const char* getValue() override;
   void setValue(const char* value) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   void onRightMouseUp(const GuiEventRecord& event) override;
   void onAcceleratorPress(S32 index) override;
   void onAcceleratorRelease(S32 index) override;
   bool onKeyDown(const GuiEventRecord& event) override;
   bool onKeyUp(const GuiEventRecord& event) override;
   void onAction() override;
   void onSiblingMessage(GuiControl* sender, S32 message) override;

   // Stores the caption (case kept); no redraw.
   void setText(const char* text);
   // The caption becomes the language string of that id, when the language table has one.
   void setTextFromLanguage(S32 id);
   // Takes the caption from the language string whose id the console variable holds; -1, with
   // nothing changed, when the variable is not set.
   S32 setTextID(const char* variableName);
   void setStateOn(bool value);

   const char* getText() const { return mButtonText; }
   bool isDepressed() const { return mDepressed; }
   bool isMouseOver() const { return mMouseOver; }
   bool isStateOn() const { return mStateOn; }
   S32 getButtonType() const { return mButtonType; }
   S32 getGroupNum() const { return mRadioGroup; }

protected:
   // Pressing with the mouse, without the active test: focus when the profile takes keys, the
   // down sound, the mouse locked to the button.
   void pressWithMouse();
   // Releasing the mouse, without the active test: acts when the button is still pressed.
   void releaseWithMouse();
   // Whether the key event is Return or space without modifiers.
   static bool isActivationKey(const GuiEventRecord& event);
   // The drawing state: held down or on.
   bool isPressed() const { return mDepressed || mStateOn; }

   StringTableEntry mButtonText;
   StringTableEntry mButtonTextID;
   bool mDepressed = false;
   bool mMouseOver = false;
   bool mStateOn = false;
   S32 mButtonType = ButtonTypePush;
   S32 mRadioGroup = -1;
   bool mUseMouseEvents = false;
};

// Plays the sound of the audio profile, when there is one.
void playButtonSound(AudioProfile* sound);
