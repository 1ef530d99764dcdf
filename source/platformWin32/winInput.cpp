// Turning the main window's deferred input messages into InputEvents and MouseMoveEvents:
// key codes with their side-specific modifiers, the key-state table, the wheel accumulator,
// mouse capture and the locked mouse.
#include "platformWin32/winInput.h"

#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/keyCodes.h"
#include "platformWin32/cursorManager.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/platformWindow.h"
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winKeyCodes.h"
#include "winapi/winKeyboard.h"
#include "winapi/winKeyboardLayout.h"
#include "winapi/winWindow.h"

namespace
{
// Virtual keys translated by their virtual key; every other key goes by its scan code.
bool translatesByVirtualKey(U32 virtualKey)
{
   // Keys left out here, such as punctuation and the keypad digits, are found by position instead.
   // Keypad 7 with Num Lock on arrives as 0x67, outside the ranges, and its scan code 0x47 gives
   // key code 77; with Num Lock off it arrives as Home, 0x24, and gives 14.
   return (virtualKey >= 8 && virtualKey <= 18) || virtualKey == 27 || (virtualKey >= 32 && virtualKey <= 46) ||
          (virtualKey >= 48 && virtualKey <= 57) || (virtualKey >= 65 && virtualKey <= 90) ||
          (virtualKey >= 112 && virtualKey <= 123);
}

// The side-specific code of a side-neutral modifier key, and "numpadenter".
U16 adjustKeyCode(U16 keyCode, bool extended, U32 scanCode)
{
   // The extended flag marks the right control and alt keys and the keypad's enter. Shift keys do
   // not carry it, so the right one is told by its scan code, 0x36.
   switch (keyCode)
   {
   case KEY_RETURN:
      return extended ? U16(KEY_NUMPADENTER) : keyCode;
   case KEY_CONTROL:
      return extended ? KEY_RCONTROL : KEY_LCONTROL;
   case KEY_ALT:
      return extended ? KEY_RALT : KEY_LALT;
   case KEY_SHIFT:
      return scanCode == 0x36 ? KEY_RSHIFT : KEY_LSHIFT;
   default:
      return keyCode;
   }
}


// The character a key types under the key-state table; 0 for none. A released key leaves a
// waiting dead key for the next key pressed.
U16 keyCharacter(U32 virtualKey, U32 scanCode, bool released)
{
   WCHAR characters[3] = {};
   const S32 count = ToUnicode(virtualKey, released ? scanCode | KeyUpScanCodeBit : scanCode, winState.keyStates,
                               characters, 3, 0);
   if (count == 0)
      return 0;
   // Two characters mean that a waiting dead key did not combine with this key: the accent comes
   // first and the key's own character second. A negative count is a dead key itself, and its
   // accent is returned.
   return count == 2 ? characters[1] : characters[0];
}

void postMouseEvent(U16 objectType, U16 objectCode, U8 action, F32 value)
{
   InputEvent event;
   event.deviceType = MouseDeviceType;
   event.objType = objectType;
   event.objInst = objectCode;
   event.action = action;
   event.fValue = value;
   event.modifier = U8(winState.modifierKeys);
   if (Game)
      Game->post(event);
}

// ShowCursor steps a counter, and the pointer shows while that is 0 or more, so each loop steps
// until the sign is right. Showing steps at least once even when the pointer is visible, so hiding
// may take several steps: from 3, four calls reach -1.
void showPointer(bool show)
{
   if (show)
      while (ShowCursor(TRUE) < 0)
      {
      }
   else
      while (ShowCursor(FALSE) >= 0)
      {
      }
}

void onMouseMove(LPARAM lParam)
{
   // A tracking request ends once the leave has been reported, so it is made again when the flag
   // is clear. A failed request leaves the flag clear and the next move retries.
   if (!winState.trackingMouseLeave)
   {
      TRACKMOUSEEVENT request = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetForegroundWindow(), 0};
      winState.trackingMouseLeave = TrackMouseEvent(&request) != FALSE;
   }
   // While the canvas draws its own cursor the system's pointer stays hidden.
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   if (canvas && canvas->isCursorOn())
      showPointer(false);
   else
   {
      Input::refreshCursor();
      showPointer(true);
   }
   // A locked mouse reports its movement as axis events from recenterLockedMouse, so its position
   // is not posted.
   if (winState.mouseLocked)
      return;
   MouseMoveEvent event;
   // The halves are signed, since a captured mouse can be left of or above the window: 0xFFFB is
   // -5.
   event.xPos = S16(LOWORD(lParam));
   event.yPos = S16(HIWORD(lParam));
   event.modifier = U8(winState.modifierKeys);
   if (Game)
      Game->post(event);
}
} // namespace

void postKeyEvent(U32 virtualKey, UINT message, LPARAM lParam)
{
   const U32 scanCode = (U32(lParam) >> 16) & 0xFF;
   const bool extended = (U32(lParam) & KF_EXTENDED_BIT) != 0;
   const bool previouslyDown = (U32(lParam) & KF_REPEAT_BIT) != 0;

   const U16 translated =
      translatesByVirtualKey(virtualKey) ? Input::translateVirtualKey(virtualKey) : Input::keyCodeFromScanCode(scanCode);
   // The input method hides the real key behind VK_PROCESSKEY. The key is recovered from the scan
   // code so that the state table and keyCharacter work on it; the key code above already came
   // from the scan code.
   if (virtualKey == VK_PROCESSKEY && winState.doubleByteCharacters)
      virtualKey = MapVirtualKey(scanCode, MAPVK_VSC_TO_VK);
   const bool make = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
   const U16 keyCode = adjustKeyCode(translated, extended, scanCode);

   const U32 modifier = modifierBitOf(keyCode);
   U8& keyState = winState.keyStates[virtualKey & 0xFF];
   if (make)
   {
      winState.modifierKeys |= modifier;
      if (translated == KEY_CAPSLOCK)
      {
         winState.capsLockToggled = !winState.capsLockToggled;
         // Bit 0 is the toggle and bit 7 the key being down, as ToUnicode expects. Starting from
         // 0, a press gives 0x81 and its release 0x01; the next press gives 0x80 and its release
         // 0.
         keyState = U8(winState.capsLockToggled ? (keyState | 0x01) : (keyState & ~0x01));
      }
      keyState |= 0x80;
   }
   else
   {
      winState.modifierKeys &= ~modifier;
      keyState &= U8(~0x80);
   }

   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.objInst = keyCode;
   // A modifier key's own event carries no modifiers, not even others that are held.
   event.modifier = modifier ? 0 : U8(winState.modifierKeys);
   // Reads the key-state table, so it must follow the update above.
   event.ascii = keyCharacter(virtualKey, scanCode, !make);
   event.action = make ? (previouslyDown ? SI_REPEAT : SI_MAKE) : SI_BREAK;
   event.fValue = make ? 1.0f : 0.0f;
   if (Game)
      Game->post(event);
}

void postImeCharEvent(U16 character)
{
   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   // Backspace arrives as character 8 and gets its key code; other characters travel in ascii
   // alone.
   event.objInst = character == 8 ? U16(KEY_BACKSPACE) : U16(KEY_NULL);
   event.ascii = character;
   event.action = SI_MAKE;
   if (!Game)
      return;
   Game->post(event);
   event.action = SI_BREAK;
   Game->post(event);
}

void postMouseButtonEvent(U8 action, U16 code)
{
   // Posts the locked mouse's movement so far, so that the button event comes after it.
   Platform::recenterLockedMouse();
   Input::refreshCursor();
   const bool make = action == SI_MAKE;
   if (!winState.mouseLocked)
   {
      // With the capture held, the release reaches the window even when the pointer has left it.
      if (make)
         SetCapture(winState.appWindow);
      else
         ReleaseCapture();
   }
   // The three buttons are kept behind the virtual keys in the same table, as 1 or 0 rather than
   // with the 0x80 bit.
   if (code >= KEY_BUTTON0 && code <= KEY_BUTTON2)
      winState.keyStates[Win32PlatState::VirtualKeyCount + (code - KEY_BUTTON0)] = make ? 1 : 0;
   postMouseEvent(SI_BUTTON, code, action, make ? 1.0f : 0.0f);
}

void postMouseWheelEvent(S32 delta)
{
   winState.wheelAccumulator += delta;
   if (winState.wheelAccumulator >= WHEEL_DELTA || winState.wheelAccumulator <= -WHEEL_DELTA)
   {
      // Posts the whole sum, not a count of notches, and keeps no remainder: three turns of 50
      // post 150 once. Opposite turns cancel out before a notch is reached.
      postMouseEvent(SI_ZAXIS, 0, SI_MOVE, F32(winState.wheelAccumulator));
      winState.wheelAccumulator = 0;
   }
}

namespace
{
// Mouse messages as events; false for messages of other kinds.
bool processMouseMessage(const DeferredMessage& entry)
{
   switch (entry.message)
   {
   case WM_NCMOUSEMOVE:
      // Over the title bar and borders the canvas draws no cursor, so the system's pointer must
      // show.
      showPointer(true);
      return true;
   case WM_MOUSEMOVE:
      onMouseMove(entry.lParam);
      return true;
   case WM_LBUTTONDOWN:
   case WM_RBUTTONDOWN:
   case WM_MBUTTONDOWN:
   case WM_LBUTTONUP:
   case WM_RBUTTONUP:
   case WM_MBUTTONUP:
   {
      const bool down =
         entry.message == WM_LBUTTONDOWN || entry.message == WM_RBUTTONDOWN || entry.message == WM_MBUTTONDOWN;
      // Relies on the order of the message numbers: left down and up, then right down and up, then
      // middle.
      const U16 code = entry.message <= WM_LBUTTONUP   ? KEY_BUTTON0
                       : entry.message <= WM_RBUTTONUP ? KEY_BUTTON1
                                                       : KEY_BUTTON2;
      postMouseButtonEvent(down ? SI_MAKE : SI_BREAK, code);
      return true;
   }
   case WM_MOUSEWHEEL:
      postMouseWheelEvent(S16(HIWORD(entry.wParam)));
      return true;
   case WM_IME_CHAR:
      postImeCharEvent(U16(entry.wParam));
      return true;
   default:
      return false;
   }
}

bool isKeyMessage(UINT message)
{
   return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}
} // namespace

void processDeferredInput()
{
   // Oldest first, so that a key's release never comes before its press. While the DirectInput
   // mouse or keyboard is in use, the device posts that input and the messages post nothing.
   for (U32 i = 0; i < winState.deferredInput.size(); i++)
   {
      // Copied, so that the entry in hand does not depend on the list's storage while its events
      // are posted.
      const DeferredMessage entry = winState.deferredInput[i];
      if (!Input::isMouseInUse() && processMouseMessage(entry))
         continue;
      if (!Input::isKeyboardInUse() && isKeyMessage(entry.message))
         postKeyEvent(U32(entry.wParam), entry.message, entry.lParam);
      // Everything else carries no input for the game.
   }
   winState.deferredInput.clear();
}

void Platform::recenterLockedMouse()
{
   // In the background the pointer is left alone, or it would be pulled away from other programs.
   if (!winState.mouseLocked || !winState.foreground)
      return;
   POINT pointer;
   RECT frame;
   if (!GetCursorPos(&pointer) || !GetWindowRect(winState.appWindow, &frame))
      return;
   const S32 centerX = (frame.left + frame.right) >> 1;
   const S32 centerY = (frame.top + frame.bottom) >> 1;
   if (pointer.x != centerX)
      postMouseEvent(SI_XAXIS, 0, SI_MOVE, F32(pointer.x - centerX));
   if (pointer.y != centerY)
      postMouseEvent(SI_YAXIS, 0, SI_MOVE, F32(pointer.y - centerY));
   // Must follow the events: they are offsets from the centre, and without the reset the same
   // offset would be posted again. In a frame from 100 to 900, a pointer at 507 posts 7 and
   // returns to 500.
   SetCursorPos(centerX, centerY);
}

void Platform::setModifierKeys(U32 modifiers)
{
   winState.modifierKeys = modifiers;
}

U32 Platform::getModifierKeys()
{
   return winState.modifierKeys;
}
