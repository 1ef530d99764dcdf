// The layout pass of marked-up text: tags, text runs, fitting into rooms between blockers,
// clipping with an ellipsis, justification, line ends and floating bitmaps.
#include "gui/controls/text/guiMLTextLayout.h"

#include <algorithm>

#include "console/console.h"
#include "gui/controls/text/guiMLMarkup.h"

using namespace MLMarkup;

namespace
{
const UTF16 Ellipsis[] = {'.', '.', '.', 0};

// Whether the span of the text begins with the ASCII prefix, ignoring case.
bool spanStartsWith(const UTF16* text, const Span& span, const char* prefix)
{
   // The span's own end is passed as the limit, so a prefix cannot match beyond the argument into
   // the text that follows.
   return matchKeyword(text, span.start + span.length, span.start, prefix);
}
} // namespace

// The tail pointers start at the control's own list heads, so lines and placements appear in the
// control as they are made. The heads must therefore be null before the pass, which reflow sees to
// with clearLayout. The text is read through a plain pointer, so the buffer must not change while
// the pass runs.
GuiMLTextLayout::GuiMLTextLayout(GuiMLTextCtrl& control, TextStyle* firstStyle)
   : mControl(control), mText(control.mTextBuffer.getPtr()), mLength(control.mTextBuffer.length()),
     mStyle(firstStyle), mWidth(control.getExtent().x), mRightMargin(control.getExtent().x),
     mLinesTail(&control.mLineList), mPlacementsTail(&control.mBitmapList)
{
   // The sentinel is a blocker without width at the control's right edge. Its height keeps it from
   // being passed like a bitmap, so the blocker list is never empty and its loops have a place to
   // stop.
   mSentinel = BitmapPlacement{Point2I(mWidth, 0), Point2I(0, GuiMLTextCtrl::SentinelHeight), nullptr, nullptr, nullptr};
   mBlockers = &mSentinel;
}

S32 GuiMLTextLayout::run()
{
   // Text is gathered into pending atoms and placed only when something forces it: a newline, a
   // tab, the end, or a tag that changes the geometry. Runs in different styles are thus fitted
   // together.
   while (mScan < mLength)
   {
      const UTF16 c = mText[mScan];
      if (c == '\n')
      {
         // The line ends before the newline, so the newline's own index becomes the start of the
         // next line.
         const U32 lineEnd = mScan++;
         processEmitAtoms();
         emitNewLine(lineEnd);
         // A divider style lasts through wrapped lines up to the newline or "br" that ends them.
         mDivStyle = 0;
      }
      else if (c == '\t')
      {
         mScan++;
         processEmitAtoms();
         // A tab only moves to the right, yet it uses up its stop: at x 120 a stop at 100 changes
         // nothing, and the next tab takes the stop after it. With no stops left a tab has no
         // effect.
         if (mCurrentTab < mTabStops.size())
            mLineX = std::max(mLineX, mTabStops[mCurrentTab++]);
      }
      else if (c != '<' || !readTag())
         addTextRun();
   }
   processEmitAtoms();
   // The last line is emitted even when it is empty, so an empty text still yields one line with
   // the font's height.
   emitNewLine(mScan);
   return mContentHeight;
}

void GuiMLTextLayout::addTextRun()
{
   const U32 start = mScan;
   // A '<' that opened no tag belongs to the run.
   mScan++;
   while (mScan < mLength && mText[mScan] != '\t' && mText[mScan] != '<' && mText[mScan] != '\n')
      mScan++;
   // With crossed margins there is no room at all; the run is skipped, but mScan has already moved
   // past it.
   if (mLeftMargin >= mRightMargin)
      return;
   GFont* font = mStyle->font->font;
   TextAtom* atom = alloc<TextAtom>();
   *atom = TextAtom{start, mScan - start, 0, 0, 0, S32(font->getBaseline()), S32(font->getDescent()), mStyle,
                    false, mLink, nullptr};
   // From here on the style belongs to an atom, so styleToChange must copy it before the next
   // change.
   mStyle->used = true;
   *mPendingTail = atom;
   mPendingTail = &atom->next;
}

GuiMLTextLayout::TextStyle* GuiMLTextLayout::styleToChange()
{
   // Tags in a row without text between them share one record, while a style that atoms already
   // use is copied, so that earlier text keeps its look. The copy keeps the saved pointer, so
   // "spop" still finds its way back.
   if (mStyle->used)
   {
      TextStyle* copy = alloc<TextStyle>();
      *copy = *mStyle;
      copy->used = false;
      mStyle = copy;
   }
   return mStyle;
}

// ---- Tags --------------------------------------------------------------------------------------

bool GuiMLTextLayout::readTag()
{
   U32 at = mScan + 1;
   // The readers are asked in turn until one accepts. If none does, mScan stays on the '<' and run
   // treats it as text.
   const bool read = readStyleTag(at) || readPlacementTag(at) || readMarginTag(at);
   if (read)
      mScan = at;
   return read;
}

bool GuiMLTextLayout::readStyleTag(U32& at)
{
   const U32 start = at;
   Span span;
   Span second;
   ColorI color;
   const auto keyword = [&](const char* word) {
      // Each test starts again at the tag's first character, because a test before it may have
      // moved on into the argument.
      at = start;
      if (!matchKeyword(mText, mLength, at, word))
         return false;
      at += U32(strlen(word));
      return true;
   };
   if (keyword("font:") && scanArgument(mText, mLength, at, UTF16(':'), span) &&
       scanArgument(mText, mLength, at, UTF16('>'), second))
   {
      const S32 size = readNumber(mText, second);
      if (size < 1 || size > GuiMLTextCtrl::MaxFontSize)
         return false;
      // A font that cannot be loaded leaves the present one in use, and the tag is still taken out
      // of the text.
      if (GuiMLTextCtrl::FontRef* font = mControl.allocFont(mText + span.start, span.length, U32(size)))
         styleToChange()->font = font;
      return true;
   }
   struct ColorTag
   {
      const char* word;
      ColorI TextStyle::*field;
   };
   static const ColorTag ColorTags[] = {{"color:", &TextStyle::color},
                                        {"shadowcolor:", &TextStyle::shadowColor},
                                        {"linkcolor:", &TextStyle::linkColor},
                                        {"linkcolorhl:", &TextStyle::linkColorHL}};
   // A colour tag whose argument cannot be read is not accepted here and ends up as visible text.
   for (const ColorTag& tag : ColorTags)
      if (keyword(tag.word) && scanArgument(mText, mLength, at, UTF16('>'), span) &&
          readColor(mText, span, color))
      {
         styleToChange()->*tag.field = color;
         return true;
      }
   if (keyword("shadow:") && scanArgument(mText, mLength, at, UTF16(':'), span) &&
       scanArgument(mText, mLength, at, UTF16('>'), second))
   {
      styleToChange()->shadowOffset = Point2I(readNumber(mText, span), readNumber(mText, second));
      return true;
   }
   if (keyword("spush>"))
   {
      // The copy is made even when the present style is unused, so that changes up to the matching
      // "spop" never touch the saved record.
      TextStyle* pushed = alloc<TextStyle>();
      *pushed = *mStyle;
      pushed->used = false;
      pushed->saved = mStyle;
      mStyle = pushed;
      return true;
   }
   if (keyword("spop>"))
   {
      // A pop without a push changes nothing, but the tag still does not show.
      if (mStyle->saved)
         mStyle = mStyle->saved;
      return true;
   }
   if (keyword("a:") && scanArgument(mText, mLength, at, UTF16('>'), span))
   {
      // Atoms made from now until "/a" point at this one record, so a link that wraps over several
      // lines is pressed and released as a whole. It keeps the target as a place in the text, not
      // as a copy.
      mLink = alloc<LinkRef>();
      *mLink = LinkRef{false, span.start, span.length, spanStartsWith(mText, span, "gamelink")};
      return true;
   }
   if (keyword("/a>"))
   {
      mLink = nullptr;
      return true;
   }
   return false;
}

bool GuiMLTextLayout::readPlacementTag(U32& at)
{
   const U32 start = at;
   Span span;
   const auto keyword = [&](const char* word) {
      at = start;
      if (!matchKeyword(mText, mLength, at, word))
         return false;
      at += U32(strlen(word));
      return true;
   };
   if (keyword("br>"))
   {
      // Pending text belongs to the line that is about to end, so it is placed first.
      processEmitAtoms();
      emitNewLine(at);
      mDivStyle = 0;
      return true;
   }
   if (keyword("tag:") && scanArgument(mText, mLength, at, UTF16('>'), span))
   {
      const S32 id = readNumber(mText, span);
      for (const GuiMLTextCtrl::LineTag* tag = mControl.mTagList; tag; tag = tag->next)
         if (tag->id == id)
         {
            // The first tag with an id stays, which keeps ids unique; the order of the list then
            // does not matter to a search by id.
            Con::warnf("GuiMLTextCtrl - can't add duplicate line tags!");
            return true;
         }
      GuiMLTextCtrl::LineTag* tag = alloc<GuiMLTextCtrl::LineTag>();
      *tag = GuiMLTextCtrl::LineTag{id, mY, mControl.mTagList};
      mControl.mTagList = tag;
      return true;
   }
   if (keyword("bitmap"))
   {
      // A 'k' straight after "bitmap" asks for the picture to go below all bitmaps still beside
      // the text.
      const bool clearFirst = at < mLength && (mText[at] == 'k' || mText[at] == 'K');
      at += clearFirst ? 1 : 0;
      if (at >= mLength || mText[at] != ':')
         return false;
      at++;
      if (!scanArgument(mText, mLength, at, UTF16('>'), span))
         return false;
      // Pending text is not placed before the bitmap, so text from earlier in the same line flows
      // around it too. A bitmap that cannot be loaded is left out without showing the tag.
      if (GuiMLTextCtrl::BitmapEntry* bitmap = mControl.allocBitmap(mText + span.start, span.length))
         placeBitmap(bitmap, at, clearFirst);
      return true;
   }
   if (keyword("sbreak>"))
   {
      processEmitAtoms();
      while (!onlySentinelBlocks())
         emitNewLine(at);
      return true;
   }
   static const struct
   {
      const char* word;
      Justify justify;
   } JustifyTags[] = {{"just:left>", JustifyLeft}, {"just:right>", JustifyRight}, {"just:center>", JustifyCenter}};
   for (const auto& tag : JustifyTags)
      if (keyword(tag.word))
      {
         // Text before the tag is placed with the old justification.
         processEmitAtoms();
         mJustify = tag.justify;
         return true;
      }
   return false;
}

bool GuiMLTextLayout::readMarginTag(U32& at)
{
   const U32 start = at;
   Span span;
   // The numeric tags: the keyword, then a number ending in '>'.
   const auto numberTag = [&](const char* word, S32& value) {
      at = start;
      if (!matchKeyword(mText, mLength, at, word))
         return false;
      at += U32(strlen(word));
      if (!scanArgument(mText, mLength, at, UTF16('>'), span))
         return false;
      value = readNumber(mText, span);
      return true;
   };
   // The product is formed in 64 bits so that a large number in the tag does not overflow: 25
   // percent of 640 gives 160.
   const auto percentOfWidth = [&](S32 value) { return S32(S64(value) * mWidth / 100); };
   S32 value = 0;
   const bool leftPercent = numberTag("lmargin%:", value);
   if (leftPercent || numberTag("lmargin:", value))
   {
      processEmitAtoms();
      S32 margin = leftPercent ? percentOfWidth(value) : value;
      if (margin >= mWidth)
         margin = mWidth - 1;
      // A line still at its start moves with the margin, to the left as well. Once text stands on
      // it the line goes on where it is: at x 50 a new margin of 20 shows only from the next line
      // on.
      if (mLineX == mLeftMargin)
         mLineX = margin;
      mLeftMargin = margin;
      mLineX = std::max(mLineX, mLeftMargin);
      return true;
   }
   const bool rightPercent = numberTag("rmargin%:", value);
   if (rightPercent || numberTag("rmargin:", value))
   {
      processEmitAtoms();
      mRightMargin = rightPercent ? percentOfWidth(value) : value;
      // The clip edge must not lie beyond the right margin, so it is pulled in along with it.
      if (mClipX > mRightMargin)
         mClipX = mRightMargin;
      return true;
   }
   if (numberTag("clip:", value))
   {
      processEmitAtoms();
      // The clip width counts from the present x, and zero turns clipping off. The sum is made in
      // 64 bits and limited before it is narrowed, so a huge value simply ends at the right
      // margin.
      mClipX = value == 0 ? 0 : std::min(S32(std::min<S64>(S64(mLineX) + value, 0x7FFFFFFF)), mRightMargin);
      return true;
   }
   if (numberTag("div:", value))
   {
      mDivStyle = value;
      return true;
   }
   at = start;
   if (matchKeyword(mText, mLength, at, "/clip>"))
   {
      at += 6;
      processEmitAtoms();
      mClipX = 0;
      return true;
   }
   if (matchKeyword(mText, mLength, at, "tab:"))
   {
      at += 4;
      if (!scanArgument(mText, mLength, at, UTF16('>'), span))
         return false;
      // New stops replace the old ones.
      mTabStops.clear();
      U32 from = span.start;
      const U32 end = span.start + span.length;
      // The loop runs one step past the last character so that the final number is stored too:
      // "100,200" stores 100 at the comma and 200 at the end.
      for (U32 i = span.start; i <= end; i++)
         if (i == end || mText[i] == ',')
         {
            mTabStops.push_back(readNumber(mText, Span{from, i - from}));
            from = i + 1;
         }
      return true;
   }
   return false;
}

// ---- Placing text ------------------------------------------------------------------------------

S32 GuiMLTextLayout::clipEdge() const
{
   // Zero stands for no clipping, and the largest value then drops out of the std::min in
   // processEmitAtoms.
   return mClipX ? mClipX : 0x7FFFFFFF;
}

void GuiMLTextLayout::processEmitAtoms()
{
   bool failedOnce = false;
   while (mPending)
   {
      bool placedAny = false;
      // Blockers are ordered by x, so this walks the gaps of the line from left to right and fills
      // each one in turn. When the line is used up and atoms remain, a new line is begun.
      for (BitmapPlacement* blocker = mBlockers; blocker && mPending; blocker = blocker->nextBlocker)
      {
         const S32 a = blocker->position.x;
         const S32 b = blocker->extent.x;
         // This blocker already lies to the left of the present x.
         if (mLineX >= a + b)
            continue;
         if (mLineX < a)
         {
            const S32 roomEnd = std::min({a, mRightMargin, clipEdge()});
            // The right margin or the clip edge has been reached, so later gaps cannot help.
            if (roomEnd <= mLineX)
               break;
            bool fitted = false;
            fitAtoms(roomEnd - mLineX, fitted);
            placedAny = placedAny || fitted;
            if (mPending)
               mLineX = a + b;
         }
         else
            mLineX = a + b;
      }
      if (!mPending)
         break;
      // Nothing fitted although no bitmap is in the way. The first time this may just mean that
      // the line was nearly full, so a fresh line is tried.
      if (onlySentinelBlocks() && !placedAny)
      {
         if (failedOnce)
         {
            // A second failure means that a whole line cannot take the next piece; the rest is
            // dropped, since the loop would otherwise add lines without end.
            mPending = nullptr;
            mPendingTail = &mPending;
            break;
         }
         failedOnce = true;
      }
      emitNewLine(mScan);
   }
   mPendingTail = &mPending;
}

// Moves atoms from the pending list into a room of the given width, splitting or clipping the one
// that reaches its end, then justifies them, sets their x and adds them to the line. Splitting
// leaves the rest pending for the next room; clipping discards it.
bool GuiMLTextLayout::fitAtoms(S32 room, bool& anyFitted)
{
   S32 used = 0;
   bool clippedSome = false;
   TextAtom* candidate = nullptr;
   TextAtom* fittedFirst = nullptr;
   TextAtom** fittedTail = &fittedFirst;
   while (mPending && used <= room)
   {
      TextAtom* atom = mPending;
      GFont* font = atom->style->font->font;
      const UTF16* text = mText + atom->textStart;
      U32 fit = 0;
      bool clipped = false;
      if (!mClipX)
      {
         fit = font->getBreakPos(text, atom->length, U32(std::max(room - used, 0)), true);
         // A cut inside a word is accepted only for the first atom in the room, where a word
         // longer than the room has to be split. Any later atom waits whole for the next room.
         const bool midWord = fit > 0 && fit < atom->length && text[fit - 1] != ' ';
         if (fit == 0 || (midWord && fittedFirst))
            break;
         atom->width = S32(font->getStrNWidthPrecise(text, fit));
      }
      else
      {
         const U32 space = U32(std::max(room - used, 0));
         fit = font->getBreakPos(text, atom->length, space, false);
         clipped = true;
         if (fit == atom->length)
         {
            atom->width = S32(font->getStrNWidthPrecise(text, fit));
            // The last atom that fitted whole is remembered, in case the dots have to go there.
            candidate = atom;
            clipped = false;
         }
         else
         {
            const S32 dots = S32(font->getStrNWidthPrecise(Ellipsis, 3));
            // The text is measured again with the width of the three dots taken off, so that text
            // and dots fit together.
            fit = fit ? font->getBreakPos(text, atom->length, U32(std::max(S32(space) - dots, 0)), false) : 0;
            if (fit)
            {
               // A clipped atom claims all the room that is left, so no width remains for the
               // atoms after it.
               atom->width = room - used;
               atom->ellipsis = true;
            }
            else
               clippedSome = true;
            atom->width = fit ? atom->width : 0;
         }
      }
      const bool whole = fit == atom->length;
      // The atom leaves the pending list for the line; an unclipped part keeps the rest pending.
      mPending = atom->next;
      // The list just became empty, so its tail must not go on pointing into the atom that was
      // taken out.
      if (!mPending)
         mPendingTail = &mPending;
      atom->next = nullptr;
      if (!clipped && !whole)
      {
         TextAtom* rest = alloc<TextAtom>();
         *rest = *atom;
         // An atom from 20 with length 30 of which 12 fit leaves a rest from 32 with length 18, in
         // the same style and link.
         rest->textStart = atom->textStart + fit;
         rest->length = atom->length - fit;
         rest->next = mPending;
         // This has to be tested before the rest becomes the head: only when nothing followed is
         // the rest also the last atom.
         if (!mPending)
            mPendingTail = &rest->next;
         mPending = rest;
      }
      atom->length = fit;
      *fittedTail = atom;
      fittedTail = &atom->next;
      used += atom->width;
      if (!clipped && !whole)
         break;
   }
   // When an atom was left with nothing to show, the last one that fitted whole gives up
   // characters to carry the dots. Its width stays as it was, so the atoms after it do not move.
   if (clippedSome && candidate)
   {
      GFont* font = candidate->style->font->font;
      const S32 dots = S32(font->getStrNWidthPrecise(Ellipsis, 3));
      const U32 keep =
         font->getBreakPos(mText + candidate->textStart, candidate->length, U32(std::max(candidate->width - dots, 0)), false);
      if (keep > 0)
      {
         candidate->length = keep;
         candidate->ellipsis = true;
      }
   }
   // The room left over is shared out for each gap, not for the whole line: in a room of 100 with
   // 60 used, right justification shifts by 40 and centring by 20.
   if (used < room)
   {
      if (mJustify == JustifyRight)
         mLineX += room - used;
      else if (mJustify == JustifyCenter)
         mLineX += (room - used) / 2;
   }
   for (TextAtom* atom = fittedFirst; atom; atom = atom->next)
   {
      atom->x = mLineX;
      mLineX += atom->width;
   }
   if (fittedFirst)
   {
      *mLineAtomsTail = fittedFirst;
      mLineAtomsTail = fittedTail;
   }
   anyFitted = fittedFirst != nullptr;
   return anyFitted;
}

void GuiMLTextLayout::emitNewLine(U32 textEnd)
{
   // Clipping ends with the line.
   mClipX = 0;
   // The height of the current font and the given text end serve a line without atoms; a line with
   // atoms gets both from them below.
   GuiMLTextCtrl::LayoutLine* line = alloc<GuiMLTextCtrl::LayoutLine>();
   *line = GuiMLTextCtrl::LayoutLine{mY, S32(mStyle->font->font->getHeight()), mDivStyle, mLineStart,
                                     textEnd > mLineStart ? textEnd - mLineStart : 0, mLineAtoms, nullptr};
   mLineStart = textEnd;
   if (mLineAtoms)
   {
      S32 baseline = 0;
      S32 descent = 0;
      TextAtom* last = nullptr;
      for (TextAtom* atom = mLineAtoms; atom; atom = atom->next)
      {
         baseline = std::max(baseline, atom->baseline);
         descent = std::max(descent, atom->descent);
         last = atom;
      }
      // When text wraps, the given end is already past everything still pending, so the line
      // really ends with its last atom. The next line starts at the same index, which leaves no
      // gap between lines.
      const U32 end = last->textStart + last->length;
      line->length = end > line->textStart ? end - line->textStart : 0;
      mLineStart = end;
      // Atoms of different fonts share one baseline: baselines 12 and 20 with descents 4 and 5
      // give a height of 25, and the smaller atom sits 8 lower than the line's top.
      line->height = baseline + descent;
      for (TextAtom* atom = mLineAtoms; atom; atom = atom->next)
         atom->y = mY + baseline - atom->baseline;
   }
   *mLinesTail = line;
   mLinesTail = &line->next;
   mLineAtoms = nullptr;
   mLineAtomsTail = &mLineAtoms;
   mLineX = mLeftMargin;
   mCurrentTab = 0;
   mY += line->height;
   // Bitmaps that end at or above the new line no longer narrow it and leave the blocker list.
   // They stay in the control's placement list.
   BitmapPlacement** link = &mBlockers;
   while (*link != &mSentinel)
   {
      if ((*link)->position.y + (*link)->extent.y <= mY)
         *link = (*link)->nextBlocker;
      else
         link = &(*link)->nextBlocker;
   }
   mContentHeight = std::max(mContentHeight, mY);
}

// ---- Bitmaps -----------------------------------------------------------------------------------

void GuiMLTextLayout::placeBitmap(GuiMLTextCtrl::BitmapEntry* bitmap, U32 textIndex, bool clearFirst)
{
   const Point2I extent(S32(bitmap->texture.getWidth()), S32(bitmap->texture.getHeight()));
   // The text area ends at the right margin or at the control's edge, whichever comes first: a
   // bitmap wider than that could never find a gap.
   const S32 areaRight = std::min(mRightMargin, mWidth);
   if (mLeftMargin >= mRightMargin || extent.x > areaRight - mLeftMargin)
      return;
   // A placement sits in two lists: the control's list through next, and the blockers through
   // nextBlocker once its place is found.
   BitmapPlacement* placement = alloc<BitmapPlacement>();
   *placement = BitmapPlacement{Point2I(0, 0), extent, nullptr, bitmap, nullptr};
   *mPlacementsTail = placement;
   mPlacementsTail = &placement->next;
   if (clearFirst)
      while (!onlySentinelBlocks())
         emitNewLine(textIndex);
   // Each turn tries the gaps of the present line and, if none is wide enough, goes one line down.
   // It comes to an end because bitmaps drop out on the way, and the width test above makes sure
   // that an unblocked line has room.
   for (;;)
   {
      S32 position = mLineX;
      for (BitmapPlacement** link = &mBlockers; *link; link = &(*link)->nextBlocker)
      {
         BitmapPlacement* blocker = *link;
         // Here position is the left end of the gap before this blocker. With a blocker from 100
         // to 150, a right edge at 400 and a bitmap 120 wide, the gap from 0 is too small and the
         // one from 150 takes it.
         if (blocker->position.x > position)
         {
            const S32 gapEnd = std::min(blocker->position.x, mRightMargin);
            if (gapEnd - position >= extent.x)
            {
               S32 x = position;
               if (mJustify == JustifyRight)
                  x = gapEnd - extent.x;
               else if (mJustify == JustifyCenter)
                  x = position + (gapEnd - position - extent.x) / 2;
               placement->position = Point2I(x, mY);
               // Linking the placement in front of the blocker that ends its gap keeps the list
               // ordered by x, which processEmitAtoms relies on.
               placement->nextBlocker = blocker;
               *link = placement;
               // A bitmap may reach below the last line of text, and the control must be high
               // enough for it.
               mContentHeight = std::max(mContentHeight, mY + extent.y);
               return;
            }
         }
         position = std::max(position, blocker->position.x + blocker->extent.x);
      }
      emitNewLine(textIndex);
   }
}
