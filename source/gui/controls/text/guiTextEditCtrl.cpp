// GuiTextEditCtrl: fields, waking and the input method, the edit buffer and its label copy, the
// history, undo, the clipboard, the script commands and the script methods.
#include "gui/controls/text/guiTextEditCtrl.h"

#include <algorithm>

#include "audio/audio.h"
#include "audio/audioDataBlocks.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "platformWin32/platformClipboard.h"
#include "platformWin32/platformWindow.h"
#include "sim/simBase.h"

// Holds the editing state of the text field and the steps that change it. mTextBuffer is the text
// being edited, and the cursor and selection count in its UTF-16 units; the parent's label is a
// separate copy that setText and setText16 also write. An edit such as paste first calls
// saveUndoState, then removes the selection, changes the buffer and ends with runChangeCommand.
// The input method is switched both by waking and sleeping and by gaining and losing focus.
IMPLEMENT_CONSOLE_CLASS(GuiTextEditCtrl);

// Shared by all fields: the input method goes on when the count leaves zero and off when it comes
// back to zero.
S32 GuiTextEditCtrl::smAwakeCount = 0;

GuiTextEditCtrl::GuiTextEditCtrl()
{
   // The commands must point to a string from the start, because the Escape key reads
   // mEscapeCommand[0] without a null check.
   mValidateCommand = StringTable::insert("");
   mEscapeCommand = mValidateCommand;
   mPasswordMask = StringTable::insert("*");
   mActive = true;
   AudioProfile* denied = nullptr;
   // When no such object exists the pointer stays null and playDeniedSound does nothing.
   if (Sim::findObject("InputDeniedSound", denied))
      mDeniedSound = denied;
}

void GuiTextEditCtrl::declareFields()
{
   Parent::declareFields();
   addField("validate", TypeString, FieldOffset(mValidateCommand, GuiTextEditCtrl));
   addField("escapeCommand", TypeString, FieldOffset(mEscapeCommand, GuiTextEditCtrl));
   // Has to be set before onAdd, which allocates the history slots from it.
   addField("historySize", TypeS32, FieldOffset(mHistorySize, GuiTextEditCtrl));
   addField("password", TypeBool, FieldOffset(mPasswordText, GuiTextEditCtrl));
   addField("tabComplete", TypeBool, FieldOffset(mTabComplete, GuiTextEditCtrl));
   addField("deniedSound", TypeAudioProfilePtr, FieldOffset(mDeniedSound, GuiTextEditCtrl));
   addField("sinkAllKeyEvents", TypeBool, FieldOffset(mSinkAllKeyEvents, GuiTextEditCtrl));
   addField("passwordMask", TypeString, FieldOffset(mPasswordMask, GuiTextEditCtrl));
}

// ---- Life cycle --------------------------------------------------------------------------------

bool GuiTextEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // enterHistory uses mHistorySize as the bound when it indexes mHistory, so the two must stay
   // equal.
   if (mHistorySize > 0)
      mHistory.assign(size_t(mHistorySize), WideStringBuffer());
   if (mInitialText[0])
      setText(mInitialText);
   return true;
}

bool GuiTextEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (smAwakeCount++ == 0)
      Platform::enableIme();
   return true;
}

void GuiTextEditCtrl::onSleep()
{
   // Read before the parent's onSleep, which may change the flag, so that a field that was not
   // awake does not lower the shared count.
   const bool wasAwake = mAwake;
   Parent::onSleep();
   if (wasAwake && --smAwakeCount == 0)
      Platform::disableIme();
}

void GuiTextEditCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
   Platform::enableIme();
}

void GuiTextEditCtrl::onLoseFirstResponder()
{
   Platform::disableIme();
   // The history takes the text before the scripts run, so it keeps what was entered even if
   // validation changes the field. Return also comes through here when the profile has mReturnTab.
   enterHistory(true);
   runScriptText(mValidateCommand);
   callScriptIfDefined("onValidate");
   markDirty();
}

void GuiTextEditCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   // The scroll position belongs to the old width; the next drawEditText starts again from the
   // aligned position.
   mTextOffsetReset = true;
}

// ---- Text --------------------------------------------------------------------------------------

void GuiTextEditCtrl::setText(const char* text)
{
   if (text && text[0])
      Parent::setText(text);
   mTextBuffer.set(text);
   mCursorPos = S32(mTextBuffer.length());
}

void GuiTextEditCtrl::setText16(const UTF16* text)
{
   WideStringBuffer buffer(text);
   if (buffer.length() > 0)
      Parent::setText(buffer.getPtr8());
   else
      Parent::setText("");
   mTextBuffer.set(buffer);
   mCursorPos = S32(mTextBuffer.length());
}

const char* GuiTextEditCtrl::getText8() const
{
   char* buffer = Con::getReturnBuffer(MaxTextBytes + 1);
   mTextBuffer.getCopy8(buffer, MaxTextBytes + 1);
   return buffer;
}

const char* GuiTextEditCtrl::getValue()
{
   // The string table holds the result, so it does not point into mTextBuffer, and the
   // MaxTextBytes limit of getText8 does not apply.
   return StringTable::insert(mTextBuffer.getPtr8(), true);
}

void GuiTextEditCtrl::setValue(const char* value)
{
   // Writes the edit buffer only; the parent's label keeps its text.
   mTextBuffer.set(value);
   mCursorPos = S32(mTextBuffer.length());
}

void GuiTextEditCtrl::setCursorPos(S32 position)
{
   // With five units of text, 9 becomes 5 and -3 becomes 0. The selection is left as it is.
   position = std::clamp(position, 0, S32(mTextBuffer.length()));
   if (position != mCursorPos)
   {
      mCursorPos = position;
      markDirty();
   }
}

void GuiTextEditCtrl::selectAllText()
{
   mBlockStart = 0;
   mBlockEnd = S32(mTextBuffer.length());
   markDirty();
}

// ---- Editing steps -----------------------------------------------------------------------------

void GuiTextEditCtrl::saveUndoState()
{
   // A password never goes into the undo buffer.
   if (mPasswordText)
      return;
   // There is one undo step, so each call replaces the last. Call it before the edit, while text,
   // selection and cursor still belong together.
   mUndoText.set(mTextBuffer);
   mUndoBlockStart = mBlockStart;
   mUndoBlockEnd = mBlockEnd;
   mUndoCursorPos = mCursorPos;
}

void GuiTextEditCtrl::undo()
{
   if (mPasswordText)
      return;
   // Current and saved state change places, so a second undo brings the undone edit back.
   WideStringBuffer text(mTextBuffer);
   mTextBuffer.set(mUndoText);
   mUndoText.set(text);
   std::swap(mBlockStart, mUndoBlockStart);
   std::swap(mBlockEnd, mUndoBlockEnd);
   std::swap(mCursorPos, mUndoCursorPos);
}

void GuiTextEditCtrl::cutSelection()
{
   mTextBuffer.cut(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
   // Must come before clearSelection, which sets mBlockStart to 0. Callers check hasSelection and
   // save the undo state themselves.
   mCursorPos = mBlockStart;
   clearSelection();
}

void GuiTextEditCtrl::enterHistory(bool resetIndex)
{
   // A password never goes into the history.
   if (mHistorySize <= 0 || mPasswordText)
      return;
   const WideStringBuffer entry = mTextBuffer.substring(0, MaxHistoryUnits);
   // Only the latest entry is compared, so a text may appear again further back.
   const bool same = mHistoryLast >= 0 && strCompareWide(mHistory[size_t(mHistoryLast)].getPtr(), entry.getPtr()) == 0;
   if (!same)
   {
      if (mHistoryLast == mHistorySize - 1)
      {
         // With the slots full, the oldest entry moves to the last slot and is overwritten below.
         // The others slide down one, and the index follows its entry: with three slots, index 2
         // becomes 1.
         std::rotate(mHistory.begin(), mHistory.begin() + 1, mHistory.end());
         if (mHistoryIndex > 0)
            mHistoryIndex--;
      }
      else
         mHistoryLast++;
      mHistory[size_t(mHistoryLast)].set(entry);
   }
   if (resetIndex)
      mHistoryIndex = mHistoryLast + 1;
}

void GuiTextEditCtrl::showHistoryEntry()
{
   // One past the last entry is a normal index meaning no entry is shown; the text then stays as
   // it is.
   if (mHistoryIndex >= 0 && mHistoryIndex <= mHistoryLast)
      setText16(mHistory[size_t(mHistoryIndex)].getPtr());
}

void GuiTextEditCtrl::runChangeCommand()
{
   runScriptText(mConsoleCommand);
   // The text is read after the command has run, so the variable also gets any change the command
   // made.
   if (mayWriteVariable())
      setVariable(getText8());
}

void GuiTextEditCtrl::playDeniedSound()
{
   if (mDeniedSound)
      alxPlayHandle(alxCreateSourceForProfile(mDeniedSound, nullptr));
}

void GuiTextEditCtrl::copySelection(bool cut)
{
   if (mPasswordText || !hasSelection())
      return;
   // Saved for a plain copy too, since the selection is cleared at the end; undo then brings it
   // back.
   saveUndoState();
   WideStringBuffer selected = mTextBuffer.substring(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
   Platform::setClipboard(selected.getPtr8());
   if (cut)
      cutSelection();
   clearSelection();
}

void GuiTextEditCtrl::paste()
{
   const WideStringBuffer pasted(Platform::getClipboard());
   // Leaving before saveUndoState keeps the earlier undo step when the clipboard has no text.
   if (pasted.length() == 0)
      return;
   saveUndoState();
   if (hasSelection())
      cutSelection();
   // Counted after the selection is gone, so replaced text makes room: with a limit of 10, 8 units
   // and 3 of them selected, 5 fit. The floor of 0 matters because setText applies no limit, and a
   // negative room would turn into a huge unsigned length.
   const S32 room = std::max(mMaxStrLen - S32(mTextBuffer.length()), 0);
   const WideStringBuffer fitting = pasted.substring(0, U32(room));
   mTextBuffer.insert(U32(mCursorPos), fitting);
   mCursorPos += S32(fitting.length());
   runChangeCommand();
}

// ---- Script methods ----------------------------------------------------------------------------

ConsoleMethod(GuiTextEditCtrl, getText, const char*, 2, 2, "() The text as UTF-8.")
{
   return object->getText8();
}

ConsoleMethod(GuiTextEditCtrl, getCursorPos, S32, 2, 2, "() The cursor's character index.")
{
   return object->getCursorPos();
}

ConsoleMethod(GuiTextEditCtrl, setCursorPos, void, 3, 3, "(int newPos) Moves the cursor within the text.")
{
   object->setCursorPos(strToInt(argv[2]));
}

ConsoleMethod(GuiTextEditCtrl, selectAllText, void, 2, 2, "() Selects the whole text.")
{
   object->selectAllText();
}

ConsoleMethod(GuiTextEditCtrl, forceValidateText, void, 2, 2, "() Runs the validate command.")
{
   // Runs the command alone, without the history entry or the onValidate callback that losing
   // focus adds.
   object->forceValidateText();
}
