// The canvas's input dispatch: sequences of synthetic input events through the canvas, checked
// against the calls each control received (keys through the focus and its parents, TAB focus,
// accelerators with folded modifiers, click counting, motion, the wheel and the mouse lock), and
// controls that scripts delete while an event is dispatched.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/console.h"
#include "gui/guiTestSupport.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platformTime.h"
#include "platform/platformWindowState.h"

namespace
{
// Shared by the InputLog controls and the focus steps of run, so one string keeps the order of
// calls across controls. Entries end in ';', and tests compare the whole string, so an extra,
// missing or reordered call fails them.
std::string gLog;

// A control that logs every input call it gets. Keys travel on to its parent unless it was told
// to consume them.
class InputLog : public GuiControl
{
public:
   // While false, key calls go on to GuiControl's handler, which is how P comes to log a key after
   // A. When true, the || in the key handlers stops there and the parent hears nothing.
   bool consumeKeys = false;

   // Presses pass true to log so that their click count is written too, as in "A down 20,30 c1;".
   // Releases, moves and drags carry no count in the log.
   void onMouseDown(const GuiEventRecord& e) override { log("down", e, true); }
   void onMouseUp(const GuiEventRecord& e) override { log("up", e); }
   void onMouseMove(const GuiEventRecord& e) override { log("move", e); }
   void onMouseDragged(const GuiEventRecord& e) override { log("drag", e); }
   void onMouseEnter(const GuiEventRecord&) override { gLog += name() + " enter;"; }
   void onMouseLeave(const GuiEventRecord&) override { gLog += name() + " leave;"; }
   void onRightMouseDown(const GuiEventRecord& e) override { log("rdown", e, true); }
   void onRightMouseUp(const GuiEventRecord& e) override { log("rup", e); }
   void onRightMouseDragged(const GuiEventRecord& e) override { log("rdrag", e); }
   void onMiddleMouseDown(const GuiEventRecord& e) override { log("mdown", e, true); }
   void onMiddleMouseUp(const GuiEventRecord& e) override { log("mup", e); }
   void onMiddleMouseDragged(const GuiEventRecord& e) override { log("mdrag", e); }
   // The true returned here is not what handleInput answers: the wheel case expects "00" although
   // the control logged both turns.
   bool onMouseWheelUp(const GuiEventRecord& e) override
   {
      log("wheelup", e);
      return true;
   }
   bool onMouseWheelDown(const GuiEventRecord& e) override
   {
      log("wheeldown", e);
      return true;
   }
   // The entry is written before the base handler runs, because that handler may reach the parent.
   // This gives "A key 34;P key 34;", child first.
   bool onKeyDown(const GuiEventRecord& e) override { return key("key", e) || GuiControl::onKeyDown(e); }
   bool onKeyUp(const GuiEventRecord& e) override { return key("keyup", e) || GuiControl::onKeyUp(e); }
   // The default repeat is the control's own key press.
   bool onKeyRepeat(const GuiEventRecord& e) override { return key("repeat", e) || GuiControl::onKeyDown(e); }
   void onAcceleratorPress(S32 index) override { gLog += name() + " accel " + std::to_string(index) + ";"; }
   void onAcceleratorRelease(S32 index) override { gLog += name() + " accelup " + std::to_string(index) + ";"; }
   void onLoseFirstResponder() override { gLog += name() + " lose;"; }

private:
   // An unnamed control logs as "?", since building a std::string from a null name is undefined.
   std::string name() const { return getName() ? getName() : "?"; }
   void log(const char* what, const GuiEventRecord& e, bool clicks = false)
   {
      gLog += name() + " " + what + " " + std::to_string(e.mousePoint.x) + "," + std::to_string(e.mousePoint.y);
      if (clicks)
         gLog += " c" + std::to_string(e.mouseClickCount);
      gLog += ";";
   }
   bool key(const char* what, const GuiEventRecord& e)
   {
      gLog += name() + " " + what + " " + std::to_string(e.keyCode) + ";";
      return consumeKeys;
   }
};

// One step of a sequence: an input event, a pointer move, time passing, a mouse lock, or a look
// at the focus.
struct Step
{
   // Tells run which call to make and which of the fields below to read. Input steps alone add a
   // character to the results.
   enum Kind
   {
      Input,
      Move,
      Wait,
      Lock,
      Unlock,
      Focus,
   } kind;
   InputEvent event;
   // The position for a Move step. A Wait step keeps its milliseconds in x and leaves y at 0.
   S32 x = 0, y = 0;
   // The name of the control to lock or unlock. It is a name and not a pointer because the case
   // table is built before a fixture has made any controls.
   const char* control = nullptr;
};

// The key code travels in objInst and the action tells press, repeat and release apart. The
// modifier defaults to none.
Step key(U16 code, U8 action, U8 modifier = 0)
{
   Step step{Step::Input, InputEvent()};
   step.event.deviceType = KeyboardDeviceType;
   step.event.objType = SI_KEY;
   step.event.objInst = code;
   step.event.action = action;
   step.event.modifier = modifier;
   return step;
}
Step button(U16 code, U8 action)
{
   Step step{Step::Input, InputEvent()};
   step.event.deviceType = MouseDeviceType;
   step.event.objType = SI_BUTTON;
   step.event.objInst = code;
   step.event.action = action;
   return step;
}
// A relative mouse motion: objType picks the axis and value is the distance, so 5 on SI_XAXIS
// takes the cursor from 10 to 15.
Step axis(U16 objType, F32 value)
{
   Step step{Step::Input, InputEvent()};
   step.event.deviceType = MouseDeviceType;
   step.event.objType = objType;
   step.event.action = SI_MOVE;
   step.event.fValue = value;
   return step;
}
// An absolute position, delivered through handleMouseMove and not handleInput, so it leaves no
// character in the expected results.
Step moveTo(S32 x, S32 y)
{
   Step step{Step::Move, InputEvent()};
   step.x = x;
   step.y = y;
   return step;
}
Step wait(S32 milliseconds)
{
   Step step{Step::Wait, InputEvent()};
   step.x = milliseconds;
   return step;
}
Step named(Step::Kind kind, const char* control)
{
   Step step{kind, InputEvent()};
   step.control = control;
   return step;
}

// A press and its release with no time or motion between them. It returns a sequence, so it can
// stand beside braced steps in a case's list.
std::vector<Step> click(U16 code = KEY_BUTTON0)
{
   return {button(code, SI_MAKE), button(code, SI_BREAK)};
}

struct InputCase
{
   const char* what;
   // Sequences run one after another as if joined; the nesting just lets click() be mixed with
   // single steps.
   std::vector<std::vector<Step>> steps;
   // The calls the controls logged, and one character per input event for what handleInput
   // answered (1 consumed, 0 not).
   const char* log;
   // Moves, waits, locks and focus looks are not counted: a move followed by a click is "11", not
   // "111".
   const char* results;
   // Handed to setCursorOn before the steps run. The case that turns it off expects TAB to leave
   // the focus on A.
   bool softwareCursor = true;
};

// Left "A" (0 0 100 100) and right "B" (200 0 100 100) inside panel "P" (the content); all are
// modal and active, A and B take the focus and TAB, and B has the accelerator ctrl-a.
class GuiCanvasInput : public GuiTest
{
public:
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      Platform::setWindowSize(0, 0);
      gLog.clear();
      GuiControlProfile* modal = makeProfile("GuiInputModalProfile");
      modal->mModal = true;
      GuiControlProfile* focusable = makeProfile("GuiInputFocusProfile");
      focusable->mModal = true;
      focusable->mTabable = true;
      focusable->mCanKeyFocus = true;
      mPanel = make(nullptr, "P", RectI(0, 0, 640, 480), modal);
      mA = make(mPanel, "A", RectI(0, 0, 100, 100), focusable);
      mB = make(mPanel, "B", RectI(200, 0, 100, 100), focusable);
      mB->setField("Accelerator", "ctrl a");
      // The click cases depend on these limits: 200 ms is within the delay and 501 ms is past it,
      // while a move from x 20 to 25 is 5 pixels, past the buffer of 4.
      mCanvas->setDoubleClickDelay(500);
      mCanvas->setDoubleClickMoveBuffer(4, 4);
      // Placed over A before the content is set, so the cases start with A already under the
      // cursor and their logs begin without "A enter".
      mCanvas->setCursorPos(Point2I(10, 10));
      mCanvas->setContent(mPanel);
      mA->setFirstResponder();
      // Drops whatever the controls logged while the content and focus were set up, so expected
      // logs hold the steps' calls alone.
      gLog.clear();
   }

   // The name serves both the log and Sim::findObject in the lock steps, so it must differ from
   // the other controls' names.
   InputLog* make(GuiControl* parent, const char* name, const RectI& bounds, GuiControlProfile* profile)
   {
      InputLog* control = makeControl<InputLog>(parent, bounds, profile);
      control->assignName(name);
      control->setActive(true);
      return control;
   }

   // Runs the steps; the answers of handleInput, one character each.
   std::string run(const std::vector<std::vector<Step>>& sequences)
   {
      std::string results;
      for (const std::vector<Step>& sequence : sequences)
         for (const Step& step : sequence)
            switch (step.kind)
            {
            case Step::Input:
               results += mCanvas->handleInput(step.event) ? '1' : '0';
               break;
            case Step::Move:
            {
               MouseMoveEvent move;
               move.xPos = step.x;
               move.yPos = step.y;
               mCanvas->handleMouseMove(move);
               break;
            }
            case Step::Wait:
               Platform::advanceTime(U32(step.x));
               break;
            case Step::Lock:
               // The cast is unchecked, so the step must name an existing GuiControl.
               mCanvas->lockMouse(static_cast<GuiControl*>(Sim::findObject(step.control)));
               break;
            case Step::Unlock:
               mCanvas->unlockMouse(static_cast<GuiControl*>(Sim::findObject(step.control)));
               break;
            case Step::Focus:
            {
               GuiControl* focus = mCanvas->getFirstResponder();
               // Written into the same log as the control calls, which shows when the focus
               // changed relative to them. No focus, or an unnamed one, reads "none".
               gLog += std::string("focus ") + (focus && focus->getName() ? focus->getName() : "none") + ";";
               break;
            }
            }
      return results;
   }

   // Set afresh by SetUp for each test. They are plain pointers, so they dangle once a test
   // deletes the controls.
   InputLog* mPanel = nullptr;
   InputLog* mA = nullptr;
   InputLog* mB = nullptr;
};

// Defined above InputCases because the table copies it, and globals in one source file are
// initialised in order. Two of these waits make 400 ms, still under the 500 ms delay, so the
// second right press in the mixed-button case counts 2.
const Step Wait200 = wait(200);
const Step FocusNow = named(Step::Focus, nullptr);

// Cases start from SetUp's state: cursor at 10,10, focus on A, no lock. For the accelerator case,
// ctrl-a goes first to A and its parent P; neither consumes it, so B gets "accel 0" and the answer
// is 1. Plain a takes the same path, matches no accelerator and answers 0, giving "1110".
const std::vector<InputCase> InputCases = {
   {"a click goes to the control under the cursor",
    {{moveTo(20, 30)}, click()},
    "A move 20,30;A down 20,30 c1;A up 20,30;",
    "11"},
   {"presses 200 ms apart count 1, 2, 3",
    {{moveTo(20, 30)}, click(), {Wait200}, click(), {Wait200}, click()},
    "A move 20,30;A down 20,30 c1;A up 20,30;A down 20,30 c2;A up 20,30;A down 20,30 c3;A up 20,30;",
    "111111"},
   {"a press after the delay starts again at 1",
    {{moveTo(20, 30)}, click(), {wait(501)}, click()},
    "A move 20,30;A down 20,30 c1;A up 20,30;A down 20,30 c1;A up 20,30;",
    "1111"},
   {"a move beyond the move buffer restarts the count",
    {{moveTo(20, 30)}, click(), {Wait200}, click(), {moveTo(25, 30), Wait200}, click()},
    "A move 20,30;A down 20,30 c1;A up 20,30;A down 20,30 c2;A up 20,30;A move 25,30;A down 25,30 c1;"
    "A up 25,30;",
    "111111"},
   {"a right press counts on from an earlier right press across a left one",
    {click(KEY_BUTTON1), {Wait200}, click(KEY_BUTTON0), {Wait200}, click(KEY_BUTTON1)},
    "A rdown 10,10 c1;A rup 10,10;A down 10,10 c1;A up 10,10;A rdown 10,10 c2;A rup 10,10;",
    "111111"},
   {"middle button presses and releases",
    {click(KEY_BUTTON2)},
    "A mdown 10,10 c1;A mup 10,10;",
    "11"},
   {"dragging follows the control under the cursor",
    {{button(KEY_BUTTON0, SI_MAKE), moveTo(50, 50), moveTo(250, 10), button(KEY_BUTTON0, SI_BREAK)}},
    "A down 10,10 c1;A drag 50,50;A leave;B enter;B drag 250,10;B up 250,10;",
    "11"},
   {"right and middle drags",
    {{button(KEY_BUTTON1, SI_MAKE), moveTo(20, 20), button(KEY_BUTTON1, SI_BREAK), button(KEY_BUTTON2, SI_MAKE),
      moveTo(30, 20), button(KEY_BUTTON2, SI_BREAK)}},
    "A rdown 10,10 c1;A rdrag 20,20;A rup 20,20;A mdown 20,20 c1;A mdrag 30,20;A mup 30,20;",
    "1111"},
   {"relative motion moves the cursor; motion within a pixel is consumed without a move",
    {{axis(SI_XAXIS, 0.5f), axis(SI_XAXIS, 5.0f), axis(SI_YAXIS, 2.0f)}},
    "A move 15,10;A move 15,12;",
    "111"},
   {"relative motion stops at the canvas edge",
    {{axis(SI_XAXIS, -100.0f), axis(SI_XAXIS, 1000.0f), axis(SI_YAXIS, 1000.0f)}},
    "A move 0,10;A leave;P enter;P move 639,10;P move 639,479;",
    "111"},
   {"the wheel reaches the control under the cursor and is not consumed",
    {{axis(SI_ZAXIS, -1.0f), axis(SI_ZAXIS, 1.0f)}},
    "A wheeldown 10,10;A wheelup 10,10;",
    "00"},
   {"while locked, only the locking control hears leaving and re-entering",
    {{moveTo(20, 20), named(Step::Lock, "A"), moveTo(250, 10), moveTo(20, 20), button(KEY_BUTTON0, SI_MAKE),
      moveTo(250, 20), button(KEY_BUTTON0, SI_BREAK), named(Step::Unlock, "A")}},
    "A move 20,20;A leave;A move 250,10;A enter;A move 20,20;A down 20,20 c1;A leave;A drag 250,20;"
    "A up 250,20;B enter;",
    "11"},
   {"locking leaves the control under the cursor",
    {{moveTo(250, 20), named(Step::Lock, "A"), button(KEY_BUTTON0, SI_MAKE)}},
    "A leave;B enter;B move 250,20;B leave;A down 250,20 c1;",
    "1"},
   {"a key goes to the focus and up its parents",
    {{key(KEY_A + 1, SI_MAKE), key(KEY_A + 1, SI_REPEAT), key(KEY_A + 1, SI_BREAK)}},
    "A key 34;P key 34;A repeat 34;P key 34;A keyup 34;P keyup 34;",
    "010"},
   {"TAB moves the focus forward and wraps; shift-TAB moves it back; ctrl-TAB does not",
    {{FocusNow, key(KEY_TAB, SI_MAKE), FocusNow, key(KEY_TAB, SI_MAKE), FocusNow, key(KEY_TAB, SI_MAKE, SI_RSHIFT),
      FocusNow, key(KEY_TAB, SI_MAKE, SI_LCTRL), FocusNow}},
    "focus A;A key 2;P key 2;A lose;focus B;B key 2;P key 2;B lose;focus A;A key 2;P key 2;A lose;A lose;focus B;"
    "B key 2;P key 2;focus B;",
    "1110"},
   {"TAB with the software cursor off moves no focus",
    {{key(KEY_TAB, SI_MAKE), FocusNow}},
    "A key 2;P key 2;focus A;",
    "0",
    false},
   {"an accelerator matches either ctrl key; a repeat presses it again",
    {{key(KEY_A, SI_MAKE, SI_RCTRL), key(KEY_A, SI_REPEAT, SI_LCTRL), key(KEY_A, SI_BREAK, SI_RCTRL),
      key(KEY_A, SI_MAKE)}},
    "A key 33;P key 33;B accel 0;B accel 0;A keyup 33;P keyup 33;B accelup 0;A key 33;P key 33;",
    "1110"},
};

// Adds the case parameter to the fixture, leaving GuiCanvasInput itself free for the plain tests
// below.
class GuiCanvasInputSequence : public GuiCanvasInput, public testing::WithParamInterface<InputCase>
{
};

TEST_P(GuiCanvasInputSequence, ReachesTheRightControls)
{
   const InputCase& c = GetParam();
   mCanvas->setCursorOn(c.softwareCursor);
   // This must come before the log check, since run is what fills gLog. EXPECT lets both
   // mismatches show for one case.
   EXPECT_EQ(run(c.steps), c.results) << c.what;
   EXPECT_EQ(gLog, c.log) << c.what;
}

// Each case is named after what it checks.
INSTANTIATE_TEST_SUITE_P(Cases, GuiCanvasInputSequence, testing::ValuesIn(InputCases),
                         [](const testing::TestParamInfo<InputCase>& info) {
                            // Test names may hold only letters, digits and underscores, so "count
                            // 1, 2, 3" becomes "count_1__2__3". They must also be unique, so two
                            // descriptions may not differ in punctuation alone.
                            std::string name = info.param.what;
                            for (char& ch : name)
                               if (!std::isalnum(U8(ch)))
                                  ch = '_';
                            return name;
                         });

// Checks that a script's delete during dispatch waits until the event is done, so a handler can
// keep using its own control.
TEST_F(GuiCanvasInput, AControlDeletedByItsOwnHandlerGoesAfterTheEvent)
{
   // A's press deletes the whole panel through script, then goes on using A.
   Con::evaluate("function deletePanel() { P.delete(); }", false);
   class Deleting : public InputLog
   {
   public:
      void onMouseDown(const GuiEventRecord& e) override
      {
         Con::executef(1, "deletePanel");
         gLog += std::string(getName()) + " still here;";
         InputLog::onMouseDown(e);
      }
   };
   // Added after A and covering 10,10, so it receives the press there in A's place. As a child of
   // P it goes when the script deletes P.
   Deleting* deleting = makeControl<Deleting>(mPanel, RectI(0, 0, 50, 50), mA->getControlProfile());
   deleting->assignName("D");
   deleting->setActive(true);
   ASSERT_TRUE(mCanvas->handleInput(button(KEY_BUTTON0, SI_MAKE).event));
   EXPECT_EQ(gLog, "D still here;D down 10,10 c1;");
   // Looked up after handleInput has returned, when the delayed delete must have happened. From
   // here mPanel, mA, mB and deleting must not be used.
   EXPECT_EQ(Sim::findObject("P"), nullptr);
   EXPECT_EQ(Sim::findObject("D"), nullptr);
   EXPECT_EQ(mCanvas->getMouseControl(), nullptr);
   // The focus was inside the deleted panel: the canvas forgets it, and keys find no control.
   EXPECT_EQ(mCanvas->getFirstResponder(), nullptr);
   // B went with the panel too, so neither a focus nor an accelerator is left to consume the key.
   EXPECT_FALSE(mCanvas->handleInput(key(KEY_A, SI_MAKE).event));

   // Outside a dispatch a script's delete is at once.
   GuiControl* other = makeControl(nullptr, RectI(0, 0, 10, 10));
   other->assignName("Other");
   Con::evaluate("Other.delete();", false);
   EXPECT_EQ(Sim::findObject("Other"), nullptr);
}

TEST_F(GuiCanvasInput, TheKeyOfADeletedAcceleratorControlIsPassedOver)
{
   // Deleted outside a dispatch, so B is gone before the key arrives. A and P still hear ctrl-a,
   // but the answer is now false where the accelerator case above gets 1.
   mB->deleteObject();
   EXPECT_FALSE(mCanvas->handleInput(key(KEY_A, SI_MAKE, SI_LCTRL).event));
   EXPECT_EQ(gLog, "A key 33;P key 33;");
}
} // namespace
