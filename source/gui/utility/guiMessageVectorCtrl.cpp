// GuiMessageVectorCtrl: attaching to a vector, laying out each line (links, wrap ranges, rows of
// plain and link segments), drawing the rows with colour codes carried along a line, and
// turning clicks on links into "urlClickCallback".
#include "gui/utility/guiMessageVectorCtrl.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

// Shows the lines of a MessageVector as wrapped text with clickable links. The vector reports
// changes through spectatorCallback; each inserted line is searched for links, wrapped to the
// control's width and cut into row segments, and the result is kept in mLayouts at the same index
// as the line. onRender draws from those segments, and findSpecialFromCoord walks the same ones to
// turn a mouse position into a link. Line text is not stored but read from the vector each time,
// so a layout is usable only while attached and while both lists stay in step.
IMPLEMENT_CONSOLE_CLASS(GuiMessageVectorCtrl);

namespace
{
// Limits how much of an allowed match is used when the search pattern is built; the "://" is added
// after the cut.
constexpr U32 MaxMatchLength = 500;

bool endsLink(char c)
{
   return c == 0 || c == '\t' || c == '\n' || c == ' ';
}

// Both indexes are inclusive, so a range whose last lies before its first is empty and measures 0.
S32 textWidth(GFont* font, const char* text, S32 first, S32 last)
{
   return last < first ? 0 : S32(font->getStrNWidthPrecise8(reinterpret_cast<const UTF8*>(text + first), U32(last - first + 1)));
}
} // namespace

GuiMessageVectorCtrl::GuiMessageVectorCtrl()
{
   const StringTableEntry empty = StringTable::insert("");
   for (StringTableEntry& match : mAllowedMatches)
      match = empty;
}

GuiMessageVectorCtrl::~GuiMessageVectorCtrl()
{
   // Unregistering keeps the vector from calling back into a control that no longer exists.
   if (mMessageVector)
      mMessageVector->unregisterSpectator(this);
}

void GuiMessageVectorCtrl::declareFields()
{
   Parent::declareFields();
   addField("lineSpacing", TypeS32, FieldOffset(mLineSpacing, GuiMessageVectorCtrl));
   // Despite its script name this is a distance in pixels: the left indent of every row of a line
   // after its first.
   addField("lineContinuedIndex", TypeS32, FieldOffset(mLineContinuationIndent, GuiMessageVectorCtrl));
   addField("allowedMatches", TypeString, FieldOffset(mAllowedMatches, GuiMessageVectorCtrl), MaxAllowedMatches);
   addField("matchColor", TypeColorI, FieldOffset(mSpecialColor, GuiMessageVectorCtrl));
   addField("maxColorIndex", TypeS32, FieldOffset(mMaxColorIndex, GuiMessageVectorCtrl));
}

// ---- Attachment --------------------------------------------------------------------------------

bool GuiMessageVectorCtrl::attach(MessageVector* vector)
{
   // Attaching needs an awake control, since layout measures text with the profile's font.
   if (!vector || !mAwake)
      return false;
   if (mMessageVector)
   {
      Con::warnf("GuiMessageVectorCtrl::attach: overriding attachment");
      detach();
   }
   // Set before registering, because onLineInserted reads the line through this pointer and would
   // need it for a callback made during registration.
   mMessageVector = vector;
   vector->registerSpectator(spectatorCallback, this);
   return true;
}

void GuiMessageVectorCtrl::detach()
{
   if (!mMessageVector)
   {
      Con::warnf("GuiMessageVectorCtrl::detach: not attached!");
      return;
   }
   mMessageVector->unregisterSpectator(this);
   mMessageVector = nullptr;
}

// Registered as a plain function with the control as its context pointer. Any code other than an
// insertion or a deletion is handled as the vector being deleted.
void GuiMessageVectorCtrl::spectatorCallback(void* spectator, MessageVector::MessageCode code, U32 index)
{
   GuiMessageVectorCtrl* view = static_cast<GuiMessageVectorCtrl*>(spectator);
   if (code == MessageVector::LineInserted)
      view->onLineInserted(index);
   else if (code == MessageVector::LineDeleted)
      view->onLineDeleted(index);
   else
      view->onVectorDeleted();
}

bool GuiMessageVectorCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Refuses to wake without a font, as neither wrapping nor row heights can be worked out.
   return mProfile && !mProfile->mFont.isNull();
}

void GuiMessageVectorCtrl::onSleep()
{
   // The check avoids the warning detach gives when nothing is attached.
   if (mMessageVector)
      detach();
   Parent::onSleep();
}

void GuiMessageVectorCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   // Wrapping is done only when a line is inserted, at the width of that moment, hence the new
   // attachment after a resize. The local copy is needed because detach clears the member.
   if (MessageVector* vector = mMessageVector)
   {
      detach();
      attach(vector);
   }
}

void GuiMessageVectorCtrl::onVectorDeleted()
{
   // No unregistering here: the vector itself is going away and has just told its spectators so.
   mMessageVector = nullptr;
   resize(mBounds.point, Point2I(mBounds.extent.x, rowHeight()));
}

// ---- Layout ------------------------------------------------------------------------------------

S32 GuiMessageVectorCtrl::rowHeight() const
{
   // Drawing, hit testing and the control's height all use this value, so they agree on where a
   // row lies.
   return (mProfile && !mProfile->mFont.isNull() ? S32(mProfile->mFont->getHeight()) : 0) + mLineSpacing;
}

std::vector<GuiMessageVectorCtrl::MatchRange> GuiMessageVectorCtrl::findMatches(const char* text) const
{
   // Only the letters A to Z are changed, one byte for one, so offsets found in this copy are
   // valid in the original text.
   std::string lower = text;
   for (char& c : lower)
      if (c >= 'A' && c <= 'Z')
         c = char(c - 'A' + 'a');
   std::vector<MatchRange> matches;
   for (size_t position = 0;;)
   {
      size_t best = std::string::npos;
      S32 bestIndex = -1;
      for (U32 i = 0; i < MaxAllowedMatches; ++i)
      {
         if (!mAllowedMatches[i] || !mAllowedMatches[i][0])
            continue;
         const std::string pattern = std::string(mAllowedMatches[i]).substr(0, MaxMatchLength) + "://";
         const size_t found = lower.find(pattern, position);
         // The strict comparison keeps the earliest link in the text and, when two patterns start
         // at the same place, the one with the lower index.
         if (found != std::string::npos && found < best)
         {
            best = found;
            bestIndex = S32(i);
         }
      }
      if (bestIndex < 0)
         return matches;
      size_t end = best;
      // Reading at the string's length yields the terminating zero, which endsLink accepts, so a
      // link at the very end stops there.
      while (!endsLink(lower[end]))
         ++end;
      matches.push_back({bestIndex, S32(best), S32(end) - 1});
      position = end;
   }
}

// Works in two passes: the text is split at newlines, then each piece too wide for its row is cut
// and the remainder queued right behind it. Ranges are inclusive, and an empty one has last just
// before first: "a\n\nb" gives {0,0}, {2,1} and {3,3}. A newline at the very end adds no further
// row.
std::vector<GuiMessageVectorCtrl::TextRange> GuiMessageVectorCtrl::wrapText(const char* text, S32 width) const
{
   std::vector<TextRange> ranges;
   const S32 length = S32(strLength(text));
   S32 start = 0;
   for (S32 i = 0; i < length; ++i)
      if (text[i] == '\n')
      {
         ranges.push_back({start, i - 1});
         start = i + 1;
      }
   if (start < length || length == 0)
      ranges.push_back({start, length - 1 < start ? -1 : length - 1});
   if (length == 0)
      ranges.back() = {0, -1};
   GFont* font = mProfile ? static_cast<GFont*>(mProfile->mFont) : nullptr;
   if (!font)
      return ranges;
   for (size_t r = 0; r < ranges.size(); ++r)
   {
      // Copied rather than referenced, because the insert below may move the vector's storage.
      const TextRange range = ranges[r];
      // Every row but the first is drawn indented and so has that much less room, including rows
      // that start after a newline.
      const S32 budget = r == 0 ? width : width - mLineContinuationIndent;
      if (range.last - range.first + 1 < 2 || textWidth(font, text, range.first, range.last) <= budget)
         continue;
      S32 fitting = 0;
      while (range.first + fitting <= range.last && textWidth(font, text, range.first, range.first + fitting) <= budget)
         ++fitting;
      // At least one character is taken even if none fits, so each cut makes progress in a very
      // narrow control.
      const S32 lastFit = fitting == 0 ? range.first : range.first + fitting - 1;
      S32 breakAt = lastFit;
      // Looks back for a blank, which stays at the end of the upper row. If four characters of "ab
      // cd" fit, lastFit is 3, the blank is at 2, and the rows become {0,2} and {3,4}.
      while (breakAt >= range.first && text[breakAt] != ' ' && text[breakAt] != '\t')
         --breakAt;
      // A word longer than the row has no blank to break at and is cut where the room ends.
      if (breakAt < range.first)
         breakAt = lastFit;
      ranges[r].last = breakAt;
      if (breakAt < range.last)
         ranges.insert(ranges.begin() + S64(r) + 1, TextRange{breakAt + 1, range.last});
   }
   return ranges;
}

void GuiMessageVectorCtrl::updateHeight()
{
   S32 rows = 0;
   for (LineLayout& layout : mLayouts)
   {
      // Line layouts of 1, 3 and 2 rows get first rows 0, 1 and 4; hit testing relies on these
      // numbers. The control stays at least one row high even with no lines.
      layout.firstRow = rows;
      rows += S32(layout.wraps.size());
   }
   resize(mBounds.point, Point2I(mBounds.extent.x, rowHeight() * std::max(rows, 1)));
}

void GuiMessageVectorCtrl::onLineInserted(U32 index)
{
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   // Must be asked before updateHeight makes the control taller, or a view that was at the bottom
   // would no longer count as being there.
   const bool atBottom = scroll && scroll->isAtBottom();
   const char* text = mMessageVector->getLine(index).message;
   LineLayout layout;
   layout.matches = findMatches(text);
   layout.wraps = wrapText(text, mBounds.extent.x);
   for (const TextRange& wrap : layout.wraps)
   {
      std::vector<RowSegment> row;
      S32 at = wrap.first;
      for (size_t m = 0; m < layout.matches.size(); ++m)
      {
         const MatchRange& match = layout.matches[m];
         if (match.last < at || match.first > wrap.last)
            continue;
         if (match.first > at)
            row.push_back({-1, at, match.first - 1});
         const S32 end = std::min(wrap.last, match.last);
         row.push_back({S32(m), std::max(at, match.first), end});
         at = end + 1;
      }
      // An empty row still gets one segment, with last before first, which drawing and hit testing
      // take as the end of the row.
      if (at <= wrap.last || row.empty())
         row.push_back({-1, at, wrap.last});
      layout.rows.push_back(std::move(row));
   }
   // Inserting at the same index keeps layouts and vector lines in step; later entries move up by
   // one.
   mLayouts.insert(mLayouts.begin() + index, std::move(layout));
   updateHeight();
   if (atBottom)
      scroll->scrollToPosition(0, 0x7fffffff);
}

void GuiMessageVectorCtrl::onLineDeleted(U32 index)
{
   // The layout goes by index alone, without reading the deleted line, and the rows after it are
   // renumbered by updateHeight.
   mLayouts.erase(mLayouts.begin() + index);
   updateHeight();
}

// ---- Drawing -----------------------------------------------------------------------------------

void GuiMessageVectorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   if (!mMessageVector || !mProfile || mProfile->mFont.isNull())
      return;
   GFont* font = mProfile->mFont;
   const S32 height = rowHeight();
   S32 rowCount = 0;
   for (U32 lineIndex = 0; lineIndex < mLayouts.size(); ++lineIndex)
   {
      const LineLayout& layout = mLayouts[lineIndex];
      const char* text = mMessageVector->getLine(lineIndex).message;
      // Each line starts from the profile's first colour, so a colour code does not run on into
      // the next message.
      ColorI current = mProfile->mFontColors[0];
      for (size_t r = 0; r < layout.rows.size(); ++r, ++rowCount)
      {
         const Point2I rowAt = localToCanvas(Point2I(r == 0 ? 0 : mLineContinuationIndent, height * rowCount));
         // Rows wholly above or below the update area are skipped; rowCount still advances in the
         // loop header, so later rows keep their positions.
         if (rowAt.y + height <= updateRect.point.y || rowAt.y >= updateRect.point.y + updateRect.extent.y)
            continue;
         S32 x = rowAt.x;
         for (const RowSegment& segment : layout.rows[r])
         {
            if (segment.last < segment.first)
               break;
            const UTF8* start = reinterpret_cast<const UTF8*>(text + segment.first);
            const U32 count = U32(segment.last - segment.first + 1);
            dgl::setTextAnchorColor(mProfile->mFontColors[0].toColorF());
            if (segment.match < 0)
            {
               dgl::setBitmapModulation(current.toColorF());
               x += S32(dgl::drawTextN(font, Point2I(x, rowAt.y), start, count, mProfile->mFontColors, U32(mMaxColorIndex)));
               // Colour codes in the text can change the modulation while it is drawn; reading it
               // back carries the colour on to the next segment or row.
               dgl::getBitmapModulation(&current);
               continue;
            }
            dgl::getBitmapModulation(&current);
            dgl::setBitmapModulation(mSpecialColor.toColorF());
            const S32 width = S32(dgl::drawTextN(font, Point2I(x, rowAt.y), start, count));
            // Restores the text colour after the link's own colour, so plain text after the link
            // is not drawn in it.
            dgl::setBitmapModulation(current.toColorF());
            const S32 lineY = rowAt.y + S32(font->getBaseline()) + 1;
            dgl::drawLine(x, lineY, x + width, lineY, mSpecialColor);
            x += width;
         }
      }
   }
   dgl::clearBitmapModulation();
}

// ---- Mouse -------------------------------------------------------------------------------------

void GuiMessageVectorCtrl::findSpecialFromCoord(const Point2I& point, S32& line, S32& match)
{
   // Both results start at -1 and stay so for a miss. A hit on plain text sets the line but leaves
   // match at -1.
   line = match = -1;
   if (!mMessageVector || mLayouts.empty() || point.x < 0 || point.y < 0 || point.x >= mBounds.extent.x ||
       point.y >= mBounds.extent.y || !mProfile || mProfile->mFont.isNull())
      return;
   const S32 height = rowHeight();
   const S32 row = height > 0 ? point.y / height : 0;
   S32 lineIndex = 0;
   for (U32 i = 0; i < mLayouts.size(); ++i)
      if (mLayouts[i].firstRow <= row)
         lineIndex = S32(i);
   const LineLayout& layout = mLayouts[U32(lineIndex)];
   const S32 rowInLine = row - layout.firstRow;
   if (rowInLine >= S32(layout.rows.size()))
      return;
   S32 x = rowInLine == 0 ? 0 : mLineContinuationIndent;
   if (point.x < x)
      return;
   const char* text = mMessageVector->getLine(U32(lineIndex)).message;
   for (const RowSegment& segment : layout.rows[U32(rowInLine)])
   {
      if (segment.last < segment.first)
         return;
      x += S32(mProfile->mFont->getStrNWidth(reinterpret_cast<const UTF8*>(text + segment.first), U32(segment.last - segment.first + 1)));
      // x is now the segment's right edge, so the first edge beyond the point marks the segment
      // that was hit; a point right of the text finds none.
      if (x > point.x)
      {
         line = lineIndex;
         match = segment.match;
         return;
      }
   }
}

void GuiMessageVectorCtrl::onMouseDown(const GuiEventRecord& event)
{
   Parent::onMouseDown(event);
   unlockMouse();
   mMouseDown = true;
   findSpecialFromCoord(canvasToLocal(event.mousePoint), mMouseSpecialLine, mMouseSpecialRef);
}

void GuiMessageVectorCtrl::onMouseUp(const GuiEventRecord& event)
{
   Parent::onMouseUp(event);
   unlockMouse();
   S32 line, match;
   findSpecialFromCoord(canvasToLocal(event.mousePoint), line, match);
   // A click counts only if press and release meet the same link of the same line. The test for -1
   // is needed because two hits on plain text would also compare equal.
   if (mMouseDown && match != -1 && line == mMouseSpecialLine && match == mMouseSpecialRef)
   {
      const MatchRange& range = mLayouts[U32(line)].matches[U32(match)];
      // The link is copied out because the message does not end where the link does; it is taken
      // from the original text, so its upper and lower case are kept.
      const std::string link(mMessageVector->getLine(U32(line)).message + range.first, size_t(range.last - range.first + 1));
      Con::executef(this, 2, "urlClickCallback", link.c_str());
   }
   mMouseSpecialLine = mMouseSpecialRef = -1;
   mMouseDown = false;
}

// ---- Script methods ----------------------------------------------------------------------------

ConsoleMethod(GuiMessageVectorCtrl, attach, bool, 3, 3, "(MessageVector aVector) Shows the vector's lines.")
{
   // The cast also gives null for an object of another class, so a wrong type is reported the same
   // way as an unknown name.
   MessageVector* vector = dynamic_cast<MessageVector*>(Sim::findObject(argv[2]));
   if (!vector)
   {
      Con::errorf("Could not find MessageVector: %s", argv[2]);
      return false;
   }
   return object->attach(vector);
}

ConsoleMethod(GuiMessageVectorCtrl, detach, void, 2, 2, "() Stops showing the vector.")
{
   // Checked here so that script gets this warning and the member function is not called with
   // nothing attached.
   if (!object->isAttached())
      return Con::warnf("GuiMessageVectorCtrl: double detach");
   object->detach();
}
