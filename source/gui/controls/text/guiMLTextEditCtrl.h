// GuiMLTextEditCtrl: the multi-line editor over marked-up text. Keys insert and delete
// characters of the marked-up source (the mark-up takes effect at the next reflow), cut, copy
// and paste through the clipboard, and move the cursor by character, line and line end.
#pragma once

#include "gui/controls/text/guiMLTextCtrl.h"

class GuiMLTextEditCtrl : public GuiMLTextCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiMLTextEditCtrl, GuiMLTextCtrl);

   GuiMLTextEditCtrl();
   [[gnu::cold]] static void declareFields();

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onKeyDown(const GuiEventRecord& event) override;

   // Removes the characters from first up to end (not included).
   void deleteChars(S32 first, S32 end);
   // Inserts as much of the UTF-8 text at the position as "maxChars" leaves room for.
   void insertChars(const char* text, S32 position);

private:
   void deleteSelection();
   void replaceSelection();
   bool onCtrlKey(const GuiEventRecord& event);
   bool onPlainKey(const GuiEventRecord& event);
   void moveCursor(U8 keyCode);
   // The first line whose text reaches the cursor.
   const LayoutLine* cursorLine() const;

   StringTableEntry mEscapeCommand;
};
