// GuiMLTextEditCtrl: inserting and removing characters within "maxChars", the clipboard keys,
// cursor movement over the laid-out lines, and the drawn cursor.
#include "gui/controls/text/guiMLTextEditCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiProfile.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platformWin32/platformClipboard.h"

// Turns key events into edits of the marked-up source and into cursor moves. onKeyDown tries the
// Ctrl commands or the plain keys first, and what they leave is typed as a character. Edits end in
// deleteChars or insertChars, which keep the cursor in step with the text and only mark the layout
// dirty. Up, Down, Home and End read the laid-out lines, so moveCursor brings the layout up to
// date before it uses them.
IMPLEMENT_CONSOLE_CLASS(GuiMLTextEditCtrl);

namespace
{
// Each mask joins the left and right key, so a test with & succeeds for either.
constexpr U8 CtrlBits = SI_LCTRL | SI_RCTRL;
constexpr U8 ShiftBits = SI_LSHIFT | SI_RSHIFT;
constexpr U8 AltBits = SI_LALT | SI_RALT;

constexpr U8 letterKey(char letter)
{
   // This counts on the letter key codes following one another: 'C' gives KEY_A + 2. Being
   // constexpr, the result can stand in a case label.
   return U8(KEY_A + (letter - 'A'));
}
} // namespace

GuiMLTextEditCtrl::GuiMLTextEditCtrl()
{
   mEscapeCommand = StringTable::insert("");
   // With this set, onMouseDown does not look for links, so a click on one places the cursor
   // instead.
   mIsEditCtrl = true;
   mActive = true;
   mVertMoveAnchorValid = false;
}

void GuiMLTextEditCtrl::declareFields()
{
   Parent::declareFields();
   addField("escapeCommand", TypeString, FieldOffset(mEscapeCommand, GuiMLTextEditCtrl));
}

void GuiMLTextEditCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Point2I extent = newExtent;
   if (GuiControl* parent = getParent())
      extent.y = std::max(extent.y, parent->getExtent().y);
   Parent::resize(newPosition, extent);
}

void GuiMLTextEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   // The cursor shows only while the control has the keyboard, and it is drawn after the text so
   // that it lies on top.
   if (!isFirstResponder() || !mProfile)
      return;
   Point2I top, bottom;
   getCursorPositionAndColor(top, bottom);
   dgl::drawLinePoints(offset + top, offset + bottom, mProfile->mCursorColor);
}

// ---- Editing -----------------------------------------------------------------------------------

void GuiMLTextEditCtrl::deleteChars(S32 first, S32 end)
{
   const S32 length = S32(mTextBuffer.length());
   first = std::clamp(first, 0, length);
   // With first as the lower bound, a reversed range becomes empty and removes nothing.
   end = std::clamp(end, first, length);
   mTextBuffer.cut(U32(first), U32(end - first));
   // A cursor behind the removed range moves back by its length, and one inside it goes to its
   // start: after removing 3 up to 6, a cursor at 8 goes to 5 and one at 4 goes to 3.
   if (mCursorPosition >= end)
      mCursorPosition -= end - first;
   else if (mCursorPosition > first)
      mCursorPosition = first;
   mDirty = true;
}

void GuiMLTextEditCtrl::insertChars(const char* text, S32 position)
{
   const WideStringBuffer inserted(text);
   S32 room = S32(inserted.length());
   // One place of "maxChars" is kept back: with a limit of 10 and 7 characters present, 10 - (7 +
   // 1) leaves room for 2. A limit of zero or less does not restrict typing.
   if (mMaxBufferSize > 0)
      room = std::min(room, std::max(mMaxBufferSize - (S32(mTextBuffer.length()) + 1), 0));
   if (room <= 0)
   {
      // The sound tells of a full text; inserting nothing stays silent. A text that fits in part
      // is cut to the room without a sound.
      if (inserted.length() > 0)
         playDeniedSound();
      return;
   }
   position = std::clamp(position, 0, S32(mTextBuffer.length()));
   mTextBuffer.insert(U32(position), inserted.substring(0, U32(room)));
   // The test includes equality, so text inserted at the cursor leaves the cursor behind it.
   if (mCursorPosition >= position)
      mCursorPosition += room;
   mDirty = true;
}

void GuiMLTextEditCtrl::deleteSelection()
{
   mSelectionActive = false;
   // The selection includes its last character and deleteChars excludes its end, hence the + 1: a
   // selection from 2 to 4 removes three characters.
   deleteChars(mSelectionStart, mSelectionEnd + 1);
   // setSelection does not check its bounds against the text, so the start is clamped to what is
   // left.
   mCursorPosition = std::clamp(mSelectionStart, 0, S32(mTextBuffer.length()));
}

void GuiMLTextEditCtrl::replaceSelection()
{
   if (mSelectionActive)
      deleteSelection();
}

// ---- Keys --------------------------------------------------------------------------------------

bool GuiMLTextEditCtrl::onKeyDown(const GuiEventRecord& event)
{
   markDirty();
   if (event.modifier & CtrlBits)
   {
      // A Ctrl combination that is no command goes on to the code below, so a character that
      // arrives with Ctrl held is still typed. The same holds for Shift and Alt.
      if (onCtrlKey(event))
         return true;
   }
   else if (event.modifier & ShiftBits)
   {
      if (event.keyCode == KEY_TAB)
         return Parent::onKeyDown(event);
   }
   else if (!(event.modifier & AltBits) && onPlainKey(event))
      return true;

   if (!event.ascii)
      return Parent::onKeyDown(event);
   replaceSelection();
   const UTF16 character[2] = {event.ascii, 0};
   // insertChars takes UTF-8, so the single character goes through a temporary buffer, which lives
   // until the call returns.
   insertChars(WideStringBuffer(character).getPtr8(), mCursorPosition);
   mVertMoveAnchorValid = false;
   return true;
}

bool GuiMLTextEditCtrl::onCtrlKey(const GuiEventRecord& event)
{
   switch (event.keyCode)
   {
   case letterKey('C'):
      if (mSelectionActive)
      {
         copyToClipboard();
         // The selection stays active after a copy; only the cursor moves, to just behind it.
         mCursorPosition = std::min(mSelectionEnd + 1, S32(mTextBuffer.length()));
      }
      return true;
   case letterKey('X'):
      if (mSelectionActive)
      {
         // Copying comes first, because deleteSelection ends the selection and copyToClipboard
         // does nothing without one.
         copyToClipboard();
         deleteSelection();
      }
      return true;
   case letterKey('V'):
   {
      const char* clip = Platform::getClipboard();
      // An empty clipboard leaves the selected text in place.
      if (clip[0])
      {
         replaceSelection();
         insertChars(clip, mCursorPosition);
      }
      return true;
   }
   default:
      return false;
   }
}

bool GuiMLTextEditCtrl::onPlainKey(const GuiEventRecord& event)
{
   switch (event.keyCode)
   {
   case KEY_BACKSPACE:
   case KEY_DELETE:
      // With a selection both keys remove just that. Otherwise Backspace takes the character
      // before the cursor and Delete the one after it, and at the ends of the text the key is used
      // up without effect.
      if (mSelectionActive)
         deleteSelection();
      else if (event.keyCode == KEY_BACKSPACE && mCursorPosition > 0)
         deleteChars(mCursorPosition - 1, mCursorPosition);
      else if (event.keyCode == KEY_DELETE && mCursorPosition < S32(mTextBuffer.length()))
         deleteChars(mCursorPosition, mCursorPosition + 1);
      return true;
   case KEY_TAB:
      replaceSelection();
      insertChars("\t", mCursorPosition);
      return true;
   case KEY_RETURN:
      replaceSelection();
      insertChars("\n", mCursorPosition);
      return true;
   case KEY_ESCAPE:
      if (!mEscapeCommand[0])
         return Parent::onKeyDown(event);
      Con::evaluate(mEscapeCommand);
      return true;
   case KEY_END:
   case KEY_HOME:
   case KEY_LEFT:
   case KEY_UP:
   case KEY_RIGHT:
   case KEY_DOWN:
      moveCursor(event.keyCode);
      scrollCursorIntoView();
      return true;
   default:
      return false;
   }
}

const GuiMLTextCtrl::LayoutLine* GuiMLTextEditCtrl::cursorLine() const
{
   for (const LayoutLine* line = mLineList; line; line = line->next)
      if (S32(line->textStart + line->length) >= mCursorPosition)
         return line;
   return nullptr;
}

void GuiMLTextEditCtrl::moveCursor(U8 keyCode)
{
   // Line records from before an edit hold old indexes, so the search must not run on them.
   if (mDirty)
      reflow();
   mSelectionActive = false;
   const S32 length = S32(mTextBuffer.length());
   switch (keyCode)
   {
   case KEY_HOME:
   case KEY_END:
      mVertMoveAnchorValid = false;
      if (const LayoutLine* line = cursorLine())
      {
         if (keyCode == KEY_HOME)
            mCursorPosition = S32(line->atoms ? line->atoms->textStart : line->textStart);
         else
            mCursorPosition = S32(line->textStart + line->length);
      }
      break;
   case KEY_LEFT:
   case KEY_RIGHT:
      mVertMoveAnchorValid = false;
      mCursorPosition = std::clamp(mCursorPosition + (keyCode == KEY_RIGHT ? 1 : -1), 0, length);
      break;
   default:
   {
      const LayoutLine* line = cursorLine();
      if (!line || (keyCode == KEY_UP && line == mLineList) || (keyCode == KEY_DOWN && !line->next))
         break;
      // The x of the first vertical move is kept for those that follow, so passing through a short
      // line does not lose the column.
      if (!mVertMoveAnchorValid)
      {
         Point2I top, bottom;
         getCursorPositionAndColor(top, bottom);
         mVertMoveAnchor = top.x;
         mVertMoveAnchorValid = true;
      }
      // The probe lies just outside the present line: for a line at y 20 with height 16, Up looks
      // at 19 and Down at 37.
      const S32 y = keyCode == KEY_UP ? line->y - 1 : line->y + line->height + 1;
      // When the cursor lands at the end of the text the kept column is dropped, and the next
      // vertical move takes a new one.
      if (setCursorPosition(getTextPosition(Point2I(mVertMoveAnchor, y))))
         mVertMoveAnchorValid = false;
      break;
   }
   }
}
