// The keyboard layout table read from named layouts: characters by column, dead keys and what
// follows them, the search from characters back to key codes, and the column of a key event's
// modifiers.
#include <gtest/gtest.h>

#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/keyboardLayout.h"
#include "platformWin32/winKeyCodes.h"
#include "support/windowTestSupport.h"
#include "winapi/winKeyboardLayout.h"

namespace
{
// Makes the named layout the active one and rebuilds the table from it for one test.
class Layout
{
public:
   // A failed load is recorded as a test failure, but the constructor goes on: gtest's fatal
   // assertions cannot be used in a constructor.
   explicit Layout(const char* name)
   {
      HKL layout = LoadKeyboardLayout(name, 0);
      EXPECT_NE(layout, nullptr) << name;
      // Activating returns the layout that was active until now, which the destructor needs.
      mPrevious = ActivateKeyboardLayout(layout, 0);
      // The table does not follow the active layout by itself, so it is rebuilt after each switch.
      Input::buildKeyboardLayout();
   }
   // The layout must be switched back before the rebuild, or the table would again be filled from
   // the test's layout and reach the next test.
   ~Layout()
   {
      ActivateKeyboardLayout(mPrevious, 0);
      Input::buildKeyboardLayout();
   }
   // A copy would switch the layout back a second time, and too early.
   Layout(const Layout&) = delete;
   Layout& operator=(const Layout&) = delete;

private:
   HKL mPrevious;
};

// The characters of one key in the three columns; 0 means that the key types nothing there.
struct KeyCase
{
   U16 keyCode;
   U16 plain;
   U16 shifted;
   U16 altGr;
};

void expectKeys(const KeyCase* begin, const KeyCase* end)
{
   for (const KeyCase* c = begin; c != end; c++)
   {
      SCOPED_TRACE(c->keyCode);
      EXPECT_EQ(Input::getAscii(c->keyCode, Input::PlainColumn), c->plain);
      EXPECT_EQ(Input::getAscii(c->keyCode, Input::ShiftedColumn), c->shifted);
      EXPECT_EQ(Input::getAscii(c->keyCode, Input::AltGrColumn), c->altGr);
   }
}
} // namespace

TEST(KeyboardLayout, TheUsLayoutGivesPlainShiftedAndNoAltGrCharacters)
{
   // The object needs a name to live until the end of the test; a temporary would restore the old
   // layout at once.
   Layout us("us");
   const KeyCase cases[] = {
      {KEY_A, 'a', 'A', 0},          {KEY_0 + 1, '1', '!', 0}, {KEY_TILDE, '`', '~', 0},
      {KEY_SPACE, ' ', ' ', 0},     {KEY_SLASH, '/', '?', 0}, {KEY_RETURN, 0, 0, 0},
      {KEY_BACKSPACE, 0, 0, 0},     {KEY_F1, 0, 0, 0},        {KEY_LSHIFT, 0, 0, 0},
      // The keypad's numbers are read as with num lock off: they type nothing.
      {KEY_NUMPAD0, 0, 0, 0},       {KEY_NUMPAD9, 0, 0, 0},
   };
   expectKeys(std::begin(cases), std::end(cases));
   EXPECT_EQ(Input::getKeyCode('a'), KEY_A);
   // Found in the shifted column once no plain character matches.
   EXPECT_EQ(Input::getKeyCode('A'), KEY_A);
   EXPECT_EQ(Input::getKeyCode('?'), KEY_SLASH);
   // The euro sign is on no key of this layout, which gives 0.
   EXPECT_EQ(Input::getKeyCode(0x20AC), 0);
   // Character 0 must not be searched for, because it would match the empty entries of keys that
   // type nothing.
   EXPECT_EQ(Input::getKeyCode(0), 0);
   // A key or column without an entry gives 0 as well.
   EXPECT_EQ(Input::getAscii(200, Input::PlainColumn), 0);
   EXPECT_EQ(Input::getAscii(KEY_A, 3), 0);
   EXPECT_FALSE(Input::isDeadKey(KEY_A, Input::PlainColumn));
}

TEST(KeyboardLayout, TheGermanLayoutHasAltGrCharactersAndDeadKeys)
{
   Layout de("de");
   // Key codes name positions on a US keyboard, not letters: the key at KEY_A + 24, y on the US
   // layout, types z here.
   const KeyCase cases[] = {
      {KEY_A + ('q' - 'a'), 'q', 'Q', '@'},
      {KEY_A + ('y' - 'a'), 'z', 'Z', 0x2190},
      {KEY_A + ('e' - 'a'), 'e', 'E', 0x20AC},
      {KEY_0 + 2, '2', '"', 0xB2},
      {KEY_MINUS, 0xDF, '?', '\\'},
      // The key left of backspace: acute, grave and cedilla accents, all dead.
      {KEY_EQUALS, 0xB4, '`', 0xB8},
   };
   expectKeys(std::begin(cases), std::end(cases));
   EXPECT_TRUE(Input::isDeadKey(KEY_EQUALS, Input::PlainColumn));
   EXPECT_TRUE(Input::isDeadKey(KEY_EQUALS, Input::ShiftedColumn));
   EXPECT_TRUE(Input::isDeadKey(KEY_EQUALS, Input::AltGrColumn));
   EXPECT_FALSE(Input::isDeadKey(KEY_A, Input::PlainColumn));
   // The building left no accent waiting: the next key types its own character.
   BYTE keyState[256] = {};
   WCHAR characters[2] = {};
   // A result of 1 is one plain character. An accent left over from the building would instead
   // show up before the a or combined with it.
   EXPECT_EQ(ToUnicode('A', Input::scanCodeFromKeyCode(KEY_A), keyState, characters, 2, 0), 1);
   EXPECT_EQ(characters[0], 'a');
   // Found through the AltGr column, since no key types @ plain or shifted on this layout.
   EXPECT_EQ(Input::getKeyCode('@'), KEY_A + ('q' - 'a'));
}

TEST(KeyboardLayout, ADeadKeyWaitsForTheNextKeyThatTypesACharacter)
{
   Layout de("de");
   const U32 accentKey = Input::scanCodeFromKeyCode(KEY_EQUALS);
   const U32 eKey = Input::scanCodeFromKeyCode(KEY_A + ('e' - 'a'));
   const U32 xKey = Input::scanCodeFromKeyCode(KEY_A + ('x' - 'a'));
   const U32 shiftKey = Input::scanCodeFromKeyCode(KEY_LSHIFT);
   BYTE keyState[256] = {};
   WCHAR characters[2] = {};
   // One call and its expected result: a count of -1 for a dead key that now waits, 0 for no
   // character, otherwise the number of characters typed.
   struct Step
   {
      U32 scanCode;
      S32 count;
      WCHAR first;
      WCHAR second;
   };
   // The steps share one waiting accent, so their order matters. Releasing the accent or pressing
   // shift does not use it up, the e does, and its release then gives a plain e. After the doubled
   // accent nothing waits, as the last e shows.
   const Step steps[] = {
      {accentKey, -1, 0xB4, 0}, {accentKey | KeyUpScanCodeBit, -1, 0xB4, 0}, // released, still waiting
      {shiftKey, 0, 0, 0}, {eKey, 1, 0xE9, 0},                            // acute, then e: é
      {eKey | KeyUpScanCodeBit, 1, 'e', 0},
      {accentKey, -1, 0xB4, 0}, {xKey, 2, 0xB4, 'x'},                    // x takes no accent
      {accentKey, -1, 0xB4, 0}, {accentKey, 2, 0xB4, 0xB4},              // the accent twice
      {eKey, 1, 'e', 0},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(testing::Message() << "scan code " << step.scanCode);
      // Cleared so that a character from the step before cannot pass for this one's.
      characters[0] = characters[1] = 0;
      // The virtual key is 0 throughout, so the key is found by its scan code alone.
      EXPECT_EQ(ToUnicode(0, step.scanCode, keyState, characters, 2, 0), step.count);
      // A dead key also reports its accent in the first place, so -1 is checked like 1 and 2.
      if (step.count != 0)
      {
         EXPECT_EQ(characters[0], step.first);
      }
      if (step.count == 2)
      {
         EXPECT_EQ(characters[1], step.second);
      }
   }
}

TEST(KeyboardLayout, FillingTheTableLeavesAWaitingDeadKeyWaiting)
{
   Layout de("de");
   BYTE keyState[256] = {};
   WCHAR characters[2] = {};
   // From here on the acute accent waits for its key.
   EXPECT_EQ(ToUnicode(0, Input::scanCodeFromKeyCode(KEY_EQUALS), keyState, characters, 2, 0), -1);
   // The table is filled on its first read, which may come between the accent and its key.
   Input::buildKeyboardLayout();
   EXPECT_TRUE(Input::isDeadKey(KEY_EQUALS, Input::PlainColumn));
   EXPECT_EQ(Input::getAscii(KEY_A + ('e' - 'a'), Input::PlainColumn), 'e');
   characters[0] = characters[1] = 0;
   // The accent has outlived both the rebuild and the two reads: e gives 0xE9, not a plain e.
   EXPECT_EQ(ToUnicode(0, Input::scanCodeFromKeyCode(KEY_A + ('e' - 'a')), keyState, characters, 2, 0), 1);
   EXPECT_EQ(characters[0], 0xE9);
}

TEST(KeyboardLayout, KeyMessagesTypeTheDeadKeyCombinedWithTheNextKey)
{
   Layout de("de");
   // Done by hand, as this test has no fixture to reset the shared window state.
   WindowTest::resetWindowState();
   RecordingGame game;
   const U32 accentScanCode = Input::scanCodeFromKeyCode(KEY_EQUALS);
   const U32 eScanCode = Input::scanCodeFromKeyCode(KEY_A + ('e' - 'a'));
   // Bit 30 says that the key was down before and bit 31 that it is being released.
   const U32 keyUp = (1u << 30) | (1u << 31);
   WindowTest::dispatch(WM_KEYDOWN, VK_OEM_6, long(1 | (accentScanCode << 16)));
   WindowTest::dispatch(WM_KEYUP, VK_OEM_6, long(1 | (accentScanCode << 16) | keyUp));
   WindowTest::dispatch(WM_KEYDOWN, 'E', long(1 | (eScanCode << 16)));
   WindowTest::dispatch(WM_KEYUP, 'E', long(1 | (eScanCode << 16) | keyUp));
   game.processEvents();
   ASSERT_EQ(game.inputs.size(), 4u);
   // The accent shows on its own press and release. The e takes it on the press, so the release of
   // e is a plain e again.
   const U16 characters[] = {0xB4, 0xB4, 0xE9, 'e'};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(game.inputs[i].ascii, characters[i]) << i;
}

TEST(KeyboardLayout, UnknownLayoutsAreNotLoaded)
{
   // A layout that cannot be found gives null instead of some other layout, and the active one
   // stays available.
   EXPECT_EQ(LoadKeyboardLayout("no-such-layout", 0), nullptr);
   EXPECT_EQ(LoadKeyboardLayout("", 0), nullptr);
   EXPECT_EQ(LoadKeyboardLayout(nullptr, 0), nullptr);
   EXPECT_NE(GetKeyboardLayout(0), nullptr);
}

TEST(KeyboardLayout, TheColumnOfAKeyEventFollowsItsModifiers)
{
   struct Case
   {
      U32 modifiers;
      U32 column;
   };
   // Shift wins over control, as right shift with left control shows. Without shift, either
   // control or either alt is enough for the AltGr column; the two need not be held together.
   const Case cases[] = {
      {0, Input::PlainColumn},
      {SI_LSHIFT, Input::ShiftedColumn},
      {SI_RSHIFT | SI_LCTRL, Input::ShiftedColumn},
      {SI_RCTRL, Input::AltGrColumn},
      {SI_LALT, Input::AltGrColumn},
      {SI_LCTRL | SI_RALT, Input::AltGrColumn},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Input::columnOfModifiers(c.modifiers), c.column) << c.modifiers;
}

TEST(KeyboardLayout, VirtualKeysAndScanCodesRoundTripThroughTheTables)
{
   // Starts at 1 because 0 stands for no key. Key codes without a scan code are passed over, as
   // they have no way back.
   for (U16 keyCode = 1; keyCode <= KEY_OEM_102; keyCode++)
   {
      const U8 scanCode = Input::scanCodeFromKeyCode(keyCode);
      if (scanCode)
      {
         EXPECT_EQ(Input::keyCodeFromScanCode(scanCode), keyCode) << keyCode;
      }
   }
   struct Case
   {
      U32 virtualKey;
      U16 keyCode;
   };
   const Case cases[] = {{'A', KEY_A}, {'0', KEY_0}, {0x70, KEY_F1}, {0x87, KEY_F24}, {0xA0, KEY_LSHIFT},
                         {0xC0, KEY_TILDE}, {0xE2, KEY_OEM_102}, {0x2A, KEY_PRINT}, {0x2C, 0}, {0x141, KEY_A}};
   for (const Case& c : cases)
      EXPECT_EQ(Input::translateVirtualKey(c.virtualKey), c.keyCode) << c.virtualKey;
}
