// GuiConsole: the log view. Each frame it compares its row count with the log's, widens its cells
// for wider new lines (never narrowing them) and keeps the newest line in view when the scroll
// view was at the bottom before the lines came.
#include "gui/controls/console/guiConsole.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiProfile.h"

IMPLEMENT_CONSOLE_CLASS(GuiConsole);

namespace
{
// Room left of the text (3) and beside it (6 in all) in a cell.
constexpr S32 TextIndent = 3;
constexpr S32 TextMargins = 6;
}

GuiConsole::GuiConsole()
{
   mBounds.extent.set(64, 64);
   mCellSize.set(1, 1);
   mSize.set(1, 0);
}

S32 GuiConsole::widestLine(S32 first, S32 end)
{
   ConsoleLogEntry* log = nullptr;
   U32 count = 0;
   Con::lockLog(log, count);
   S32 widest = 0;
   if (!mFont.isNull() && first >= 0 && first < end && end <= S32(count))
      for (S32 i = first; i < end; i++)
         widest = std::max(widest, S32(mFont->getStrWidth(log[i].mString)) + TextMargins);
   Con::unlockLog();
   return widest;
}

void GuiConsole::preRender()
{
   const S32 rowsShown = mCellSize.y > 0 ? getExtent().y / mCellSize.y : 0;
   ConsoleLogEntry* log = nullptr;
   U32 count = 0;
   Con::lockLog(log, count);
   Con::unlockLog();
   const S32 lines = S32(count);
   if (lines == rowsShown)
      return;
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   const bool wasAtBottom = scroll && scroll->isAtBottom();
   // A view taller than the log (a new view, or a log emptied by cls) measures every line, so
   // its first lines are not left in one-pixel cells.
   const S32 width = widestLine(rowsShown < lines ? rowsShown : 0, lines);
   if (width > mCellSize.x && !mFont.isNull())
      mCellSize.set(width, S32(mFont->getHeight()));
   mSize.set(1, lines);
   resize(getPosition(), Point2I(mCellSize.x, lines * mCellSize.y));
   if (wasAtBottom)
      scrollCellVisible(Point2I(0, lines - 1));
}

void GuiConsole::renderCell(Point2I offset, Point2I cell, bool, bool)
{
   if (!mProfile || mFont.isNull())
      return;
   ConsoleLogEntry* log = nullptr;
   U32 count = 0;
   Con::lockLog(log, count);
   if (cell.y >= 0 && cell.y < S32(count))
   {
      const ConsoleLogEntry& entry = log[cell.y];
      // Normal lines take the first font colour, warnings the second, errors the third.
      const U32 level = std::min<U32>(entry.mLevel, ConsoleLogEntry::Error);
      dgl::setBitmapModulation(mProfile->mFontColors[level].toColorF());
      dgl::drawText(mFont, Point2I(offset.x + TextIndent, offset.y), entry.mString, mProfile->mFontColors);
   }
   Con::unlockLog();
}
