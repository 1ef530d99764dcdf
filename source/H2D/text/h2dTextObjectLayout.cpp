// The text object's layout: a box in local space (origin at the object's centre, y down) for
// every character and for the end of the text, lines broken at newlines and, when wrapping, at
// spaces or inside a first word too wide for the object, then aligned; the auto-size that fits
// the object to the text; and the count of the lines laid out. Everything is measured with the
// layout font (the first font size) scaled so that a font line is one line high.
#include "H2D/text/h2dTextObject.h"

#include "math/mMathFn.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr UTF16 Space = ' ';
constexpr UTF16 Tab = '\t';
constexpr UTF16 Newline = '\n';
// A tab is as wide as this many spaces.
constexpr F32 TabSpaces = 3.0f;

bool isWhitespace(UTF16 c)
{
   return c == 0 || c == Tab || c == Newline || c == Space;
}
} // namespace

h2dTextObject::GlyphScale h2dTextObject::glyphScale(const GFont& font) const
{
   const F32 lineHeight = mLineHeight > 0.0f ? mLineHeight : getPhysics().getSize().y / F32(newlineCount() + 1);
   const F32 scaleY = font.getHeight() ? lineHeight / F32(font.getHeight()) : 0.0f;
   return GlyphScale{mAspectRatio * scaleY, scaleY};
}

U32 h2dTextObject::newlineCount() const
{
   const UTF16* text = mText.getPtr();
   return U32(std::count(text, text + mText.length(), Newline));
}

h2dTextObject::CharacterBox h2dTextObject::getCharacterBox(U32 index)
{
   if (mLayoutDirty)
      layoutText();
   const CharacterBox& box = mCharacterBoxes[std::min<U32>(index, mText.length())];
   const h2dVector& position = getPhysics().getRenderTickPosition();
   return CharacterBox{box.x + position.x, box.y + position.y, box.w, box.h};
}

U32 h2dTextObject::measureNextWord(GFont& font, U32 spaceIndex)
{
   const UTF16* rest = mText.getPtr() + spaceIndex + 1;
   if (rest[0] == Newline)
      return 0;
   U32 wordEnd = 0;
   while (!isWhitespace(rest[wordEnd]))
      wordEnd++;
   // The whole word, so that a word that fits the line never reaches past it. A space followed
   // by another whitespace character measures the whole rest of the text.
   const U32 count = wordEnd == 0 ? std::numeric_limits<U32>::max() : wordEnd;
   return font.getStrNWidth16(rest, count);
}

void h2dTextObject::layoutText()
{
   const U32 length = mText.length();
   mCharacterBoxes.resize(length + 2, CharacterBox{0.0f, 0.0f, 0.0f, 0.0f});
   const h2dVector& half = getPhysics().getHalfSize();
   GFont* font = getLayoutFont();
   if (!font)
   {
      // Nothing to measure with: every box sits at the top-left corner.
      std::fill(mCharacterBoxes.begin(), mCharacterBoxes.end(), CharacterBox{-half.x, -half.y, 0.0f, mLineHeight});
      mLayoutDirty = false;
      return;
   }
   const GlyphScale scale = glyphScale(*font);
   const F32 spaceAdvance = F32(font->getCharInfo(Space).xAdvance);
   const F32 lineStep = mLineSpacing * scale.y + mLineHeight;
   const UTF16* text = mText.getPtr();

   F32 x = -half.x, y = -half.y;
   U32 lineStart = 0;
   bool firstWordOnLine = true;
   const auto breakLine = [&](U32 end) {
      alignLine(lineStart, end);
      lineStart = end + 1;
      firstWordOnLine = true;
      y += lineStep;
      x = -half.x;
   };

   for (U32 i = 0; i < length; i++)
   {
      const UTF16 c = text[i];
      const F32 glyphAdvance = F32(font->getCharInfo(c).xAdvance);
      const F32 advance = glyphAdvance * scale.x;
      const F32 step = (mCharacterSpacing + glyphAdvance) * scale.x;
      CharacterBox& box = mCharacterBoxes[i];
      box = CharacterBox{x, y, 0.0f, mLineHeight};
      if (isWhitespace(c))
         firstWordOnLine = false;

      if (c == Tab)
      {
         box.w = TabSpaces * spaceAdvance * scale.x;
         x += box.w;
         continue;
      }
      if (c == Newline)
      {
         breakLine(i);
         continue;
      }
      box.w = advance;
      if (mWordWrap && c == Space)
      {
         const F32 nextWord = F32(measureNextWord(*font, i));
         if (x + (nextWord + spaceAdvance) * scale.x > half.x)
            breakLine(i);
         else
            x += step;
      }
      else if (mWordWrap && firstWordOnLine && i + 1 < length && !isWhitespace(text[i + 1]))
      {
         // A first word wider than the line breaks after the last character that fits.
         const F32 nextAdvance = F32(font->getCharInfo(text[i + 1]).xAdvance) * scale.x;
         if (x + advance + nextAdvance > half.x)
            breakLine(i);
         else
            x += step;
      }
      else
         x += step;
   }
   mCharacterBoxes[length] = CharacterBox{x, y, 0.0f, mLineHeight};
   alignLine(lineStart, length);
   mLayoutDirty = false;
}

void h2dTextObject::alignLine(U32 start, U32 end)
{
   const F32 halfWidth = getPhysics().getHalfSize().x;
   const F32 width = getPhysics().getSize().x;
   const F32 left = mCharacterBoxes[start].x;
   // An empty line (a newline right after another) reaches no further than it starts.
   const F32 right = end > start ? mCharacterBoxes[end - 1].x + mCharacterBoxes[end - 1].w : left;
   const F32 lineWidth = right - left;

   if (mTextAlign == Justify)
   {
      const UTF16* text = mText.getPtr();
      // The last line and lines ended by a newline stay as they are.
      if (end >= mText.length() || text[end] == Newline || width - lineWidth < 0.0f || end < start + 2)
         return;
      const F32 extra = width - lineWidth;
      const U32 spaces = U32(std::count(text + start, text + end, Space));
      if (spaces == 0)
      {
         // No space to widen: the characters spread evenly.
         const F32 share = extra / F32(end - start - 1);
         for (U32 j = start + 1; j < end; j++)
            mCharacterBoxes[j].x += F32(j - start) * share;
         return;
      }
      // A space moves with the text before it; the text after it moves one share further.
      const F32 share = extra / F32(spaces);
      F32 moved = 0.0f;
      for (U32 j = start + 1; j < end; j++)
      {
         mCharacterBoxes[j].x += moved;
         if (text[j] == Space)
            moved += share;
      }
      return;
   }

   F32 shift = 0.0f;
   if (mTextAlign == Left)
      shift = -halfWidth - left;
   else if (mTextAlign == Center)
      shift = (width - lineWidth) * 0.5f - halfWidth - left;
   else if (mTextAlign == Right)
      shift = halfWidth - right;
   for (U32 j = start; j <= end; j++)
      mCharacterBoxes[j].x += shift;
}

U32 h2dTextObject::widestLinePixels(GFont& font)
{
   const UTF16* text = mText.getPtr();
   const U32 length = mText.length();
   const F32 spaceAdvance = F32(font.getCharInfo(Space).xAdvance);
   F32 widest = 0.0f, line = 0.0f;
   for (U32 i = 0; i < length; i++)
   {
      const UTF16 c = text[i];
      if (c == Newline)
      {
         line = 0.0f;
         continue;
      }
      const GFont::Glyph& glyph = font.getCharInfo(c);
      const bool lastOnLine = i + 1 == length || text[i + 1] == Newline;
      if (c == Tab)
         line += TabSpaces * spaceAdvance;
      else if (lastOnLine)
         line += F32(glyph.width) + 2.0f;
      else
         line += F32(glyph.xAdvance);
      widest = mMaxF(widest, line);
   }
   return U32(widest);
}

void h2dTextObject::fitToText()
{
   GFont* font = getLayoutFont();
   if (!font || mWordWrap)
      return;
   const h2dVector before = getPhysics().getSize();
   const GlyphScale scale = glyphScale(*font);
   const h2dVector size(F32(widestLinePixels(*font)) * scale.x,
                        F32(newlineCount() + 1) * (mLineSpacing + mLineHeight));
   const h2dVector grow = (size - before) * 0.5f;

   h2dVector position = getPhysics().getPosition();
   position.y += grow.y;
   if (mTextAlign == Left || mTextAlign == Justify)
      position.x += grow.x;
   else if (mTextAlign == Right)
      position.x -= grow.x;
   h2dSceneObject::setSize(size);
   setPosition(position);
   updateSpatialConfig(true);
   mAutoSize = true;
   mLayoutDirty = true;
}

U32 h2dTextObject::countVisualLines()
{
   if (mLayoutDirty)
      layoutText();
   U32 lines = 1;
   F32 lineY = mCharacterBoxes[0].y;
   for (U32 i = 1; i < mText.length(); i++)
      if (mFabsF(mCharacterBoxes[i].y - lineY) >= 0.0001f)
      {
         lines++;
         lineY = mCharacterBoxes[i].y;
      }
   return lines;
}
