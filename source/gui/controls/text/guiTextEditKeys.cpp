// GuiTextEditCtrl's keys: deleting, selecting with Shift, the Ctrl commands (clipboard, undo and
// the line-editing letters), Return, Escape, the history, and typing with its limits.
#include "gui/controls/text/guiTextEditCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "platform/event.h"
#include "platform/keyCodes.h"

namespace
{
// Turns key events into changes of the text, cursor, selection and history position. onKeyDown
// sorts them: Backspace first, then Shift, then Ctrl, then plain keys. What the Shift and plain
// handlers leave goes to onOtherKey, which deals with Tab, types characters and passes the rest to
// GuiControl; Ctrl combinations end in onCtrlKey. Typing, deleting and clearing save the undo
// state, edit, then run the change command. mChangedSinceLastValid tells the Up and Down keys that
// typed text still has to enter the history.
constexpr U8 ShiftBits = SI_LSHIFT | SI_RSHIFT;
constexpr U8 CtrlBits = SI_LCTRL | SI_RCTRL;

// The key code of a capital letter.
constexpr U8 letterKey(char letter)
{
   // Relies on the letter key codes being consecutive: 'C' gives KEY_A + 2.
   return U8(KEY_A + (letter - 'A'));
}

// The key a Ctrl letter stands for, KEY_NULL when none.
U8 ctrlLetterKey(U8 keyCode)
{
   // onCtrlKey uses the result as a condition, so KEY_NULL has to be zero.
   switch (keyCode)
   {
   case letterKey('A'): return KEY_HOME;
   case letterKey('B'): return KEY_LEFT;
   case letterKey('D'): return KEY_DELETE;
   case letterKey('E'): return KEY_END;
   case letterKey('F'): return KEY_RIGHT;
   case letterKey('N'): return KEY_DOWN;
   case letterKey('P'): return KEY_UP;
   default: return KEY_NULL;
   }
}
} // namespace

bool GuiTextEditCtrl::onKeyDown(const GuiEventRecord& event)
{
   if (!mActive)
      return false;
   markDirty();
   // Tested before the modifiers, so Backspace does the same with Shift or Ctrl held.
   if (event.keyCode == KEY_BACKSPACE)
   {
      saveUndoState();
      if (hasSelection())
         cutSelection();
      else if (mCursorPos > 0)
      {
         // The unit before the cursor goes: at 3, unit 2 is cut and the cursor becomes 2.
         mTextBuffer.cut(U32(mCursorPos - 1), 1);
         mCursorPos--;
      }
      mChangedSinceLastValid = true;
      runChangeCommand();
      return true;
   }
   // Shift wins when Ctrl is held as well. Keys that onShiftKey does not take skip onPlainKey and
   // go on to typing, which is how capitals arrive.
   if (event.modifier & ShiftBits)
   {
      if (event.keyCode == KEY_TAB && mTabComplete)
      {
         // The argument tells the script the direction: "1" with Shift, "0" from onOtherKey
         // without it.
         Con::executef(this, 2, "onTabComplete", "1");
         return true;
      }
      if (event.keyCode != KEY_TAB && onShiftKey(event.keyCode))
         return true;
      return onOtherKey(event);
   }
   if (event.modifier & CtrlBits)
      return onCtrlKey(event);
   if (onPlainKey(event))
      return true;
   return onOtherKey(event);
}

bool GuiTextEditCtrl::onShiftKey(U8 keyCode)
{
   const S32 length = S32(mTextBuffer.length());
   switch (keyCode)
   {
   case KEY_END:
      mBlockStart = mCursorPos;
      mBlockEnd = length;
      mCursorPos = length;
      return true;
   case KEY_HOME:
      mBlockStart = 0;
      mBlockEnd = mCursorPos;
      mCursorPos = 0;
      return true;
   case KEY_LEFT:
      if (mCursorPos > 0 && length > 0)
      {
         // The cursor sits at one end of the selection and the other end stays put. With 2 to 5
         // selected, a cursor at 5 shrinks it to 2 to 4, while a cursor at 2 extends it to 1 to 5.
         if (mCursorPos == mBlockEnd)
         {
            mCursorPos--;
            mBlockEnd--;
            // hasSelection looks only at mBlockEnd, so an empty range such as 3 to 3 would still
            // count as a selection unless cleared.
            if (mBlockEnd == mBlockStart)
               clearSelection();
         }
         else
         {
            const S32 old = mCursorPos;
            mCursorPos--;
            mBlockStart = mCursorPos;
            // Nothing was selected, so the old cursor becomes the fixed end: from 4, the selection
            // is 3 to 4.
            if (!hasSelection())
               mBlockEnd = old;
         }
      }
      return true;
   case KEY_RIGHT:
      if (mCursorPos < length)
      {
         // The hasSelection test is needed because a cleared selection has mBlockStart 0, which
         // would match a cursor at 0.
         if (hasSelection() && mCursorPos == mBlockStart)
         {
            mCursorPos++;
            mBlockStart++;
            if (mBlockStart == mBlockEnd)
               clearSelection();
         }
         else
         {
            if (!hasSelection())
               mBlockStart = mBlockEnd = mCursorPos;
            mBlockEnd++;
            mCursorPos++;
         }
      }
      return true;
   default:
      return false;
   }
}

bool GuiTextEditCtrl::onCtrlKey(const GuiEventRecord& event)
{
   if (const U8 key = ctrlLetterKey(event.keyCode))
   {
      GuiEventRecord plain = event;
      // Without this, Ctrl+D would come back as Ctrl+Delete and empty the whole field. The
      // character is cleared too, so nothing is typed.
      plain.modifier = 0;
      plain.keyCode = key;
      plain.ascii = 0;
      return onKeyDown(plain);
   }
   switch (event.keyCode)
   {
   case KEY_DELETE:
   case letterKey('U'):
      saveUndoState();
      mTextBuffer.set("");
      mCursorPos = 0;
      clearSelection();
      runChangeCommand();
      return true;
   case letterKey('C'):
      copySelection(false);
      return true;
   case letterKey('X'):
      copySelection(true);
      return true;
   case letterKey('V'):
      paste();
      return true;
   case letterKey('Z'):
      // During a drag the mouse code keeps moving the cursor and selection from mMouseDragStart,
      // so undo waits; the key still counts as handled.
      if (!mMouseDown)
         undo();
      return true;
   default:
      return false;
   }
}

bool GuiTextEditCtrl::onPlainKey(const GuiEventRecord& event)
{
   const S32 length = S32(mTextBuffer.length());
   switch (event.keyCode)
   {
   case KEY_RETURN:
   case KEY_NUMPADENTER:
   {
      const bool returnTab = mProfile && mProfile->mReturnTab;
      // Validation runs before the Return command. The enterHistory call that follows adds no
      // second entry if the text is unchanged, as it equals the latest one.
      if (returnTab)
         onLoseFirstResponder();
      enterHistory(true);
      mChangedSinceLastValid = false;
      runAltCommand();
      callScriptIfDefined("onReturn");
      // Focus moves on last, after the command and onReturn have run.
      if (returnTab)
         if (GuiCanvas* root = getRoot())
            root->focusNext();
      return true;
   }
   case KEY_ESCAPE:
      if (!mEscapeCommand[0])
         return GuiControl::onKeyDown(event);
      Con::evaluate(mEscapeCommand);
      return true;
   case KEY_END:
   case KEY_HOME:
      clearSelection();
      mCursorPos = event.keyCode == KEY_END ? length : 0;
      return true;
   case KEY_LEFT:
   case KEY_RIGHT:
      clearSelection();
      mCursorPos = std::clamp(mCursorPos + (event.keyCode == KEY_RIGHT ? 1 : -1), 0, length);
      return true;
   case KEY_UP:
   case KEY_DOWN:
      // Stores typed text before leaving it, without moving the index. With entries a and b, index
      // 2 and c typed, c becomes entry 2; Up shows b and Down returns to c.
      if (mChangedSinceLastValid)
      {
         enterHistory(false);
         mChangedSinceLastValid = false;
      }
      if (event.keyCode == KEY_UP)
      {
         // At the oldest entry the index stays 0 and the text is left alone.
         if (--mHistoryIndex < 0)
            mHistoryIndex = 0;
         else
            showHistoryEntry();
      }
      else if (++mHistoryIndex > mHistoryLast)
      {
         // Going past the newest entry empties the field and parks the index one beyond it, so Up
         // shows the newest again.
         mHistoryIndex = mHistoryLast + 1;
         setText("");
      }
      else
         showHistoryEntry();
      return true;
   case KEY_INSERT:
      mInsertOn = !mInsertOn;
      return true;
   case KEY_DELETE:
      saveUndoState();
      if (hasSelection())
         cutSelection();
      else if (mCursorPos < length)
         mTextBuffer.cut(U32(mCursorPos), 1);
      mChangedSinceLastValid = true;
      runChangeCommand();
      return true;
   default:
      return false;
   }
}

bool GuiTextEditCtrl::onOtherKey(const GuiEventRecord& event)
{
   if (event.keyCode == KEY_TAB)
   {
      if (!mTabComplete)
         return GuiControl::onKeyDown(event);
      Con::executef(this, 2, "onTabComplete", "0");
      return true;
   }
   // These get here with Shift held. They go to GuiControl even when mSinkAllKeyEvents is set.
   if (event.keyCode == KEY_ESCAPE || event.keyCode == KEY_UP || event.keyCode == KEY_DOWN)
      return GuiControl::onKeyDown(event);
   if (typeCharacter(event.ascii))
      return true;
   return mSinkAllKeyEvents ? true : GuiControl::onKeyDown(event);
}

bool GuiTextEditCtrl::typeCharacter(UTF16 ascii)
{
   if (!ascii || mFont.isNull() || !mFont->isValidChar(ascii))
      return false;
   if (mProfile && mProfile->mNumbersOnly)
   {
      // A minus is taken only at the start. Insert mode also refuses one in front of an existing
      // minus, while overwrite mode may replace it.
      const bool minusRefused =
         ascii == '-' && (mCursorPos != 0 || (mInsertOn && mTextBuffer.getChar(0) == '-'));
      if (minusRefused || (ascii != '-' && (ascii < '0' || ascii > '9')))
      {
         playDeniedSound();
         // A refused character counts as handled, and neither the undo state nor the change
         // command is touched.
         return true;
      }
   }
   saveUndoState();
   if (hasSelection())
      cutSelection();
   const S32 length = S32(mTextBuffer.length());
   // Inserting always lengthens the text, but overwriting does so only at its end. With a limit of
   // 4 and 4 units, a cursor at 2 refuses an insert and allows an overwrite; at 4 both are
   // refused. The length is taken after the selection is removed.
   const bool accepted = mInsertOn ? length < mMaxStrLen : mCursorPos < mMaxStrLen;
   if (accepted)
   {
      if (!mInsertOn && mCursorPos < length)
         mTextBuffer.cut(U32(mCursorPos), 1);
      const UTF16 character[2] = {ascii, 0};
      mTextBuffer.insert(U32(mCursorPos), character);
      mCursorPos++;
   }
   else
      playDeniedSound();
   mChangedSinceLastValid = true;
   runChangeCommand();
   return true;
}
