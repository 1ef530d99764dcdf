// Input messages of the main window as engine events: key codes and modifier bits, repeats,
// caps lock, characters, the order of queued messages, mouse buttons, moves, the wheel and
// input-method characters.
#include <gtest/gtest.h>

#include "platform/keyCodes.h"
#include "platformWin32/platformWin32.h"
#include "support/windowTestSupport.h"

namespace
{
// A key message's lParam: repeat count 1, the scan code, the extended bit, the previous state.
LPARAM keyParam(U32 scanCode, bool extended = false, bool previouslyDown = false)
{
   // The scan code fills bits 16 to 23, so it must fit in one byte or it would spill into the
   // extended bit. A press of A, scan code 0x1E, gives 0x001E0001. Bit 31 is not set for releases
   // here; the message itself tells a press from a release.
   U32 value = 1 | (scanCode << 16);
   if (extended)
      value |= 1u << 24;
   // Bit 30 is what makes a second WM_KEYDOWN a repeat: with it A gives 0x401E0001.
   if (previouslyDown)
      value |= 1u << 30;
   return LPARAM(value);
}

// Messages go in through WindowTest::dispatch and come out as the events that the game recorded.
// The window state is global, so SetUp resets it before the test body runs.
class WindowInput : public testing::Test
{
protected:
   RecordingGame game;

   void SetUp() override { WindowTest::resetWindowState(); }

   void key(UINT message, U32 virtualKey, U32 scanCode, bool extended = false, bool previouslyDown = false)
   {
      WindowTest::dispatch(message, virtualKey, keyParam(scanCode, extended, previouslyDown));
   }

   // Lets the game take its pending events first, since a dispatched message is not yet in the
   // recorder. The reference is to the recorder's own vector, so clearing game.inputs also empties
   // what the caller holds.
   const std::vector<InputEvent>& inputs()
   {
      game.processEvents();
      return game.inputs;
   }
};

// One modifier key as Windows reports it, without a side in the virtual key. For control and alt
// the extended bit tells right from left; the two shifts differ by scan code alone, 0x36 against
// 0x2A.
struct ModifierCase
{
   const char* name;
   U32 virtualKey;
   U32 scanCode;
   bool extended;
   U16 code;
   // Expected on keys pressed while the modifier is held, not on the modifier's own press.
   U8 bit;
};

TEST_F(WindowInput, ModifierKeysGetTheirSideAndTheirBitGoesOnTheNextKey)
{
   const ModifierCase cases[] = {
      {"right control", VK_CONTROL, 0x1D, true, KEY_RCONTROL, SI_RCTRL},
      {"left control", VK_CONTROL, 0x1D, false, KEY_LCONTROL, SI_LCTRL},
      {"right alt", VK_MENU, 0x38, true, KEY_RALT, SI_RALT},
      {"left alt", VK_MENU, 0x38, false, KEY_LALT, SI_LALT},
      {"right shift", VK_SHIFT, 0x36, false, KEY_RSHIFT, SI_RSHIFT},
      {"left shift", VK_SHIFT, 0x2A, false, KEY_LSHIFT, SI_LSHIFT},
   };
   for (const ModifierCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      // All six cases share one recorder, so the events of the case before must go or the count of
      // four fails.
      game.inputs.clear();
      key(WM_KEYDOWN, c.virtualKey, c.scanCode, c.extended);
      // A is pressed and released inside the hold, so its press shows which bit the modifier has
      // set.
      key(WM_KEYDOWN, 'A', 0x1E);
      key(WM_KEYUP, 'A', 0x1E);
      key(WM_KEYUP, c.virtualKey, c.scanCode, c.extended);
      const std::vector<InputEvent>& events = inputs();
      ASSERT_EQ(events.size(), 4u);
      EXPECT_EQ(events[0].objInst, c.code);
      // The modifier's own press still carries the state from before it, here no modifiers.
      EXPECT_EQ(events[0].modifier, 0);
      EXPECT_EQ(events[0].action, SI_MAKE);
      EXPECT_EQ(events[1].objInst, KEY_A);
      EXPECT_EQ(events[1].modifier, c.bit);
      EXPECT_EQ(events[1].deviceType, KeyboardDeviceType);
      EXPECT_EQ(events[1].objType, SI_KEY);
      EXPECT_EQ(events[2].action, SI_BREAK);
      EXPECT_EQ(events[2].fValue, 0.0f);
      EXPECT_EQ(events[3].objInst, c.code);
      // The release must clear the bit again; a bit left over would show on the first press of the
      // next case.
      EXPECT_EQ(winState.modifierKeys, 0u);
   }
}

TEST_F(WindowInput, ReturnWithTheExtendedBitIsTheKeypadEnter)
{
   // Virtual key and scan code are the same in both presses, so the extended bit alone picks the
   // keypad's key.
   key(WM_KEYDOWN, VK_RETURN, 0x1C, true);
   key(WM_KEYDOWN, VK_RETURN, 0x1C, false);
   // Keys outside the virtual-key ranges go by scan code: the left Windows key has none.
   key(WM_KEYDOWN, VK_LWIN, 0x5B, true);
   const std::vector<InputEvent>& events = inputs();
   ASSERT_EQ(events.size(), 3u);
   EXPECT_EQ(events[0].objInst, KEY_NUMPADENTER);
   EXPECT_EQ(events[1].objInst, KEY_RETURN);
   // The return key's event carries a character even though the US layout table holds 0 for that
   // key.
   EXPECT_EQ(events[1].ascii, '\r');
   EXPECT_EQ(events[2].objInst, KEY_NULL);
}

TEST_F(WindowInput, AHeldKeyRepeatsAndReleasesOnce)
{
   key(WM_KEYDOWN, 'A', 0x1E);
   // The previous-state bit marks these two as repeats.
   key(WM_KEYDOWN, 'A', 0x1E, false, true);
   key(WM_KEYDOWN, 'A', 0x1E, false, true);
   // A release also has the previous-state bit set, yet must come out as a break and not as a
   // repeat.
   key(WM_KEYUP, 'A', 0x1E, false, true);
   const std::vector<InputEvent>& events = inputs();
   ASSERT_EQ(events.size(), 4u);
   const U8 actions[] = {SI_MAKE, SI_REPEAT, SI_REPEAT, SI_BREAK};
   const F32 values[] = {1.0f, 1.0f, 1.0f, 0.0f};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(events[i].action, actions[i]) << i;
      EXPECT_EQ(events[i].fValue, values[i]) << i;
      // The release carries the character too, not just the presses.
      EXPECT_EQ(events[i].ascii, 'a') << i;
   }
   EXPECT_EQ(winState.keyStates['A'], 0);
}

TEST_F(WindowInput, CapsLockTwiceRestoresTheToggleAndChangesLettersInBetween)
{
   // B is pressed four times in this test and never released. As the previous-state bit stays
   // clear, all four still count as makes, which the filter at the end relies on.
   key(WM_KEYDOWN, 'B', 0x30);
   key(WM_KEYDOWN, VK_CAPITAL, 0x3A);
   key(WM_KEYUP, VK_CAPITAL, 0x3A);
   EXPECT_TRUE(winState.capsLockToggled);
   // The low bit is the toggle and the high bit means held down, as in a Windows keyboard state.
   // After the release just the toggle is left.
   EXPECT_EQ(winState.keyStates[VK_CAPITAL], 0x01);
   key(WM_KEYDOWN, 'B', 0x30);
   key(WM_KEYDOWN, VK_SHIFT, 0x2A);
   // Shift and caps lock cancel each other, so this press types a small b.
   key(WM_KEYDOWN, 'B', 0x30);
   key(WM_KEYUP, VK_SHIFT, 0x2A);
   key(WM_KEYDOWN, VK_CAPITAL, 0x3A);
   key(WM_KEYUP, VK_CAPITAL, 0x3A);
   key(WM_KEYDOWN, 'B', 0x30);
   EXPECT_FALSE(winState.capsLockToggled);
   EXPECT_EQ(winState.keyStates[VK_CAPITAL], 0);
   std::vector<U16> letters;
   // Drops the events of caps lock and shift, leaving the characters of the four B presses in
   // order.
   for (const InputEvent& event : inputs())
      if (event.objInst == KEY_A + 1 && event.action == SI_MAKE)
         letters.push_back(event.ascii);
   // In turn: no lock, lock alone, lock with shift, lock off again.
   EXPECT_EQ(letters, (std::vector<U16>{'b', 'B', 'b', 'b'}));
}

TEST_F(WindowInput, QueuedMessagesAreTakenInArrivalOrder)
{
   // Both messages wait in the queue before it is processed: the press comes out first.
   mainWindowProc(nullptr, WM_KEYDOWN, 'Q', keyParam(0x10));
   mainWindowProc(nullptr, WM_KEYUP, 'Q', keyParam(0x10, false, true));
   mainWindowProc(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
   // The window procedure, called directly, has just queued the three messages. This call turns
   // them into events, which inputs() then lets the game take.
   processDeferredInput();
   const std::vector<InputEvent>& events = inputs();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].action, SI_MAKE);
   EXPECT_EQ(events[1].action, SI_BREAK);
   // The move is recorded apart from the inputs, which is why three messages give two inputs.
   ASSERT_EQ(game.moves.size(), 1u);
   EXPECT_TRUE(winState.deferredInput.empty());
}

TEST_F(WindowInput, MessagesBeforeThePlatformStartsAreNotKept)
{
   // With this flag off the key press must vanish: no event turns up even when the game processes
   // its events afterwards.
   winState.platformInitialized = false;
   WindowTest::dispatch(WM_KEYDOWN, 'A', keyParam(0x1E));
   EXPECT_TRUE(inputs().empty());
}

struct ButtonCase
{
   UINT down;
   UINT up;
   U16 code;
};

TEST_F(WindowInput, MouseButtonsPostMakeAndBreakWithTheModifiers)
{
   const ButtonCase cases[] = {
      {WM_LBUTTONDOWN, WM_LBUTTONUP, KEY_BUTTON0},
      {WM_RBUTTONDOWN, WM_RBUTTONUP, KEY_BUTTON1},
      {WM_MBUTTONDOWN, WM_MBUTTONUP, KEY_BUTTON2},
   };
   // Shift stays down for the whole test, so all button events carry its bit.
   key(WM_KEYDOWN, VK_SHIFT, 0x2A);
   // Takes the shift key's own event now. Left pending, it would arrive after the clear below and
   // make three events of the first case's two.
   inputs();
   for (const ButtonCase& c : cases)
   {
      SCOPED_TRACE(c.code);
      game.inputs.clear();
      WindowTest::dispatch(c.down, 0, MAKELPARAM(5, 5));
      // Button states follow the virtual keys in the same array: the left button sits at index
      // VirtualKeyCount, the others at their distance from KEY_BUTTON0. The state changes on
      // dispatch, before the game has processed any event.
      EXPECT_EQ(winState.keyStates[Win32PlatState::VirtualKeyCount + c.code - KEY_BUTTON0], 1);
      WindowTest::dispatch(c.up, 0, MAKELPARAM(5, 5));
      const std::vector<InputEvent>& events = inputs();
      ASSERT_EQ(events.size(), 2u);
      for (U32 i = 0; i < 2; i++)
      {
         EXPECT_EQ(events[i].deviceType, MouseDeviceType);
         EXPECT_EQ(events[i].objType, SI_BUTTON);
         EXPECT_EQ(events[i].objInst, c.code);
         EXPECT_EQ(events[i].modifier, SI_LSHIFT);
      }
      EXPECT_EQ(events[0].action, SI_MAKE);
      EXPECT_EQ(events[0].fValue, 1.0f);
      EXPECT_EQ(events[1].action, SI_BREAK);
      EXPECT_EQ(winState.keyStates[Win32PlatState::VirtualKeyCount + c.code - KEY_BUTTON0], 0);
   }
}

TEST_F(WindowInput, TwoWheelMessagesOfSixtyGiveOneEventOf120)
{
   // The wheel's delta is the signed high word of wParam. Going through 16 bits keeps the sign
   // from spreading: -120 becomes 0xFF88 and then 0xFF880000.
   const auto wheel = [](S32 delta) { return WPARAM(U16(S16(delta))) << 16; };
   WindowTest::dispatch(WM_MOUSEWHEEL, wheel(60), 0);
   // Half a notch of 120 is held in the accumulator and gives no event yet.
   EXPECT_TRUE(inputs().empty());
   WindowTest::dispatch(WM_MOUSEWHEEL, wheel(60), 0);
   // The second 60 completed a notch and left 0, so this full notch back gives an event of its
   // own.
   WindowTest::dispatch(WM_MOUSEWHEEL, wheel(-120), 0);
   const std::vector<InputEvent>& events = inputs();
   ASSERT_EQ(events.size(), 2u);
   EXPECT_EQ(events[0].objType, SI_ZAXIS);
   EXPECT_EQ(events[0].action, SI_MOVE);
   EXPECT_EQ(events[0].fValue, 120.0f);
   EXPECT_EQ(events[1].fValue, -120.0f);
   EXPECT_EQ(winState.wheelAccumulator, 0);
}

TEST_F(WindowInput, MouseMovesCarrySignedCoordinatesUnlessTheMouseIsLocked)
{
   WindowTest::dispatch(WM_KEYDOWN, VK_CONTROL, keyParam(0x1D));
   // The -3 travels as 0xFFFD in the low word; read without its sign it would come out as 65533.
   WindowTest::dispatch(WM_MOUSEMOVE, 0, MAKELPARAM(-3, 70));
   // Locked and in the background, the window must drop the move to (9, 9), leaving the first move
   // as the one recorded.
   winState.mouseLocked = true;
   winState.foreground = false;
   WindowTest::dispatch(WM_MOUSEMOVE, 0, MAKELPARAM(9, 9));
   game.processEvents();
   ASSERT_EQ(game.moves.size(), 1u);
   EXPECT_EQ(game.moves[0].xPos, -3);
   EXPECT_EQ(game.moves[0].yPos, 70);
   EXPECT_EQ(game.moves[0].modifier, SI_LCTRL);
}

TEST_F(WindowInput, InputMethodCharactersGiveAMakeAndABreak)
{
   // 0xE9 belongs to no key code, so its events have KEY_NULL and the character alone. Character 8
   // is matched to the backspace key.
   WindowTest::dispatch(WM_IME_CHAR, 0x00E9, 0);
   WindowTest::dispatch(WM_IME_CHAR, 8, 0);
   const std::vector<InputEvent>& events = inputs();
   ASSERT_EQ(events.size(), 4u);
   const U8 actions[] = {SI_MAKE, SI_BREAK, SI_MAKE, SI_BREAK};
   const U16 codes[] = {KEY_NULL, KEY_NULL, KEY_BACKSPACE, KEY_BACKSPACE};
   const U16 characters[] = {0xE9, 0xE9, 8, 8};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(events[i].action, actions[i]) << i;
      EXPECT_EQ(events[i].objInst, codes[i]) << i;
      EXPECT_EQ(events[i].ascii, characters[i]) << i;
      // Unlike a key press, whose make has the value 1, both events of an input-method character
      // have the value 0.
      EXPECT_EQ(events[i].fValue, 0.0f) << i;
      EXPECT_EQ(events[i].modifier, 0) << i;
   }
}
} // namespace
