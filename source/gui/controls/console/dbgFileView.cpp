// DbgFileView: loading a script file into lines, the break-point and execution-point state the
// debugger sets, scrolling a line into view, the search, and the script methods.
#include "gui/controls/console/dbgFileView.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

// Holds a script file as display lines with two break flags each, plus an execution point, a
// highlighted character range and a search position. A file is read whole, split by setText and
// measured so the base array control knows its cell size and row count. Line numbers from script
// are 1-based, while rows and cells are 0-based, so the methods convert between them. The search
// and the execution point both use scrollToLine to show and select their line, and share the
// highlighted range with mouse dragging.
IMPLEMENT_CONSOLE_CLASS(DbgFileView);

namespace
{
constexpr U32 ReadChunk = 4096;

// The whole stream as far as it can be read; the size a directory reports is not trusted.
std::string readWholeStream(Stream* stream)
{
   std::string bytes;
   char chunk[ReadChunk];
   for (;;)
   {
      const U32 before = stream->getPosition();
      const bool complete = stream->read(ReadChunk, chunk);
      // A failed read may still have delivered a last piece, and the change in position tells how
      // much. A 10000 byte stream gives 4096, 4096 and then 1808. The limit keeps the append
      // inside the chunk whatever position is reported.
      const U32 got = complete ? ReadChunk : std::min(stream->getPosition() - before, ReadChunk);
      bytes.append(chunk, got);
      if (!complete || got == 0)
         return bytes;
   }
}

// A line as shown: tabs become spaces and carriage returns go.
std::string shownLine(const char* text, U32 length)
{
   // Every character index in this class refers to this expanded text, not to the file: in a line
   // that begins with a tab, the next character has index 3.
   std::string line;
   for (U32 i = 0; i < length; i++)
   {
      if (text[i] == '\t')
         line.append(DbgFileView::TabSpaces, ' ');
      else if (text[i] != '\r')
         line += text[i];
   }
   return line;
}

bool matchesNoCase(const std::string& text, size_t at, const std::string& wanted)
{
   // The length test comes first, so the comparison never starts where the wanted text could not
   // fit.
   return at + wanted.size() <= text.size() &&
          strCompareNNoCase(text.c_str() + at, wanted.c_str(), U32(wanted.size())) == 0;
}
} // namespace

DbgFileView::DbgFileView()
{
   mSize.set(1, 0);
}

bool DbgFileView::onWake()
{
   if (!Parent::onWake())
      return false;
   mMouseOverVariable.clear();
   mDragging = false;
   // Lines set while there was no font were left unmeasured, so they are measured again on waking.
   recomputeCellSize();
   setSize(Point2I(1, S32(mLines.size())));
   return true;
}

void DbgFileView::recomputeCellSize()
{
   if (mFont.isNull())
      return;
   // The widest line sets the width for all rows, with the margin added: 300 pixels of text give
   // 344. Starting at 1 keeps the width above zero for an empty view.
   S32 width = 1;
   for (const FileLine& line : mLines)
      width = std::max(width, S32(mFont->getStrWidth(line.text.c_str())) + TextOffset);
   mCellSize.set(width, S32(mFont->getHeight()) + 2);
   setSize(mSize);
}

// ---- The file ----------------------------------------------------------------------------------

bool DbgFileView::open(const char* path)
{
   if (!path || !path[0])
      return false;
   const StringTableEntry name = StringTable::insert(path);
   // Interned names can be compared as pointers. A file already shown is not read again, so its
   // break marks survive.
   if (name == mFileName)
      return true;
   Stream* stream = gResourceManager ? gResourceManager->openStream(path) : nullptr;
   const U32 reportedSize = gResourceManager ? gResourceManager->getSize(path) : 0;
   const std::string bytes = stream ? readWholeStream(stream) : std::string();
   if (stream)
      gResourceManager->closeStream(stream);
   // An empty file counts as a failure too. Nothing in the view has changed yet, so the old file
   // stays shown.
   if (!stream || reportedSize == 0 || bytes.empty())
   {
      Con::printf("DbgFileView: unable to open file %s.", path);
      return false;
   }
   // Set only after success; otherwise a second try at a failed file would return early as already
   // shown.
   mFileName = name;
   setText(bytes.data(), U32(bytes.size()));
   return true;
}

void DbgFileView::setText(const char* text, U32 length)
{
   mLines.clear();
   setSize(Point2I(1, 0));
   U32 start = 0;
   for (U32 i = 0; i < length; i++)
      if (text[i] == '\n')
      {
         mLines.push_back(FileLine{false, false, shownLine(text + start, i - start)});
         start = i + 1;
      }
   // Only text after the last line feed makes a further line: "a\nb" and "a\nb\n" both give two
   // lines, while "a\n\nb" gives three with an empty one between.
   if (start < length)
      mLines.push_back(FileLine{false, false, shownLine(text + start, length - start)});
   recomputeCellSize();
   setSize(Point2I(1, S32(mLines.size())));
}

// ---- Execution point and break points ----------------------------------------------------------

void DbgFileView::scrollToLine(S32 line)
{
   // Scrolling moves this control inside its parent, so without one the line is neither scrolled
   // to nor selected.
   GuiControl* parent = getParent();
   if (!parent)
      return;
   const S32 cellHeight = mCellSize.y;
   const S32 top = (line - 1) * cellHeight + getPosition().y;
   const S32 parentHeight = parent->getExtent().y;
   // The line has to fit whole; one that is cut off at either edge also causes a scroll.
   if (top < 0 || top >= parentHeight - cellHeight)
   {
      // The line becomes the fifth from the top, as far as the view reaches.
      S32 y = -(line - 5) * cellHeight;
      y = std::max(y, parentHeight - getExtent().y);
      y = std::min(y, 0);
      resize(Point2I(getPosition().x, y), getExtent());
   }
   setSelectedCell(Point2I(0, line - 1));
}

void DbgFileView::setCurrentLine(S32 line, bool selected)
{
   if (selected)
   {
      // The file is kept with the line because renderCell draws the arrow only when both match
      // what is shown.
      mPCFileName = mFileName;
      mBlockStart = mBlockEnd = -1;
      mPCCurrentLine = line;
      // A negative line clears the execution point and leaves the scroll position and selection
      // alone.
      if (line < 0)
         return;
   }
   scrollToLine(line);
}

const char* DbgFileView::getCurrentLine()
{
   char* buffer = Con::getReturnBuffer(WorkingTextLength + 1);
   std::snprintf(buffer, WorkingTextLength + 1, "%s\t%d", mPCFileName ? mPCFileName : "", mPCCurrentLine);
   return buffer;
}

void DbgFileView::clearBreakPositions()
{
   for (FileLine& line : mLines)
      line.breakPosition = line.breakOnLine = false;
}

void DbgFileView::setBreakPosition(S32 line)
{
   if (isLineNumber(line))
      mLines[U32(line - 1)].breakPosition = true;
}

void DbgFileView::setBreak(S32 line)
{
   if (isLineNumber(line))
      mLines[U32(line - 1)].breakOnLine = true;
}

void DbgFileView::removeBreak(S32 line)
{
   // The possible-break flag stays, so the margin mark goes from "#" back to "-" if the line had
   // one.
   if (isLineNumber(line))
      mLines[U32(line - 1)].breakOnLine = false;
}

// ---- Search ------------------------------------------------------------------------------------

bool DbgFileView::findString(const char* text)
{
   if (!text || !text[0])
      return false;
   const std::string wanted = std::string(text).substr(0, WorkingTextLength);
   S32 first = mFindLine;
   // The search goes on from the last match only for the same text, ignoring case; new text starts
   // at the top.
   if (mFindLine < 0 || strCompareNoCase(wanted.c_str(), mFindText.c_str()) != 0)
   {
      first = 0;
      mFindLine = -1;
   }
   mFindText = wanted;
   for (S32 row = first; row < S32(mLines.size()); row++)
   {
      const std::string line = mLines[U32(row)].text.substr(0, WorkingTextLength);
      // Resumes one character past the start of the range, so overlapping matches are found: "aa"
      // in "aaa" matches at 0, then at 1. If a click has cleared the range, the row is searched
      // again from its beginning.
      const size_t from = row == mFindLine && mBlockStart >= 0 ? size_t(mBlockStart + 1) : 0;
      for (size_t at = from; at < line.size(); at++)
         if (matchesNoCase(line, at, wanted))
         {
            mFindLine = row;
            scrollToLine(row + 1);
            mBlockStart = S32(at);
            mBlockEnd = mBlockStart + S32(wanted.size());
            return true;
         }
   }
   // Forgetting the row makes the next call with the same text start from the top.
   mBlockStart = mBlockEnd = mFindLine = -1;
   setSelectedCell(Point2I(-1, -1));
   return false;
}

// ---- Script methods ----------------------------------------------------------------------------

ConsoleMethod(DbgFileView, setCurrentLine, void, 4, 4,
              "(int line, bool selected)Set the current highlighted line.\n@return No return value.")
{
   object->setCurrentLine(strToInt(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(DbgFileView, getCurrentLine, const char*, 2, 2,
              "()Get the file and line of the execution point.\n@return The file name, a tab and the line.")
{
   return object->getCurrentLine();
}

ConsoleMethod(DbgFileView, open, bool, 3, 3,
              "(string filename)Open a file for viewing.\n\n@return Returns true on success.\n@note This loads the file "
              "from the local system.")
{
   // Also true when the file is already shown and nothing was loaded.
   return object->open(argv[2]);
}

ConsoleMethod(DbgFileView, clearBreakPositions, void, 2, 2, "()Clear all break points and break positions.")
{
   object->clearBreakPositions();
}

ConsoleMethod(DbgFileView, setBreakPosition, void, 3, 3, "(int line)Mark a line as a possible break point.")
{
   object->setBreakPosition(strToInt(argv[2]));
}

ConsoleMethod(DbgFileView, setBreak, void, 3, 3, "(int line)Set a break point on a line.")
{
   object->setBreak(strToInt(argv[2]));
}

ConsoleMethod(DbgFileView, removeBreak, void, 3, 3, "(int line)Remove the break point on a line.")
{
   object->removeBreak(strToInt(argv[2]));
}

ConsoleMethod(DbgFileView, findString, bool, 3, 3, "(string findThis)Find the next match of the text.\n@return True when found.")
{
   return object->findString(argv[2]);
}
