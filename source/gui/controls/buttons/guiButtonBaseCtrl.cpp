// GuiButtonBaseCtrl: the press, release and activation rules of buttons, radio groups among
// siblings, sounds, captions, and its script methods.
#include "gui/controls/buttons/guiButtonBaseCtrl.h"

#include "audio/audio.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "gui/core/guiProfile.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

// Turns mouse, accelerator and script input into one action. The mouse handlers test mActive and
// hand over to pressWithMouse() and releaseWithMouse(), which derived classes can call directly to
// skip that test. mDepressed holds the press between the two events, and a mouse or accelerator
// release that finds it set calls onAction(). That method changes mStateOn according to the button
// type, tells the siblings of a radio button, and then runs the script callback.
IMPLEMENT_CONSOLE_CLASS(GuiButtonBaseCtrl);

namespace
{
const EnumTable::Enums ButtonTypeEnums[] = {
   {GuiButtonBaseCtrl::ButtonTypePush, "PushButton"},
   {GuiButtonBaseCtrl::ButtonTypeToggle, "ToggleButton"},
   {GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton"},
};
// The 3 is the number of rows above and has to change with them.
const EnumTable ButtonTypeTable = {3, ButtonTypeEnums};
} // namespace

void playButtonSound(AudioProfile* sound)
{
   if (sound)
      alxPlayHandle(alxCreateSourceForProfile(sound, nullptr));
}

GuiButtonBaseCtrl::GuiButtonBaseCtrl()
{
   mButtonText = StringTable::insert("Button", true);
   // Empty and not null, because onWake() reads the first character.
   mButtonTextID = StringTable::insert("");
   mActive = true;
}

void GuiButtonBaseCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("GuiButtonBaseCtrl");
   addField("text", TypeCaseString, FieldOffset(mButtonText, GuiButtonBaseCtrl));
   addField("textID", TypeString, FieldOffset(mButtonTextID, GuiButtonBaseCtrl));
   addField("groupNum", TypeS32, FieldOffset(mRadioGroup, GuiButtonBaseCtrl));
   addField("buttonType", TypeEnum, FieldOffset(mButtonType, GuiButtonBaseCtrl), 1, &ButtonTypeTable);
   addField("useMouseEvents", TypeBool, FieldOffset(mUseMouseEvents, GuiButtonBaseCtrl));
   endGroup("GuiButtonBaseCtrl");
}

bool GuiButtonBaseCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The console variable overrides the state the button had before; a variable that does not
   // exist gives off.
   if (mConsoleVariable[0])
      mStateOn = Con::getBoolVariable(mConsoleVariable, false);
   // A text ID replaces the plain caption on waking, provided its variable is set.
   if (mButtonTextID[0])
      setTextID(mButtonTextID);
   return true;
}

// ---- Caption ---------------------------------------------------------------------------------

void GuiButtonBaseCtrl::setText(const char* text)
{
   mButtonText = StringTable::insert(text, true);
}

void GuiButtonBaseCtrl::setTextFromLanguage(S32 id)
{
   if (const char* text = getLanguageString(U32(id)))
      setText(text);
}

S32 GuiButtonBaseCtrl::setTextID(const char* variableName)
{
   // The default of -1 doubles as the mark for an unset variable, so a variable that really holds
   // -1 is treated the same way.
   const S32 id = Con::getIntVariable(variableName, -1);
   if (id == -1)
      return -1;
   // The variable name is kept and the id returned even if the language table has no string for
   // it; the old caption then stays.
   mButtonTextID = StringTable::insert(variableName);
   setTextFromLanguage(id);
   return id;
}

// ---- State -----------------------------------------------------------------------------------

const char* GuiButtonBaseCtrl::getValue()
{
   return mStateOn ? "1" : "0";
}

// Sets the state directly: unlike setStateOn() it ignores mActive and the button type, leaves
// radio siblings alone and also writes the console variable.
void GuiButtonBaseCtrl::setValue(const char* value)
{
   mStateOn = strToBool(value);
   if (mConsoleVariable[0])
      Con::setBoolVariable(mConsoleVariable, mStateOn);
   markDirty();
}

// Changes the state without running onAction(), so no click callback follows. An inactive button
// ignores the call, and a push button is only redrawn.
void GuiButtonBaseCtrl::setStateOn(bool value)
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeToggle)
      mStateOn = value;
   else if (mButtonType == ButtonTypeRadio)
   {
      // Siblings are told first and the button's own state is set last, so value decides it
      // whatever the message did. Passing false to a radio button therefore leaves its whole group
      // off.
      notifySiblings(mRadioGroup);
      mStateOn = value;
   }
   markDirty();
}

void GuiButtonBaseCtrl::onSiblingMessage(GuiControl* sender, S32 message)
{
   // The message is the group number. Radio buttons left at the default of -1 match one another
   // too and so form a group.
   if (message != mRadioGroup || mButtonType != ButtonTypeRadio)
      return;
   markDirty();
   // Comparing with the sender keeps the acting button on should the message reach it as well.
   mStateOn = sender == this;
}

void GuiButtonBaseCtrl::onAction()
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeToggle)
   {
      mStateOn = !mStateOn;
      // Written before the callback below, so a script that reads the variable in onClick sees the
      // new state.
      if (mConsoleVariable[0])
         Con::setBoolVariable(mConsoleVariable, mStateOn);
   }
   else if (mButtonType == ButtonTypeRadio)
   {
      mStateOn = true;
      notifySiblings(mRadioGroup);
   }
   markDirty();
   callScriptIfDefined("onClick");
   Parent::onAction();
}

// ---- Mouse -----------------------------------------------------------------------------------

void GuiButtonBaseCtrl::pressWithMouse()
{
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   if (mProfile)
      playButtonSound(mProfile->mSoundButtonDown);
   // The lock also marks a press in progress for onMouseEnter() and onMouseLeave().
   lockMouse();
   mDepressed = true;
   markDirty();
}

void GuiButtonBaseCtrl::releaseWithMouse()
{
   unlockMouse();
   markDirty();
   // The press ends before the action runs: its script may delete the button.
   const bool wasDepressed = mDepressed;
   mDepressed = false;
   if (wasDepressed)
      onAction();
}

void GuiButtonBaseCtrl::onMouseDown(const GuiEventRecord&)
{
   // The active test sits here and not in pressWithMouse(), so that GuiCheckBoxCtrl can accept a
   // press while inactive.
   if (mActive)
      pressWithMouse();
}

void GuiButtonBaseCtrl::onMouseUp(const GuiEventRecord&)
{
   if (mActive)
      releaseWithMouse();
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiEventRecord&)
{
   markDirty();
   if (mUseMouseEvents)
      Con::executef(this, 1, "onMouseEnter");
   // Coming back with the button still held presses it again; the over sound is kept for a cursor
   // that arrives without a press.
   if (isMouseLocked())
      mDepressed = true;
   else if (mActive && mProfile)
      playButtonSound(mProfile->mSoundButtonOver);
   mMouseOver = true;
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiEventRecord&)
{
   markDirty();
   if (mUseMouseEvents)
      Con::executef(this, 1, "onMouseLeave");
   // Leaving during a press lifts the button but keeps the lock. A release out there finds
   // mDepressed false and does nothing.
   if (isMouseLocked())
      mDepressed = false;
   mMouseOver = false;
}

void GuiButtonBaseCtrl::onRightMouseUp(const GuiEventRecord& event)
{
   // Sent to an inactive button too, since there is no mActive test here.
   Con::executef(this, 1, "onRightClick");
   Parent::onRightMouseUp(event);
}

// ---- Accelerators and keys -------------------------------------------------------------------

void GuiButtonBaseCtrl::onAcceleratorPress(S32)
{
   if (!mActive)
      return;
   mDepressed = true;
   if (mProfile && mProfile->mTabable)
      setFirstResponder();
}

void GuiButtonBaseCtrl::onAcceleratorRelease(S32)
{
   if (!mActive)
      return;
   if (mDepressed)
   {
      // Cleared before the action for the same reason as in releaseWithMouse().
      mDepressed = false;
      onAction();
   }
   markDirty();
}

bool GuiButtonBaseCtrl::isActivationKey(const GuiEventRecord& event)
{
   return (event.keyCode == KEY_RETURN || event.keyCode == KEY_SPACE) && event.modifier == 0;
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiEventRecord& event)
{
   // An inactive button returns true for every key, so the key does not go on to the parent class.
   if (!mActive)
      return true;
   if (isActivationKey(event))
   {
      if (mProfile)
         playButtonSound(mProfile->mSoundButtonDown);
      return true;
   }
   return Parent::onKeyDown(event);
}

bool GuiButtonBaseCtrl::onKeyUp(const GuiEventRecord& event)
{
   if (!mActive)
      return true;
   if (mDepressed && isActivationKey(event))
   {
      onAction();
      return true;
   }
   return Parent::onKeyUp(event);
}

// ---- Script methods --------------------------------------------------------------------------

ConsoleMethod(GuiButtonBaseCtrl, performClick, void, 2, 2, "() Acts as a click on the button does.")
{
   // Goes straight to the action, with no press, sound or mouse lock; onAction() itself decides
   // whether an inactive button reacts.
   object->onAction();
}

ConsoleMethod(GuiButtonBaseCtrl, setText, void, 3, 3, "(string text) Sets the caption.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, setTextID, void, 3, 3,
              "(string variable) Takes the caption from the language string whose id the variable holds.")
{
   object->setTextID(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, getText, const char*, 2, 2, "() The caption.")
{
   return object->getText();
}

ConsoleMethod(GuiButtonBaseCtrl, setStateOn, void, 3, 3, "(bool on) Turns a toggle or radio button on or off.")
{
   object->setStateOn(strToBool(argv[2]));
}
