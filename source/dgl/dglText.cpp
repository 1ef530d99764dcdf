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
   // A unit whose glyph the font does not hold yet or a control code: the glyph to draw, made
   // now when the font can, or null when there is none (the code is applied).
   const GFont::Glyph* otherUnit(UTF16 code);
   // Applies a control code; false when the unit is no control code.
   bool applyCode(UTF16 code);
   void setColor(const ColorI& color);
   void writeGlyph(const GFont::Glyph& glyph);
   // Starts a new batch when the sheet's texture differs from the batch's.
   void useSheet(U16 sheet);
   void addQuad(const GFont::Glyph& glyph);
   void placeCorner(TextVertex& vertex, F32 x, F32 y, F32 u, F32 v) const;
   void placeUpright(TextVertex* quad, const GFont::Glyph& glyph, F32 penX) const;
   void turn(F32& x, F32& y) const;
   void flush();

   GFont& mFont;
   const F32 mAtX;
   const F32 mAtY;
   const ColorI* mColorTable;
   const U32 mMaxColorIndex;
   const bool mRotated;
   // Set only for turned text.
   MatrixF mRotation;
   TextVertex* mVertices = nullptr;
   const U32 mQuadCapacity;
   U32 mQuadCount = 0;
   TextureHandle mBatchTexture;
   S32 mBatchSheet = -1;
   ColorI mColor;
   S32 mPen = 0;
};

TextPen::TextPen(GFont& font, const Point2I& at, const ColorI* colorTable, U32 maxColorIndex, F32 angleDegrees,
                 U32 quadCapacity)
   : mFont(font), mAtX(F32(at.x)), mAtY(F32(at.y)), mColorTable(colorTable), mMaxColorIndex(maxColorIndex),
     mRotated(angleDegrees != 0.0f), mQuadCapacity(quadCapacity)
{
   // Most text is upright: its pen needs no turn worked out.
   if (mRotated)
      mRotation.set(Point3F(0.0f, 0.0f, mDegToRad(angleDegrees)));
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
      const GFont::Glyph* glyph = known != -1 ? &mFont.getGlyphs()[U32(known)] : otherUnit(code);
      if (glyph)
         writeGlyph(*glyph);
   }
   return true;
}

const GFont::Glyph* TextPen::otherUnit(UTF16 code)
{
   if (applyCode(code) || !mFont.isValidChar(code))
      return nullptr;
   return &mFont.getCharInfo(code);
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

inline void TextPen::writeGlyph(const GFont::Glyph& glyph)
{
   if (!glyph.hasSheet())
   {
      mPen += glyph.xAdvance + glyph.xOrigin;
      return;
   }
   useSheet(glyph.sheetIndex);
   if (glyph.hasPixels() && !mBatchTexture.isNull())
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
   dglBatch::DrawState state;
   state.texture = mBatchTexture.getGLName();
   mVertices = dglBatch::reserveQuads(state, mQuadCapacity);
}

// The glyph's quad at the pen, its corners bottom-left, bottom-right, top-right, top-left. The
// sides are whole pixels, so adding the pen and the point to them in any order gives the same
// corners.
void TextPen::addQuad(const GFont::Glyph& glyph)
{
   if (mQuadCount == mQuadCapacity)
      flush();
   TextVertex* quad = mVertices + mQuadCount * 4;
   mQuadCount++;
   const F32 pen = F32(mPen);
   if (!mRotated)
   {
      placeUpright(quad, glyph, pen);
      return;
   }
   const F32 left = pen + glyph.left, right = pen + glyph.right;
   placeCorner(quad[0], left, glyph.bottom, glyph.leftU, glyph.bottomV);
   placeCorner(quad[1], right, glyph.bottom, glyph.rightU, glyph.bottomV);
   placeCorner(quad[2], right, glyph.top, glyph.rightU, glyph.topV);
   placeCorner(quad[3], left, glyph.top, glyph.leftU, glyph.topV);
}

// The unturned quad: a look-up of the glyph's sides and stores.
inline void TextPen::placeUpright(TextVertex* quad, const GFont::Glyph& glyph, F32 penX) const
{
   const F32 left = penX + mAtX + glyph.left, right = penX + mAtX + glyph.right;
   const F32 top = mAtY + glyph.top, bottom = mAtY + glyph.bottom;
   const U8 r = mColor.red, g = mColor.green, b = mColor.blue, a = mColor.alpha;
   quad[0] = TextVertex{left, bottom, glyph.leftU, glyph.bottomV, {r, g, b, a}};
   quad[1] = TextVertex{right, bottom, glyph.rightU, glyph.bottomV, {r, g, b, a}};
   quad[2] = TextVertex{right, top, glyph.rightU, glyph.topV, {r, g, b, a}};
   quad[3] = TextVertex{left, top, glyph.leftU, glyph.topV, {r, g, b, a}};
}

// A corner relative to the point, turned about it by the angle, in window pixels.
void TextPen::placeCorner(TextVertex& vertex, F32 x, F32 y, F32 u, F32 v) const
{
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
