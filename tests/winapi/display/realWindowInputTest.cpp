// Real windows on an X server: input sent by xdotool reaches the game as events, closing the
// window posts the quit event, and a locked mouse is put back at the window's centre.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/keyCodes.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/platformWindow.h"
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winWindowCreation.h"
#include "support/windowTestSupport.h"
#include "winapi/winWindow.h"

namespace
{
// Given to the window and also used to find its X id, so both sides must use this one constant.
constexpr const char* Title = "Real Input Test";

class QuitCountingGame : public RecordingGame
{
public:
   int quits = 0;
   void processQuitEvent() override { quits++; }
};

class RealWindow : public testing::Test
{
protected:
   QuitCountingGame game;

   // Each test starts from reset window state with a shown window. The 300 ms of pumping let the
   // events of opening it pass before a test sends input. A failed assertion here makes gtest skip
   // the test's body.
   void SetUp() override
   {
      ASSERT_TRUE(std::getenv("DISPLAY")) << "these tests need an X server";
      WindowTest::resetWindowState();
      Platform::init();
      Platform::setWindowTitle(Title);
      winState.appWindow = Platform::createMainWindow(400, 300, false);
      ASSERT_TRUE(winState.appWindow);
      ShowWindow(winState.appWindow, SW_SHOW);
      pumpFor(300);
   }

   void TearDown() override { Platform::shutdown(); }

   template <typename Done>
   void pumpUntil(U32 milliseconds, Done done)
   {
      WindowTest::pumpUntil(game, milliseconds, done);
   }
   void pumpFor(U32 milliseconds) { WindowTest::pumpFor(game, milliseconds); }


   static std::string windowId() { return WindowTest::xWindowId(Title); }

   // Copies the keyboard's events out of the recorded inputs in their order of arrival, so mouse
   // events in between do not shift the indices the tests use.
   std::vector<InputEvent> keyboardEvents() const
   {
      std::vector<InputEvent> keys;
      for (const InputEvent& event : game.inputs)
         if (event.deviceType == KeyboardDeviceType)
            keys.push_back(event);
      return keys;
   }
};

TEST_F(RealWindow, AShiftedKeyAndAClickArriveAsEvents)
{
   const std::string window = windowId();
   ASSERT_FALSE(window.empty());
   // One xdotool call does the steps in order. With --sync it waits for the focus before typing,
   // as the keys go to whichever window has it. The position 50, 60 is relative to the window,
   // which is why the last recorded move must show the same numbers.
   WindowTest::runCommand("xdotool windowfocus --sync " + window + " mousemove --window " + window + " 50 60 key shift+a click 1");
   // Six inputs are two key presses, two key releases, and the button's press and release. Pointer
   // moves are checked through game.moves instead.
   pumpUntil(5000, [&] { return game.inputs.size() >= 6; });

   const std::vector<InputEvent> keys = keyboardEvents();
   ASSERT_EQ(keys.size(), 4u);
   EXPECT_EQ(keys[0].objInst, KEY_LSHIFT);
   EXPECT_EQ(keys[0].action, SI_MAKE);
   // The shift key's own press does not yet carry its modifier; the A pressed after it does. By
   // the release of A, shift is already up, so the modifier is 0 again.
   EXPECT_EQ(keys[0].modifier, 0);
   EXPECT_EQ(keys[1].objInst, KEY_A);
   EXPECT_EQ(keys[1].action, SI_MAKE);
   EXPECT_EQ(keys[1].modifier, SI_LSHIFT);
   EXPECT_EQ(keys[1].ascii, 'A');
   // xdotool releases the keys in the order it pressed them.
   EXPECT_EQ(keys[2].objInst, KEY_LSHIFT);
   EXPECT_EQ(keys[2].action, SI_BREAK);
   EXPECT_EQ(keys[3].objInst, KEY_A);
   EXPECT_EQ(keys[3].action, SI_BREAK);
   EXPECT_EQ(keys[3].modifier, 0);

   std::vector<InputEvent> buttons;
   for (const InputEvent& event : game.inputs)
      if (event.deviceType == MouseDeviceType && event.objType == SI_BUTTON)
         buttons.push_back(event);
   ASSERT_EQ(buttons.size(), 2u);
   EXPECT_EQ(buttons[0].objInst, KEY_BUTTON0);
   EXPECT_EQ(buttons[0].action, SI_MAKE);
   EXPECT_EQ(buttons[1].action, SI_BREAK);

   ASSERT_FALSE(game.moves.empty());
   EXPECT_EQ(game.moves.back().xPos, 50);
   EXPECT_EQ(game.moves.back().yPos, 60);
}

TEST_F(RealWindow, WithDirectInputTheKeyboardDevicePostsEachKeyOnce)
{
   // The variable is set before activation, and the assertion after it makes sure the device
   // really has the keyboard. Otherwise the same four events could come from the window's messages
   // and the test would prove nothing.
   Con::setBoolVariable("$enableDirectInput", true);
   Input::activate();
   ASSERT_TRUE(Input::isKeyboardInUse());
   const std::string window = windowId();
   ASSERT_FALSE(window.empty());
   WindowTest::runCommand("xdotool windowfocus --sync " + window + " key shift+a");
   pumpUntil(5000, [&] { return keyboardEvents().size() >= 4; });
   // The wait above ends at the fourth event. This extra time lets a duplicate arrive, which would
   // make the count exceed 4.
   pumpFor(100);

   // The key messages of the window post nothing while the device has the keyboard.
   const std::vector<InputEvent> keys = keyboardEvents();
   ASSERT_EQ(keys.size(), 4u);
   EXPECT_EQ(keys[0].objInst, KEY_LSHIFT);
   EXPECT_EQ(keys[0].action, SI_MAKE);
   EXPECT_EQ(keys[1].objInst, KEY_A);
   EXPECT_EQ(keys[1].modifier, SI_LSHIFT);
   EXPECT_EQ(keys[1].ascii, 'A');
   EXPECT_EQ(keys[2].action, SI_BREAK);
   EXPECT_EQ(keys[3].action, SI_BREAK);
}

TEST_F(RealWindow, ClosingTheWindowPostsTheQuitEvent)
{
   const std::string window = windowId();
   ASSERT_FALSE(window.empty());
   WindowTest::runCommand(std::string("python3 " QUORREL_TEST_DATA "/../scripts/window/closeWindow.py ") + window);
   // Stops at the first quit event; the exact count is checked afterwards, along with the window
   // being gone.
   pumpUntil(5000, [&] { return game.quits > 0; });
   EXPECT_EQ(game.quits, 1);
   EXPECT_FALSE(IsWindow(winState.appWindow));
}

TEST_F(RealWindow, ALockedMouseIsPutBackAtTheCentreAsAnAxisMove)
{
   RECT frame;
   ASSERT_TRUE(GetWindowRect(winState.appWindow, &frame));
   // The centre is taken from the frame in screen coordinates, the ones SetCursorPos uses: edges
   // at 440 and 840 give 640.
   const S32 centerX = (frame.left + frame.right) >> 1;
   const S32 centerY = (frame.top + frame.bottom) >> 1;
   winState.mouseLocked = true;
   winState.foreground = true;
   // Events from opening the window are dropped, so that axes[0] belongs to the move below and an
   // empty moves list means something.
   game.inputs.clear();
   game.moves.clear();

   // Only x is shifted, so the first axis event must be an X move of 5.
   SetCursorPos(centerX + 5, centerY);
   pumpFor(100);
   // Pumped before and after, so the events of the shift and of the recentring are both handled
   // before the checks.
   Platform::recenterLockedMouse();
   pumpFor(100);

   std::vector<InputEvent> axes;
   for (const InputEvent& event : game.inputs)
      if (event.objType == SI_XAXIS || event.objType == SI_YAXIS)
         axes.push_back(event);
   ASSERT_FALSE(axes.empty());
   EXPECT_EQ(axes[0].objType, SI_XAXIS);
   EXPECT_EQ(axes[0].fValue, 5.0f);
   EXPECT_EQ(axes[0].action, SI_MOVE);
   EXPECT_EQ(axes[0].deviceType, MouseDeviceType);
   // A locked mouse reports how far it went, not where it is, so no position move may be recorded.
   EXPECT_TRUE(game.moves.empty());
   POINT pointer;
   ASSERT_TRUE(GetCursorPos(&pointer));
   EXPECT_EQ(pointer.x, centerX);
   EXPECT_EQ(pointer.y, centerY);
   winState.mouseLocked = false;
}
} // namespace
