// Text drawing: a pen walks the UTF-16 units, applies the colour codes and gathers glyph quads
// into the draw batch's vertices, handed over whenever the sheet texture changes or the buffer
// fills, so text of any length takes a bounded amount of memory.
#include "dgl/dglText.h"

#include <algorithm>

#include "dgl/dgl.h"
#include "dgl/dglBatch.h"
#include "dgl/gFont.h"
#include "dgl/textPieces.h"
#include "dgl/textureHandle.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "platform/textCodes.h"

namespace
{
// Glyph quads gathered before they go to the draw batch: 80 KB of corners at most.
constexpr U32 QuadsPerBatch = 1024;

using TextVertex = dglBatch::Vertex;

// Texel coordinates over one side of a sheet. Where the side is a power of two its inverse is
// exact and multiplying gives the quotient bit for bit, without a division per corner.
class SheetSide
{
public:
   void set(U32 texels)
   {
      mTexels = F32(texels);
      mInverse = 1.0f / mTexels;
      mExact = texels != 0 && (texels & (texels - 1)) == 0;
   }
   F32 coordinate(U32 texel) const { return mExact ? F32(texel) * mInverse : F32(texel) / mTexels; }

private:
   F32 mTexels = 1.0f;
   F32 mInverse = 1.0f;
   bool mExact = true;
};

// The colour code 16 saved and 17 restores.
ColorI gSavedTextColor(255, 255, 255, 255);

class TextPen
{
public:
   // Gathers up to quadCapacity glyph quads at a time.
   TextPen(GFont& font, const Point2I& at, const ColorI* colorTable, U32 maxColorIndex, F32 angleDegrees,
           U32 quadCapacity);
   // Hands what is pending to the draw batch.
   ~TextPen();
   TextPen(const TextPen&) = delete;
   TextPen& operator=(const TextPen&) = delete;

   // Writes units up to n; false when a 0 unit ended the text.
   bool write(const UTF16* text, U32 n);
   U32 getAdvance() const { return U32(mPen); }

private:
   // Applies a control code; false when the unit is no control code.
   bool applyCode(UTF16 code);
   void setColor(const ColorI& color);
   void writeGlyph(const GFont::Glyph& glyph);
   // Starts a new batch when the sheet's texture differs from the batch's.
   void useSheet(U16 sheet);
   void addQuad(const GFont::Glyph& glyph);
   void placeCorner(TextVertex& vertex, F32 x, F32 y, F32 u, F32 v) const;
   void turn(F32& x, F32& y) const;
   void flush();

   GFont& mFont;
   const F32 mAtX;
   const F32 mAtY;
   const ColorI* mColorTable;
   const U32 mMaxColorIndex;
   const bool mRotated;
   MatrixF mRotation;
   TextVertex* mVertices = nullptr;
   const U32 mQuadCapacity;
   U32 mQuadCount = 0;
   TextureHandle mBatchTexture;
   SheetSide mSheetWidth;
   SheetSide mSheetHeight;
   S32 mBatchSheet = -1;
   ColorI mColor;
   S32 mPen = 0;
};

TextPen::TextPen(GFont& font, const Point2I& at, const ColorI* colorTable, U32 maxColorIndex, F32 angleDegrees,
                 U32 quadCapacity)
   : mFont(font), mAtX(F32(at.x)), mAtY(F32(at.y)), mColorTable(colorTable), mMaxColorIndex(maxColorIndex),
     mRotated(angleDegrees != 0.0f), mRotation(Point3F(0.0f, 0.0f, mDegToRad(angleDegrees))),
     mQuadCapacity(quadCapacity)
{
   dgl::getBitmapModulation(&mColor);
}

TextPen::~TextPen()
{
   flush();
}

bool TextPen::write(const UTF16* text, U32 n)
{
   for (U32 i = 0; i < n; i++)
   {
      const UTF16 code = text[i];
      if (code == 0)
         return false;
      // A unit past the control codes whose glyph the font already holds needs neither the code
      // checks nor the font's look-up that rasterises missing glyphs.
      const S32 known = code > TextCodes::RestoreColor ? mFont.getRemap(code) : -1;
      if (known != -1)
      {
         writeGlyph(mFont.getGlyphs()[U32(known)]);
         continue;
      }
      if (applyCode(code) || !mFont.isValidChar(code))
         continue;
      writeGlyph(mFont.getCharInfo(code));
   }
   return true;
}

bool TextPen::applyCode(UTF16 code)
{
   if (TextCodes::colorIndexOf(code) >= 0)
   {
      const U32 index = U32(TextCodes::colorIndexOf(code));
      if (mColorTable && index <= mMaxColorIndex)
         setColor(mColorTable[index]);
      return true;
   }
   switch (code)
   {
   case TextCodes::Tab:
      mPen += 3 * mFont.getCharInfo(' ').xAdvance;
      return true;
   case TextCodes::AnchorColor:
      setColor(dgl::getTextAnchorColor());
      return true;
   case TextCodes::SaveColor:
      dgl::getBitmapModulation(&gSavedTextColor);
      return true;
   case TextCodes::RestoreColor:
      setColor(gSavedTextColor);
      return true;
   default:
      return false;
   }
}

void TextPen::setColor(const ColorI& color)
{
   mColor = color;
   dgl::setModulationColor(color);
}

void TextPen::writeGlyph(const GFont::Glyph& glyph)
{
   if (!glyph.hasSheet())
   {
      mPen += glyph.xAdvance + glyph.xOrigin;
      return;
   }
   useSheet(glyph.sheetIndex);
   if (glyph.width > 0 && glyph.height > 0 && !mBatchTexture.isNull())
      addQuad(glyph);
   mPen += glyph.xAdvance;
}

void TextPen::useSheet(U16 sheet)
{
   if (S32(sheet) == mBatchSheet)
      return;
   mBatchSheet = sheet;
   TextureHandle texture = mFont.getTextureHandle(sheet);
   if (texture.getEntry() == mBatchTexture.getEntry())
      return;
   flush();
   mBatchTexture = texture;
   if (const TextureEntry* entry = mBatchTexture.getEntry())
   {
      mSheetWidth.set(entry->texWidth);
      mSheetHeight.set(entry->texHeight);
   }
   dglBatch::DrawState state;
   state.texture = mBatchTexture.getGLName();
   mVertices = dglBatch::reserveQuads(state, mQuadCapacity);
}

void TextPen::addQuad(const GFont::Glyph& glyph)
{
   if (mQuadCount == mQuadCapacity)
      flush();
   const F32 left = F32(mPen + glyph.xOrigin);
   const F32 right = left + F32(glyph.width);
   const F32 top = F32(S32(mFont.getBaseline()) - glyph.yOrigin);
   const F32 bottom = top + F32(glyph.height);
   const F32 leftU = mSheetWidth.coordinate(glyph.x);
   const F32 rightU = mSheetWidth.coordinate(glyph.x + glyph.width);
   const F32 topV = mSheetHeight.coordinate(glyph.y);
   const F32 bottomV = mSheetHeight.coordinate(glyph.y + glyph.height);
   TextVertex* quad = mVertices + mQuadCount * 4;
   placeCorner(quad[0], left, bottom, leftU, bottomV);
   placeCorner(quad[1], right, bottom, rightU, bottomV);
   placeCorner(quad[2], right, top, rightU, topV);
   placeCorner(quad[3], left, top, leftU, topV);
   mQuadCount++;
}

// A corner relative to the point, turned about it by the angle, in window pixels. Kept small
// so that it is written in place for each corner; turning is the rare case.
inline void TextPen::placeCorner(TextVertex& vertex, F32 x, F32 y, F32 u, F32 v) const
{
   if (mRotated)
      turn(x, y);
   // Built whole and stored once, so the colour is not read again after each byte is written.
   vertex = TextVertex{x + mAtX, y + mAtY, u, v, {mColor.red, mColor.green, mColor.blue, mColor.alpha}};
}

void TextPen::turn(F32& x, F32& y) const
{
   Point3F turned(x, y, 0.0f);
   mRotation.mulPInPlace(turned);
   x = turned.x;
   y = turned.y;
}

void TextPen::flush()
{
   if (mQuadCount == 0)
      return;
   dglBatch::commitQuads(mQuadCount, dglBatch::QuadSplit::Quad);
   mQuadCount = 0;
}
} // namespace

namespace dgl
{
U32 drawText16(GFont* font, const Point2I& at, const UTF16* text, U32 n, const ColorI* colorTable,
               U32 maxColorIndex, F32 angleDegrees)
{
   if (n == 0 || !font || !text)
      return 0;
   PROFILE_SCOPE(DrawText);
   TextPen pen(*font, at, colorTable, maxColorIndex, angleDegrees, std::min(n, QuadsPerBatch));
   pen.write(text, n);
   return pen.getAdvance();
}

U32 drawTextN(GFont* font, const Point2I& at, const UTF8* text, U32 n, const ColorI* colorTable,
              U32 maxColorIndex, F32 angleDegrees)
{
   if (n == 0 || !font || !text)
      return 0;
   PROFILE_SCOPE(DrawText_UTF8);
   TextPen pen(*font, at, colorTable, maxColorIndex, angleDegrees, std::min(n, QuadsPerBatch));
   // The text is converted a piece at a time; n counts the UTF-16 units drawn across pieces.
   U32 remaining = n;
   TextPieces::forEachPiece(text, strLength(text), [&](const UTF16* units, U32 count, bool) {
      const U32 taken = std::min(count, remaining);
      remaining -= taken;
      return pen.write(units, taken) && remaining > 0;
   });
   return pen.getAdvance();
}

U32 drawText(GFont* font, const Point2I& at, const UTF8* text, const ColorI* colorTable, U32 maxColorIndex,
             F32 angleDegrees)
{
   return text ? drawTextN(font, at, text, strLength(text), colorTable, maxColorIndex, angleDegrees) : 0;
}
} // namespace dgl
