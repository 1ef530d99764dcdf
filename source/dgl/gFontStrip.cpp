// GFont's strip images: every glyph side by side in one picture that an artist can paint over,
// and the painted picture cut back into glyph cells and packed onto fresh sheets.
#include <algorithm>
#include <memory>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "dgl/bitmapResources.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"

namespace
{
bool isInStrip(const GFont::Glyph& glyph)
{
   return glyph.hasSheet() && glyph.width > 0 && glyph.height > 0;
}

// The highest row any glyph reaches above the baseline's row 0 (0 when none reaches above it).
// Glyphs are placed that far down in the strip, so that tall glyphs keep their tops.
S64 stripTop(const Vector<GFont::Glyph>& glyphs, U32 baseline)
{
   S64 top = 0;
   for (const GFont::Glyph& glyph : glyphs)
      top = std::min(top, S64(baseline) - glyph.yOrigin);
   return top;
}

// One glyph's cell cut from a strip, waiting for its place on a sheet.
struct Cell
{
   U32 glyph;
   std::unique_ptr<GBitmap> bitmap;
};
} // namespace

bool GFont::exportStrip(const char* fileName, U32 padding, U32 kerning)
{
   if (mSheets.empty())
      return false;
   S64 width = 0;
   S64 bottom = 0;
   for (const Glyph& glyph : mGlyphs)
   {
      width += S64(glyph.width) + 2 * S64(padding) + kerning;
      bottom = std::max(bottom, S64(glyph.height) + mBaseline - glyph.yOrigin);
   }
   const S64 top = stripTop(mGlyphs, mBaseline);
   const S64 height = bottom + 2 * S64(padding) - top;
   GBitmap strip;
   if (width <= 0 || height <= 0 || width > S64(U32_MAX) || height > S64(U32_MAX) ||
       !strip.allocateBitmap(U32(width), U32(height), false, mSheets[0].getBitmap()->getFormat()))
   {
      Con::errorf("GFont::exportStrip - a strip of %lld x %lld pixels cannot be made.", (long long)width,
                  (long long)height);
      return false;
   }

   S64 pen = S64(padding) + kerning;
   for (const Glyph& glyph : mGlyphs)
   {
      if (!isInStrip(glyph))
         continue;
      const S64 toY = S64(mBaseline) + padding - glyph.yOrigin - top;
      if (pen <= S32_MAX && toY <= S32_MAX)
         strip.copyRect(mSheets[glyph.sheetIndex].getBitmap(), S32(glyph.x), S32(glyph.y), S32(glyph.width),
                        S32(glyph.height), S32(pen), S32(toY));
      pen += 2 * S64(padding) + glyph.width + kerning;
   }

   FileStream stream;
   if (!gResourceManager->openFileForWrite(stream, fileName))
   {
      Con::errorf("GFont::exportStrip - failed to open '%s' for writing.", fileName);
      return false;
   }
   const bool written = strip.writePNG(stream);
   stream.close();
   return written;
}

bool GFont::importStrip(const char* fileName, U32 padding, U32 kerning)
{
   // The strip is loaded before the font is touched, so a missing one leaves the font whole.
   ResourceHandle loaded = loadBitmapUpPath(fileName);
   const GBitmap* strip = static_cast<const GBitmap*>(loaded.getInstance());
   if (!strip)
   {
      Con::errorf("GFont::importStrip - could not load file '%s'!", fileName);
      return false;
   }
   const S64 top = stripTop(mGlyphs, mBaseline);
   releaseSheets();
   mCurrentX = 0;
   mCurrentY = 0;
   mCurrentSheet = 0;

   // Cut a cell per glyph; a cell is never larger than a sheet.
   std::vector<Cell> cells;
   S64 pen = 0;
   for (U32 i = 0; i < mGlyphs.size(); i++)
   {
      Glyph& glyph = mGlyphs[i];
      if (!isInStrip(glyph))
         continue;
      const U32 cellWidth = U32(std::min<U64>(U64(glyph.width) + 2 * U64(padding) + kerning, SheetSize));
      const U32 cellHeight = U32(std::min<U64>(U64(glyph.height) + 2 * U64(padding), SheetSize));
      std::unique_ptr<GBitmap> cell(new GBitmap(cellWidth, cellHeight, false, strip->getFormat()));
      const S64 fromY = S64(mBaseline) - glyph.yOrigin - top;
      if (pen <= S32_MAX && fromY <= S32_MAX)
         cell->copyRect(strip, S32(pen), S32(fromY), S32(cellWidth), S32(cellHeight), 0, 0);
      glyph.width = cellWidth;
      glyph.height = cellHeight;
      glyph.xAdvance += S32(kerning);
      pen += cellWidth;
      cells.push_back({i, std::move(cell)});
   }

   // Tallest first, in rows: a row is as tall as its first cell.
   std::stable_sort(cells.begin(), cells.end(),
                    [](const Cell& a, const Cell& b) { return a.bitmap->getHeight() > b.bitmap->getHeight(); });
   U32 rowHeight = 0;
   for (const Cell& cell : cells)
   {
      const U32 cellWidth = cell.bitmap->getWidth();
      const U32 cellHeight = cell.bitmap->getHeight();
      if (mCurrentX + cellWidth > SheetSize)
      {
         mCurrentX = 0;
         mCurrentY += S32(rowHeight);
         rowHeight = 0;
      }
      if (mCurrentY + cellHeight > SheetSize)
      {
         mCurrentSheet++;
         mCurrentX = 0;
         mCurrentY = 0;
         rowHeight = 0;
      }
      Glyph& glyph = mGlyphs[cell.glyph];
      glyph.sheetIndex = U16(mCurrentSheet);
      glyph.x = U32(mCurrentX);
      glyph.y = U32(mCurrentY);
      glyph.placeQuad(mBaseline);
      mCurrentX += S32(cellWidth);
      rowHeight = std::max(rowHeight, cellHeight);
   }

   for (S32 sheet = 0; sheet <= mCurrentSheet; sheet++)
      appendSheet(new GBitmap(SheetSize, SheetSize, false, strip->getFormat()), "newfont", false);
   for (const Cell& cell : cells)
   {
      const Glyph& glyph = mGlyphs[cell.glyph];
      mSheets[glyph.sheetIndex].getBitmap()->copyRect(cell.bitmap.get(), 0, 0, S32(glyph.width), S32(glyph.height),
                                                S32(glyph.x), S32(glyph.y));
   }
   for (TextureHandle& sheet : mSheets)
      sheet.refresh();
   return true;
}
