// The input road of the game: every input event is offered to the canvas first and reaches the
// action maps only when the canvas leaves it; mouse moves move the canvas's cursor.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "game/demoGame.h"
#include "game/gameStartup.h"
#include "gui/guiTestSupport.h"
#include "platform/keyCodes.h"
#include "platform/platformWindowState.h"
#include "sim/actionMap.h"

namespace
{
// A control that logs its presses and wheel turns in $roadLog.
class RoadControl : public GuiControl
{
public:
   void onMouseDown(const GuiEventRecord&) override { append("down"); }
   bool onMouseWheelUp(const GuiEventRecord&) override
   {
      append("wheel");
      return true;
   }

private:
   // The value is copied into a std::string before the new word is added, so the variable can be
   // overwritten from its own old text. A press adds "control:down " with its trailing space,
   // which keeps the entries apart.
   static void append(const char* what)
   {
      Con::setVariable("$roadLog", (std::string(Con::getVariable("$roadLog")) + "control:" + what + " ").c_str());
   }
};

class CanvasInputRoad : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      Platform::setWindowSize(0, 0);
      // The fixture's canvas becomes the one the game's handlers offer input to; TearDown takes it
      // away again.
      GuiCanvas::setCanvas(mCanvas);
      GuiControlProfile* modal = makeProfile("RoadModalProfile");
      modal->mModal = true;
      RoadControl* control = makeControl<RoadControl>(nullptr, RectI(0, 0, 640, 480), modal);
      control->setActive(true);
      mCanvas->setContent(control);

      GameStartup::createGlobalActionMap();
      // The bound script function writes to the same variable as the control, so one string shows
      // both who got an event and in which order.
      Con::evaluate("function roadMap(%v) { $roadLog = $roadLog @ \"map:\" @ %v @ \" \"; }", false);
      Con::setVariable("$roadLog", "");
      ActionMap* global = dynamic_cast<ActionMap*>(Sim::findObject("GlobalActionMap"));
      ASSERT_NE(global, nullptr);
      for (const char* object : {"zaxis", "button0", "b"})
      {
         const char* argv[] = {std::string(object) == "b" ? "keyboard" : "mouse0", object, "roadMap"};
         ASSERT_TRUE(global->processBind(3, argv, nullptr)) << object;
      }
   }
   void TearDown() override
   {
      // The first test presses a key without releasing it, so the break table is cleared to keep
      // that press out of later tests.
      ActionMap::clearBreakTable();
      GuiCanvas::setCanvas(nullptr);
   }

   void dispatch(const InputEvent& event)
   {
      mGame.post(event);
      mGame.processEvents();
   }

   static InputEvent mouse(U16 objType, U16 code, U8 action, F32 value)
   {
      InputEvent event;
      event.deviceType = MouseDeviceType;
      event.objType = objType;
      event.objInst = code;
      event.action = action;
      event.fValue = value;
      return event;
   }

   DemoGame mGame;
};
} // namespace

TEST_F(CanvasInputRoad, TheCanvasTakesClicksAndTheActionMapsSeeTheWheelAndFreeKeys)
{
   dispatch(mouse(SI_BUTTON, KEY_BUTTON0, SI_MAKE, 1.0f));
   dispatch(mouse(SI_ZAXIS, 0, SI_MOVE, 120.0f));
   InputEvent key;
   key.deviceType = KeyboardDeviceType;
   key.objType = SI_KEY;
   // One past KEY_A is the B key, the one bound to roadMap on the keyboard.
   key.objInst = KEY_A + 1;
   key.action = SI_MAKE;
   key.fValue = 1.0f;
   dispatch(key);
   // The button press gives control:down and no map entry, although button0 is bound too. The
   // wheel gives control:wheel and then map:120, so the action map sees it even though the
   // control's handler returned true. The key finds no taker in the canvas and gives map:1.
   EXPECT_EQ(std::string(Con::getVariable("$roadLog")), "control:down control:wheel map:120 map:1 ");
}

TEST_F(CanvasInputRoad, MouseMovesMoveTheCanvasCursor)
{
   MouseMoveEvent move;
   move.xPos = 123;
   move.yPos = 45;
   mGame.post(move);
   mGame.processEvents();
   EXPECT_EQ(mCanvas->getCursorPos(), Point2I(123, 45));
}
