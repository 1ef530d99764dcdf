// GuiInputCtrl captures presses (and modifier releases) as device names and binding texts;
// GuiMouseEventCtrl passes mouse events to script and holds the mouse while a button is down;
// the $EventModifier constants name the modifier bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "gui/guiTestSupport.h"
#include "gui/utility/guiInputCtrl.h"
#include "gui/utility/guiMouseEventCtrl.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platformWindowState.h"

namespace
{
// Feeds made-up input events to the two controls and compares what script heard with an expected
// log. The fixture defines script callbacks that append to two global strings, one for captured
// input and one for mouse events, and the tests read those strings back. Some events go through
// the canvas, which picks the control and tracks focus and mouse lock; others are handed straight
// to the control's own methods. The callbacks are tied to the object names Capture and Mice, so a
// control has to be registered under that name to be heard.
InputEvent inputEvent(U16 deviceType, U16 objType, U16 code, U8 action, U8 modifier = 0)
{
   InputEvent event;
   event.deviceType = deviceType;
   event.objType = objType;
   event.objInst = code;
   event.action = action;
   event.modifier = modifier;
   return event;
}

// The modifier bits are not worked out from the key: a test that presses ctrl has to pass SI_LCTRL
// itself, and a release sent without bits means that no modifier is held.
InputEvent keyEvent(U16 code, U8 action, U8 modifier = 0)
{
   return inputEvent(KeyboardDeviceType, SI_KEY, code, action, modifier);
}

class InputCapture : public GuiTest
{
protected:
   // An input entry reads device|text|make; and a mouse entry reads what, modifier bits, x, y and
   // click count, separated by spaces. The point arrives as one argument holding two numbers, so
   // "down 1 50 50 1;" is modifier 1 at 50, 50 with one click.
   void SetUp() override
   {
      GuiTest::SetUp();
      Platform::setWindowSize(0, 0);
      mCanvas->setMouseFactor(1.0f);
      Con::evaluate("function Capture::onInputEvent(%this, %device, %text, %make) {"
                    " $inputLog = $inputLog @ %device @ \"|\" @ %text @ \"|\" @ %make @ \";\"; }"
                    "function Mice::onMouseDown(%this, %mod, %at, %clicks) { logMouse(\"down\", %mod, %at, %clicks); }"
                    "function Mice::onMouseUp(%this, %mod, %at, %clicks) { logMouse(\"up\", %mod, %at, %clicks); }"
                    "function Mice::onMouseMove(%this, %mod, %at, %clicks) { logMouse(\"move\", %mod, %at, %clicks); }"
                    "function Mice::onMouseDragged(%this, %mod, %at, %clicks) { logMouse(\"drag\", %mod, %at, %clicks); }"
                    "function Mice::onMouseEnter(%this, %mod, %at, %clicks) { logMouse(\"enter\", %mod, %at, %clicks); }"
                    "function Mice::onMouseLeave(%this, %mod, %at, %clicks) { logMouse(\"leave\", %mod, %at, %clicks); }"
                    "function Mice::onRightMouseDown(%this, %mod, %at, %clicks) { logMouse(\"rdown\", %mod, %at, %clicks); }"
                    "function Mice::onRightMouseUp(%this, %mod, %at, %clicks) { logMouse(\"rup\", %mod, %at, %clicks); }"
                    "function Mice::onRightMouseDragged(%this, %mod, %at, %clicks) { logMouse(\"rdrag\", %mod, %at, %clicks); }"
                    "function logMouse(%what, %mod, %at, %clicks) {"
                    " $mouseLog = $mouseLog @ %what @ \" \" @ %mod @ \" \" @ %at @ \" \" @ %clicks @ \";\"; }",
                    false);
      // The callbacks only append, so both logs have to start out empty.
      Con::setVariable("$inputLog", "");
      Con::setVariable("$mouseLog", "");
   }

   // An input control named Capture as the canvas's content, woken there.
   GuiInputCtrl* makeCapture()
   {
      GuiInputCtrl* capture = new GuiInputCtrl;
      EXPECT_TRUE(capture->registerObject("Capture"));
      mCanvas->setContent(capture);
      return capture;
   }

   // The capture control takes up this profile by its name, with no call that assigns it, so the
   // tests make it before the control.
   GuiControlProfile* makeInputProfile()
   {
      GuiControlProfile* profile = makeProfile("GuiInputCtrlProfile");
      profile->mCanKeyFocus = true;
      profile->mModal = true;
      return profile;
   }

   // Goes through the canvas, so the control under the point gets enter, move, leave or drag as
   // the position requires.
   void moveTo(S32 x, S32 y)
   {
      MouseMoveEvent move;
      move.xPos = x;
      move.yPos = y;
      mCanvas->handleMouseMove(move);
   }
};

// Being set as content is enough to gain the focus and the mouse lock. Being replaced as content
// puts the control to sleep, and both must be given up then.
TEST_F(InputCapture, AnAwakeInputControlTakesTheMouseAndTheFocusWithItsOwnProfile)
{
   GuiControlProfile* profile = makeInputProfile();
   GuiInputCtrl* capture = makeCapture();
   EXPECT_EQ(capture->getControlProfile(), profile);
   EXPECT_EQ(mCanvas->getFirstResponder(), capture);
   EXPECT_EQ(mCanvas->getMouseLockControl(), capture);
   // The canvas hands input to the focus first: the capture sees ctrl-a before any accelerator.
   EXPECT_TRUE(mCanvas->handleInput(keyEvent(KEY_A, SI_MAKE, SI_LCTRL)));
   EXPECT_STREQ(Con::getVariable("$inputLog"), "keyboard|ctrl a|1;");
   mCanvas->setContent(makeControl(nullptr, RectI(0, 0, 10, 10)));
   EXPECT_FALSE(capture->isAwake());
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr);
   EXPECT_NE(mCanvas->getFirstResponder(), capture);
}

struct CaptureCase
{
   const char* what;
   std::vector<InputEvent> events;
   const char* taken; // one character per event: 1 taken by the control, 0 not
   const char* log;
};

// Pressing ctrl alone is neither taken nor logged, since it may be the start of a combination. The
// a that follows is logged as "ctrl a", and the release of ctrl is logged under its own name with
// make 0. The release of a is not taken, which gives 0110.
TEST_F(InputCapture, PressesAndModifierReleasesAreReported)
{
   makeInputProfile();
   GuiInputCtrl* capture = makeCapture();
   ASSERT_NE(capture, nullptr);
   const std::vector<CaptureCase> cases = {
      {"ctrl, then a, then both released",
       {keyEvent(KEY_LCONTROL, SI_MAKE, SI_LCTRL), keyEvent(KEY_A, SI_MAKE, SI_LCTRL), keyEvent(KEY_LCONTROL, SI_BREAK),
        keyEvent(KEY_A, SI_BREAK)},
       "0110", "keyboard|ctrl a|1;keyboard|lcontrol|0;"},
      {"a plain key, held and repeated", {keyEvent(U16(KEY_A + 1), SI_MAKE), keyEvent(U16(KEY_A + 1), SI_REPEAT)}, "10", "keyboard|b|1;"},
      {"the right shift released", {keyEvent(KEY_RSHIFT, SI_BREAK)}, "1", "keyboard|rshift|0;"},
      {"a mouse button",
       {inputEvent(MouseDeviceType, SI_BUTTON, KEY_BUTTON1, SI_MAKE), inputEvent(MouseDeviceType, SI_BUTTON, KEY_BUTTON1, SI_BREAK)},
       "10", "mouse0|button1|1;"},
   };
   for (const CaptureCase& c : cases)
   {
      SCOPED_TRACE(c.what);
      // The cases share one control and one log, so what the last case wrote is cleared first.
      Con::setVariable("$inputLog", "");
      std::string taken;
      for (const InputEvent& event : c.events)
         taken += capture->onInputEvent(event) ? '1' : '0';
      EXPECT_EQ(taken, c.taken);
      EXPECT_STREQ(Con::getVariable("$inputLog"), c.log);
   }
}

// The names without a side are the sum of their left and right bits: SHIFT is 1 + 2 = 3, CTRL is 4
// + 8 = 12 and ALT is 16 + 32 = 48.
TEST_F(InputCapture, TheEventModifierConstantsNameTheModifierBits)
{
   const std::vector<std::pair<const char*, S32>> constants = {
      {"LSHIFT", 1}, {"RSHIFT", 2}, {"SHIFT", 3}, {"LCTRL", 4}, {"RCTRL", 8},
      {"CTRL", 12},  {"LALT", 16},  {"RALT", 32}, {"ALT", 48},
   };
   for (const auto& [name, value] : constants)
      EXPECT_EQ(Con::getIntVariable((std::string("$EventModifier::") + name).c_str()), value) << name;
}

TEST_F(InputCapture, ALockingMouseEventControlKeepsTheDragAfterTheMouseLeaves)
{
   GuiControlProfile* modal = makeProfile("MiceModalProfile");
   modal->mModal = true;
   GuiControl* panel = makeControl(nullptr, RectI(0, 0, 640, 480), modal);
   GuiMouseEventCtrl* mice = makeNamed<GuiMouseEventCtrl>(panel, "Mice", RectI(10, 10, 100, 100), modal);
   // With this field set, the press below locks the mouse to the control until the button is
   // released.
   mice->setField("lockMouse", "1");
   mCanvas->setContent(panel);
   moveTo(50, 50);
   mCanvas->handleInput(inputEvent(MouseDeviceType, SI_BUTTON, KEY_BUTTON0, SI_MAKE, SI_LSHIFT));
   EXPECT_EQ(mCanvas->getMouseLockControl(), mice);
   // The control covers 10 to 109 on both axes, so this point lies well outside it. The lock still
   // brings it the drag and the later release.
   moveTo(300, 300);
   mCanvas->handleInput(inputEvent(MouseDeviceType, SI_BUTTON, KEY_BUTTON0, SI_BREAK));
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr);
   EXPECT_STREQ(Con::getVariable("$mouseLog"), // The cursor leaving is reported, and the drag still comes after it.
             "enter 0 50 50 0;move 0 50 50 0;down 1 50 50 1;leave 0 300 300 1;drag 0 300 300 1;up 0 300 300 1;");
}

// Calls the handlers directly, so neither the canvas nor the control's bounds play a part. The
// record is the same throughout: SI_RCTRL shows as 8, followed by the point 3 4 and the click
// count 2. The fixture defines no script function for the middle button, and that last call adds
// nothing to the log.
TEST_F(InputCapture, EveryMouseOperationReachesScript)
{
   GuiMouseEventCtrl* mice = makeNamed<GuiMouseEventCtrl>(nullptr, "Mice", RectI(0, 0, 10, 10));
   GuiEventRecord record;
   record.modifier = SI_RCTRL;
   record.mousePoint.set(3, 4);
   record.mouseClickCount = 2;
   mice->onMouseMove(record);
   mice->onMouseLeave(record);
   mice->onRightMouseDown(record);
   mice->onRightMouseDragged(record);
   mice->onRightMouseUp(record);
   mice->onMiddleMouseDown(record);
   EXPECT_STREQ(Con::getVariable("$mouseLog"), "move 8 3 4 2;leave 8 3 4 2;rdown 8 3 4 2;rdrag 8 3 4 2;rup 8 3 4 2;");
}
} // namespace
