// DirectInput devices fed by SDL: a virtual joystick's axes and hats read as events, the
// joystick script functions, the keyboard from SDL's key events with its resynchronisation after
// deactivation, window key messages giving way to the device, the script functions that switch
// input, and the input state report.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/keyCodes.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winDInputManager.h"
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winWindowCreation.h"
#include "support/consoleCapture.h"
#include "support/windowTestSupport.h"
#include "winapi/winLibrary.h"
#include "winapi/winWindow.h"

namespace
{
// Runs the engine's input code on top of SDL, with a virtual joystick and pushed key and mouse
// events as the hardware. Each step() runs one platform frame and then the game's dispatch, and
// returns the input events that frame produced. SetUp switches input on, attaches the stick and
// enumerates again before activating. A second fixture adds the main window, which decides whether
// the mouse is read through DirectInput or through window messages. Tests that need a settled
// start call step() once and ignore its result.
constexpr int AxisCount = 3;
constexpr int ButtonCount = 2;
constexpr int HatCount = 2;

class DirectInputOverSdl : public testing::Test
{
protected:
   RecordingGame game;
   // Stays -1 until a stick is attached, so TearDown can tell how far SetUp came.
   int joystickIndex = -1;
   SDL_Joystick* joystick = nullptr;

   void SetUp() override
   {
      WindowTest::resetWindowState();
      // Set before input is started, since activation does nothing while this variable is false.
      Con::setBoolVariable("$enableDirectInput", true);
      Input::init();
      ASSERT_TRUE(Input::isEnabled());
      joystickIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, AxisCount, ButtonCount, HatCount);
      ASSERT_GE(joystickIndex, 0) << SDL_GetError();
      joystick = SDL_JoystickOpen(joystickIndex);
      ASSERT_TRUE(joystick);
      // The joystick came after the first enumeration: enumerate again.
      Input::disable();
      ASSERT_TRUE(Input::enable());
      // The preference is in place before activation, which is when the devices are taken.
      Con::setBoolVariable("$pref::Input::JoystickEnabled", true);
      Input::activate();
      ASSERT_TRUE(Input::isActive());
   }

   void TearDown() override
   {
      // The engine lets go of its devices first; only then is the test's own handle closed and the
      // virtual stick detached.
      Input::destroy();
      if (joystick)
         SDL_JoystickClose(joystick);
      if (joystickIndex >= 0)
         SDL_JoystickDetachVirtual(joystickIndex);
   }

   // One platform frame (the message pump, then the devices' read) and the game's dispatch.
   std::vector<InputEvent> step()
   {
      // Clearing first makes the result hold this frame's events only, not those left from an
      // earlier one.
      game.inputs.clear();
      Platform::process();
      game.processEvents();
      return game.inputs;
   }

   // Events of other types from the same frame are dropped for good, so a test cannot ask for two
   // types from one frame this way.
   std::vector<InputEvent> stepOfType(U16 objectType)
   {
      std::vector<InputEvent> kept;
      for (const InputEvent& event : step())
         if (event.objType == objectType)
            kept.push_back(event);
      return kept;
   }

   void pushKey(SDL_Scancode scancode, bool down)
   {
      SDL_Event event = {};
      event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.scancode = scancode;
      ASSERT_EQ(SDL_PushEvent(&event), 1);
   }

   std::vector<InputEvent> keyEvents() { return stepOfType(SI_KEY); }
};

TEST_F(DirectInputOverSdl, JoystickAxisExtremesReadAsPlusAndMinusOne)
{
   const struct
   {
      Sint16 reading;
      F32 value;
   } cases[] = {{32767, 1.0f}, {-32768, -1.0f}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.reading);
      ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 0, c.reading), 0);
      const std::vector<InputEvent> moves = stepOfType(SI_XAXIS);
      // A polled axis reports its position on every read.
      ASSERT_EQ(moves.size(), 1u);
      EXPECT_EQ(moves[0].action, SI_MOVE);
      EXPECT_EQ(moves[0].deviceType, JoystickDeviceType);
      EXPECT_FLOAT_EQ(moves[0].fValue, c.value);
   }
}

TEST_F(DirectInputOverSdl, HatDirectionsMakeAndBreakInTheirOrder)
{
   // The object type that hat events carry; each direction of each hat then has an objInst of its
   // own.
   constexpr U16 HatObjectType = 3;
   // Takes the first read out of the way, so the frames below hold only the changes made here.
   step();
   ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_UP), 0);
   std::vector<InputEvent> events = stepOfType(HatObjectType);
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objInst, 518);
   EXPECT_EQ(events[0].action, SI_MAKE);

   ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHTUP), 0);
   events = stepOfType(HatObjectType);
   // Going from up to right-up adds one direction: up stays held and is not reported again, so
   // only right is made.
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objInst, 521);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[0].fValue, 1.0f);

   ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_CENTERED), 0);
   events = stepOfType(HatObjectType);
   // Centring lets go of both directions in one frame, and up breaks before right, the order in
   // which they were made.
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].objInst, 518);
   EXPECT_EQ(events[0].action, SI_BREAK);
   EXPECT_EQ(events[1].objInst, 521);
   EXPECT_EQ(events[1].action, SI_BREAK);
   EXPECT_EQ(events[1].fValue, 0.0f);

   ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick, 1, SDL_HAT_DOWN), 0);
   events = stepOfType(HatObjectType);
   ASSERT_EQ(events.size(), 1u);
   // Hat 1 has codes apart from hat 0, so two hats pointing different ways cannot be confused.
   EXPECT_EQ(events[0].objInst, 533);
}

TEST_F(DirectInputOverSdl, JoystickButtonsMakeAndBreakOnce)
{
   step();
   ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 1, SDL_PRESSED), 0);
   std::vector<InputEvent> events = stepOfType(SI_BUTTON);
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objInst, KEY_BUTTON1);
   EXPECT_EQ(events[0].action, SI_MAKE);
   // The button is still held, but unlike an axis it reports changes only, so the next frame
   // brings nothing.
   EXPECT_TRUE(stepOfType(SI_BUTTON).empty());
   ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 1, SDL_RELEASED), 0);
   events = stepOfType(SI_BUTTON);
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].action, SI_BREAK);
}

TEST_F(DirectInputOverSdl, JoystickScriptFunctionsDescribeTheStick)
{
   // The number given to executef counts the function's name as well as its arguments.
   EXPECT_STREQ(Con::executef(1, "isJoystickDetected"), "1");
   // Three axes are a stick with a throttle slider.
   EXPECT_STREQ(Con::executef(2, "getJoystickAxes", "0"), "3\tX\tY\tS");
   // There is no stick with index 5; the answer is an empty string.
   EXPECT_STREQ(Con::executef(2, "getJoystickAxes", "5"), "");
}

TEST_F(DirectInputOverSdl, KeysComeFromTheDeviceAndWindowKeyMessagesPostNothing)
{
   // The first read after acquiring brings the keyboard in step.
   step();
   pushKey(SDL_SCANCODE_LSHIFT, true);
   pushKey(SDL_SCANCODE_A, true);
   std::vector<InputEvent> events = keyEvents();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].objInst, KEY_LSHIFT);
   // Shift's own press does not carry its modifier bit yet. A, pressed after it in the same frame,
   // does, and so its character is the capital.
   EXPECT_EQ(events[0].modifier, 0);
   EXPECT_EQ(events[1].objInst, KEY_A);
   EXPECT_EQ(events[1].modifier, SI_LSHIFT);
   EXPECT_EQ(events[1].ascii, 'A');
   EXPECT_EQ(events[1].deviceType, KeyboardDeviceType);

   game.inputs.clear();
   // The low word is the repeat count 1 and bits 16 to 23 hold the scan code 0x30, as in a real
   // press of B. With the keyboard device in use it posts nothing, or each key would arrive twice.
   WindowTest::dispatch(WM_KEYDOWN, 'B', LPARAM(1 | (0x30 << 16)));
   game.processEvents();
   EXPECT_TRUE(game.inputs.empty());

   pushKey(SDL_SCANCODE_A, false);
   // Shift is released last, so A's break comes before it; the events keep the order of the
   // records.
   pushKey(SDL_SCANCODE_LSHIFT, false);
   events = keyEvents();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].action, SI_BREAK);
   EXPECT_EQ(events[1].objInst, KEY_LSHIFT);
   EXPECT_EQ(events[1].action, SI_BREAK);
}

TEST_F(DirectInputOverSdl, KeysChangedWhileDeactivatedAreReportedOnReactivation)
{
   Input::deactivate();
   EXPECT_FALSE(Input::isKeyboardInUse());
   pushKey(SDL_SCANCODE_B, true);
   // The frame still takes the key event from SDL, but with input off nothing is posted to the
   // game.
   EXPECT_TRUE(keyEvents().empty());
   Input::activate();
   std::vector<InputEvent> events = keyEvents();
   ASSERT_EQ(events.size(), 1u);
   // Letter codes follow one another, so KEY_A + 1 is B. The press comes from comparing the
   // keyboard's state on the first read after activation.
   EXPECT_EQ(events[0].objInst, KEY_A + 1);
   EXPECT_EQ(events[0].action, SI_MAKE);

   // The opposite case: without the comparison on return, B would stay held in the game for good.
   Input::deactivate();
   pushKey(SDL_SCANCODE_B, false);
   EXPECT_TRUE(keyEvents().empty());
   Input::activate();
   events = keyEvents();
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objInst, KEY_A + 1);
   EXPECT_EQ(events[0].action, SI_BREAK);
}

TEST_F(DirectInputOverSdl, AKeyChangeReadBothByTheResyncAndItsRecordIsPostedOnce)
{
   // The key goes down after acquiring and before the first read: the resynchronisation of that
   // read and the buffered record both see it.
   pushKey(SDL_SCANCODE_C, true);
   std::vector<InputEvent> events = keyEvents();
   ASSERT_EQ(events.size(), 1u);
   EXPECT_EQ(events[0].objInst, KEY_A + 2);
   EXPECT_EQ(events[0].action, SI_MAKE);
   pushKey(SDL_SCANCODE_C, false);
   events = keyEvents();
   ASSERT_EQ(events.size(), 1u);
   // The release is still posted, so leaving out the doubled press does not swallow the key's next
   // change.
   EXPECT_EQ(events[0].action, SI_BREAK);
}

TEST_F(DirectInputOverSdl, EchoInputStateReportsEachKind)
{
   startConsoleCapture();
   Con::executef(1, "echoInputState");
   const std::string text = takeConsoleCapture();
   EXPECT_NE(text.find("DirectInput is enabled and active.\n"), std::string::npos) << text;
   EXPECT_NE(text.find("- Keyboard is enabled and active.\n"), std::string::npos) << text;
   // The mouse is used in full screen only, and its preference starts off.
   EXPECT_NE(text.find("- Mouse is disabled and inactive.\n"), std::string::npos) << text;
   EXPECT_NE(text.find("- Joystick is enabled and active.\n"), std::string::npos) << text;

   // Deactivating keeps DirectInput enabled: the devices remain known and are only no longer read.
   Input::deactivate();
   startConsoleCapture();
   Con::executef(1, "echoInputState");
   EXPECT_NE(takeConsoleCapture().find("DirectInput is enabled but inactive.\n"), std::string::npos);
}

TEST_F(DirectInputOverSdl, DisablingTheJoystickReleasesIt)
{
   startConsoleCapture();
   Con::executef(1, "disableJoystick");
   EXPECT_NE(takeConsoleCapture().find("DirectInput joystick disabled."), std::string::npos);
   EXPECT_FALSE(Input::getManager()->isJoystickActive());
   // The fallback passed here is true, so only a stored false satisfies the check.
   EXPECT_FALSE(Con::getBoolVariable("$pref::Input::JoystickEnabled", true));
   ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 0, 32767), 0);
   // A polled axis would report on each read even without movement, so an empty frame shows that
   // the stick is not read at all.
   EXPECT_TRUE(stepOfType(SI_XAXIS).empty());

   EXPECT_STREQ(Con::executef(1, "enableJoystick"), "1");
   EXPECT_TRUE(Input::getManager()->isJoystickActive());
   // The axis was not moved again; its held position is reported as soon as the stick is read.
   EXPECT_EQ(stepOfType(SI_XAXIS).size(), 1u);
}

// The same devices with the game's main window, full screen or in a window.
class DirectInputWithWindow : public DirectInputOverSdl
{
protected:
   void SetUp() override
   {
      // Input is already active before there is a window, so tests that need the window to count
      // open one and activate again.
      DirectInputOverSdl::SetUp();
      ASSERT_TRUE(Platform::registerWindowClasses());
   }

   void TearDown() override
   {
      // The window goes before its class, because a class cannot be unregistered while a window of
      // it exists.
      closeWindow();
      Platform::unregisterWindowClasses();
      DirectInputOverSdl::TearDown();
   }

   void openWindow(bool fullScreen)
   {
      // Lets a test switch between full screen and windowed by calling this again; with no window
      // open it does nothing.
      closeWindow();
      winState.appWindow = Platform::createMainWindow(640, 480, fullScreen);
      ASSERT_TRUE(winState.appWindow);
      ShowWindow(winState.appWindow, SW_SHOW);
   }

   void closeWindow()
   {
      if (winState.appWindow)
         DestroyWindow(winState.appWindow);
      // Cleared so that a second call, such as the one from TearDown, does not destroy the same
      // window twice.
      winState.appWindow = nullptr;
   }

   void pushMotion(S32 dx)
   {
      SDL_Event event = {};
      event.type = SDL_MOUSEMOTION;
      event.motion.xrel = dx;
      ASSERT_EQ(SDL_PushEvent(&event), 1);
   }

   // The mouse's horizontal moves of one frame.
   std::vector<F32> mouseMoves()
   {
      std::vector<F32> values;
      for (const InputEvent& event : stepOfType(SI_XAXIS))
         if (event.deviceType == MouseDeviceType)
            values.push_back(event.fValue);
      return values;
   }
};

TEST_F(DirectInputWithWindow, TheMouseIsUsedInFullScreenOnly)
{
   openWindow(true);
   startConsoleCapture();
   EXPECT_STREQ(Con::executef(1, "enableMouse"), "1");
   EXPECT_EQ(takeConsoleCapture(), "DirectInput mouse enabled.\n");
   ASSERT_TRUE(Input::isMouseInUse());
   // Activated again in full screen, the mouse that was in use is taken again.
   Input::deactivate();
   Input::activate();
   ASSERT_TRUE(Input::isMouseInUse());
   // Throws away whatever opening the window and activating left behind, so the motion below
   // stands alone.
   step();
   pushMotion(-3);
   EXPECT_EQ(mouseMoves(), std::vector<F32>{-3.0f});
   // The window's own mouse messages post nothing meanwhile.
   game.moves.clear();
   WindowTest::dispatch(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
   game.processEvents();
   EXPECT_TRUE(game.moves.empty());

   openWindow(false);
   // The choice between device and window messages is made on activation, so the change of window
   // takes effect only after this pair of calls.
   Input::deactivate();
   Input::activate();
   EXPECT_FALSE(Input::isMouseInUse());
   pushMotion(-3);
   EXPECT_TRUE(mouseMoves().empty());
   WindowTest::dispatch(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
   game.processEvents();
   // The same message that was ignored in full screen now moves the pointer: one of the two
   // sources feeds the game at a time.
   EXPECT_EQ(game.moves.size(), 1u);
}

TEST_F(DirectInputWithWindow, LosingTheGameReleasesTheDevicesAndRegainingItFindsThemAgain)
{
   openWindow(false);
   startConsoleCapture();
   deactivateGame(false);
   EXPECT_NE(takeConsoleCapture().find("DirectInput deactivated."), std::string::npos);
   EXPECT_FALSE(Input::isActive());
   EXPECT_FALSE(Input::isEnabled());
   // Losing the game goes further than Input::deactivate: the device list is emptied too, so
   // regaining it has to enumerate again.
   EXPECT_TRUE(Input::getManager()->empty());

   startConsoleCapture();
   activateGame();
   // Enabled at once, while active follows only after the next frame has delivered the window's
   // message.
   EXPECT_TRUE(Input::isEnabled());
   // The activation message posted to the window turns input on when the pump delivers it.
   step();
   EXPECT_NE(takeConsoleCapture().find("Activating DirectInput..."), std::string::npos);
   EXPECT_TRUE(Input::isActive());
   EXPECT_TRUE(Input::isKeyboardInUse());
   EXPECT_TRUE(Input::getManager()->isJoystickActive());
   // Axis 1 is the stick's Y. A reading from it shows that the devices found again really deliver,
   // beyond being marked active.
   ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 1, -32768), 0);
   const std::vector<InputEvent> moves = stepOfType(SI_YAXIS);
   ASSERT_EQ(moves.size(), 1u);
   EXPECT_FLOAT_EQ(moves[0].fValue, -1.0f);
}

TEST_F(DirectInputOverSdl, TheScriptFunctionsSwitchInputOnlyWhenItChanges)
{
   // Input is on: switching it on again would clear the keyboard's modifier bits.
   directInputState.modifierKeys = SI_LSHIFT;
   startConsoleCapture();
   Con::executef(1, "activateDirectInput");
   EXPECT_EQ(directInputState.modifierKeys, U32(SI_LSHIFT));
   Con::executef(1, "deactivateDirectInput");
   Con::executef(1, "deactivateDirectInput");
   EXPECT_FALSE(Input::isActive());
   Con::executef(1, "activateDirectInput");
   Con::executef(1, "activateDirectInput");
   EXPECT_TRUE(Input::isActive());
   // One line for each change.
   const std::string log = takeConsoleCapture();
   const std::string off = "DirectInput deactivated.", on = "Activating DirectInput...";
   EXPECT_NE(log.find(off), std::string::npos) << log;
   // The first and last occurrence being the same place means that the line was written exactly
   // once.
   EXPECT_EQ(log.find(off), log.rfind(off)) << log;
   EXPECT_NE(log.find(on), std::string::npos) << log;
   EXPECT_EQ(log.find(on), log.rfind(on)) << log;
}

TEST_F(DirectInputOverSdl, InputStaysOffWithoutEnableDirectInput)
{
   // Switched off first, so the activation below is a real attempt and not a repeat on active
   // input.
   Input::deactivate();
   Con::setBoolVariable("$enableDirectInput", false);
   Input::activate();
   EXPECT_FALSE(Input::isActive());
   EXPECT_FALSE(Input::isKeyboardInUse());
   // The script function reports the refusal as "0" and does not get round the switch.
   EXPECT_STREQ(Con::executef(1, "activateKeyboard"), "0");
}

TEST_F(DirectInputOverSdl, DirectInputIsLoadedByNameAndStaysOffWithoutItsEntryPoint)
{
   // A library without the creation function leaves DirectInput disabled.
   static const WinSymbol none[] = {{"SomethingElse", nullptr}};
   ASSERT_TRUE(WinLibrary::registerVirtualModule("DInput8.dll", none, 1));
   // Enabling must start from the disabled state for the library to be looked up again.
   Input::disable();
   EXPECT_FALSE(Input::enable());
   EXPECT_FALSE(Input::isEnabled());

   // With it, loaded by name, the devices are found again.
   static const WinSymbol create[] = {{"DirectInput8Create", reinterpret_cast<FARPROC>(&DirectInput8Create)}};
   // The two registrations differ in letter case and extension, yet both have to reach the same
   // load, so this one takes the place of the first.
   ASSERT_TRUE(WinLibrary::registerVirtualModule("dinput8", create, 1));
   EXPECT_TRUE(Input::enable());
   EXPECT_FALSE(Input::getManager()->empty());
}
} // namespace
