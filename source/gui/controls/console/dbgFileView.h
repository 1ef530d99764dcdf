// DbgFileView: one script file as a list of lines for a debugger written in script. A margin
// shows break points ("#" set, "-" possible) and an arrow at the line being executed; the text
// shows the selected line, a dragged or found character range, and the script variable under
// the mouse is reported to the debugger every frame. Clicks come back as script callbacks.
#pragma once

#include <string>
#include <vector>

#include "gui/controls/lists/guiArrayCtrl.h"

class DbgFileView : public GuiArrayCtrl
{
public:
   DECLARE_CONSOLE_CLASS(DbgFileView, GuiArrayCtrl);

   // Pixels from the cell's left edge: break marks, the arrow, the text; clicks at or left of
   // MarginWidth belong to the margin.
   static constexpr S32 BreakMarkX = 4;
   static constexpr S32 ArrowX = 12;
   static constexpr S32 TextOffset = 44;
   static constexpr S32 MarginWidth = 12;
   // Spaces a tab becomes.
   static constexpr U32 TabSpaces = 3;
   // Longest text kept for the search, and for the variable scan and the highlight.
   static constexpr U32 WorkingTextLength = 255;
   // Longest prefix measured when finding the character under a point.
   static constexpr U32 MeasuredTextLength = 511;

   struct FileLine
   {
      bool breakPosition = false;
      bool breakOnLine = false;
      std::string text;
   };

   DbgFileView();

   bool onWake() override;
   // Marks the view dirty and finds the variable under the mouse.
   void preRender() override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   // Loads the file (through the resource manager) unless it is already shown; false when it
   // cannot be read, leaving the view as it was.
   bool open(const char* path);
   // Replaces the lines with the text split at line feeds.
   void setText(const char* text, U32 length);
   // With selected, the execution point becomes that 1-based line of this file; then the line is
   // scrolled into view and selected.
   void setCurrentLine(S32 line, bool selected);
   const char* getCurrentLine();
   void clearBreakPositions();
   void setBreakPosition(S32 line);
   void setBreak(S32 line);
   void removeBreak(S32 line);
   // Finds the text (ignoring case) after the last match; false, starting over, at the end.
   bool findString(const char* text);

   const std::vector<FileLine>& getLines() const { return mLines; }
   S32 getBlockStart() const { return mBlockStart; }
   S32 getBlockEnd() const { return mBlockEnd; }
   S32 getFindLine() const { return mFindLine; }
   const std::string& getMouseOverVariable() const { return mMouseOverVariable; }
   const Point2I& getCellSize() const { return mCellSize; }

private:
   bool isLineNumber(S32 line) const { return line >= 1 && line <= S32(mLines.size()); }
   void recomputeCellSize();
   void scrollToLine(S32 line);
   // The index of the character under x (text coordinates) in the text; -1 beyond it.
   S32 charAtX(const std::string& text, S32 x);
   // The character under a canvas point in the selected row; -1 for none.
   S32 charAtPoint(const Point2I& canvasPoint);
   // Sets the variable under the local point, or clears it.
   void findMouseOverVariable(const Point2I& localPoint);
   void callScript(const char* callback, S32 line);

   std::vector<FileLine> mLines;
   StringTableEntry mFileName = nullptr;
   StringTableEntry mPCFileName = nullptr;
   S32 mPCCurrentLine = -1;
   bool mDragging = false;
   S32 mDragAnchor = 0;
   S32 mBlockStart = -1;
   S32 mBlockEnd = -1;
   std::string mMouseOverVariable;
   std::string mPreviousWatch;
   S32 mVariableStart = 0;
   S32 mVariableEnd = 0;
   std::string mFindText;
   S32 mFindLine = -1;
};
