// GuiTextEditCtrl: the single-line text entry field. A label with an editable UTF-16 buffer, a
// cursor and a selection, clipboard commands, one step of undo, a history of entered texts,
// password and numbers-only modes, script hooks, and horizontal scrolling of a long text.
#pragma once

#include <vector>

#include "core/wideStringBuffer.h"
#include "gui/controls/text/guiTextCtrl.h"

class AudioProfile;

class GuiTextEditCtrl : public GuiTextCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiTextEditCtrl, GuiTextCtrl);

   // Units a history entry keeps (a terminator follows in the stored form).
   static constexpr U32 MaxHistoryUnits = 1023;
   // Time between cursor blinks.
   static constexpr U32 BlinkMilliseconds = 500;

   GuiTextEditCtrl();
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;
   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void preRender() override;
   const char* getValue() override;
   void setValue(const char* value) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void setFirstResponder() override;
   using GuiTextCtrl::setFirstResponder;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiEventRecord& event) override;
   void setText(const char* text) override;
   using GuiTextCtrl::setTextID;

   virtual void setText16(const UTF16* text);
   virtual void drawEditText(const RectI& drawRect, bool focused);

   // ---- What scripts and tests read -------------------------------------------------------
   const WideStringBuffer& getEditText() const { return mTextBuffer; }
   // The text as UTF-8, at most 1,024 bytes, in a script return buffer.
   const char* getText8() const;
   S32 getCursorPos() const { return mCursorPos; }
   void setCursorPos(S32 position);
   S32 getSelectionStart() const { return mBlockStart; }
   S32 getSelectionEnd() const { return mBlockEnd; }
   void selectAllText();
   void forceValidateText() { runScriptText(mValidateCommand); }
   bool isInsertMode() const { return mInsertOn; }
   S32 getHistoryIndex() const { return mHistoryIndex; }
   S32 getHistoryLast() const { return mHistoryLast; }
   S32 getAwakeCount() const { return smAwakeCount; }
   // The index of the character under the canvas point: -1 left of the field, -2 right of it.
   S32 cursorFromPoint(const Point2I& canvasPoint);

protected:
   // ---- Editing steps the keys share --------------------------------------------------------
   void saveUndoState();
   void undo();
   // Removes the selection, puts the cursor at its start and clears the selection.
   void cutSelection();
   void clearSelection() { mBlockStart = mBlockEnd = 0; }
   bool hasSelection() const { return mBlockEnd > 0; }
   // Enters the text into the history; with resetIndex the index goes past the last entry.
   void enterHistory(bool resetIndex);
   void showHistoryEntry();
   // Runs "Command" and writes the bound variable (not in password mode).
   void runChangeCommand();
   void playDeniedSound();
   // Copies the selection to the clipboard; with cut also removes it. Nothing in password mode.
   void copySelection(bool cut);
   void paste();
   // Types one character; false when the key carries no character the font accepts.
   bool typeCharacter(UTF16 ascii);
   bool onShiftKey(U8 keyCode);
   bool onCtrlKey(const GuiEventRecord& event);
   bool onPlainKey(const GuiEventRecord& event);
   bool onOtherKey(const GuiEventRecord& event);
   // The character's advance as cursorFromPoint and drawEditText count it (the mask's in password
   // mode).
   S32 displayAdvance(UTF16 character);
   // The text drawn: the buffer, or the mask once per character.
   WideStringBuffer displayText() const;
   // A password is never written to the console variable.
   bool mayWriteVariable() const override { return !mPasswordText; }

   WideStringBuffer mTextBuffer;
   StringTableEntry mValidateCommand;
   StringTableEntry mEscapeCommand;
   AudioProfile* mDeniedSound = nullptr;
   S32 mBlinkFrames = 0;
   U32 mBlinkTime = 0;
   bool mBlinkOn = false;
   bool mInsertOn = true;
   S32 mMouseDragStart = 0;
   Point2I mTextOffset;
   bool mTextOffsetReset = true;
   bool mMouseDown = false;
   bool mTabComplete = false;
   S32 mDragHit = 0;
   WideStringBuffer mUndoText;
   S32 mUndoBlockStart = 0;
   S32 mUndoBlockEnd = 0;
   S32 mUndoCursorPos = 0;
   S32 mBlockStart = 0;
   S32 mBlockEnd = 0;
   S32 mCursorPos = 0;
   bool mChangedSinceLastValid = false;
   S32 mHistoryLast = -1;
   S32 mHistoryIndex = 0;
   S32 mHistorySize = 0;
   std::vector<WideStringBuffer> mHistory;
   bool mPasswordText = false;
   StringTableEntry mPasswordMask;
   bool mSinkAllKeyEvents = false;

   static S32 smAwakeCount;
};
