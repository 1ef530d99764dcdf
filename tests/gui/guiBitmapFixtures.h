// Generated bitmaps for the GUI tests, drawn as rows of characters: '#' is the separator
// colour (magenta), and every other character a colour of its own, so a bitmap array or a
// frame reads at a glance. They can be written as PNG files for the texture manager to load.
#pragma once

#include <string>
#include <vector>

#include "core/fileStream.h"
#include "math/mColor.h"
#include "dgl/gBitmap.h"

namespace GuiFixtures
{
inline ColorI colorOf(char c)
{
   switch (c)
   {
   case '#': return ColorI(255, 0, 255);
   case 'r': return ColorI(255, 0, 0);
   case 'g': return ColorI(0, 255, 0);
   case 'b': return ColorI(0, 0, 255);
   case 'w': return ColorI(255, 255, 255);
   case 'y': return ColorI(255, 255, 0);
   case 'c': return ColorI(0, 255, 255);
   case 'k': return ColorI(0, 0, 0);
   default: return ColorI(U8(c * 7), U8(c * 13), U8(c * 29));
   }
}

// An RGBA bitmap of the rows, all of one length.
inline GBitmap* bitmapOf(const std::vector<std::string>& rows)
{
   GBitmap* bitmap = new GBitmap(U32(rows[0].size()), U32(rows.size()), false, RGBA);
   for (U32 y = 0; y < rows.size(); y++)
      for (U32 x = 0; x < rows[y].size(); x++)
      {
         const ColorI color = colorOf(rows[y][x]);
         U8* p = bitmap->getAddress(S32(x), S32(y));
         p[0] = color.red, p[1] = color.green, p[2] = color.blue, p[3] = 255;
      }
   return bitmap;
}

// A solid bitmap of one character's colour.
inline GBitmap* solidBitmap(U32 width, U32 height, char c)
{
   return bitmapOf(std::vector<std::string>(height, std::string(width, c)));
}

// A tree view's bitmap array: 13 cells of cellWidth x cellHeight pixels under a separator row,
// the leaf connectors (cells 1, 2) red, the expanded buttons (3 to 6) green, the collapsed ones
// (7 to 10) blue, the rest dark grey.
inline GBitmap* treeCells(S32 cellWidth, S32 cellHeight)
{
   const S32 cells = 13;
   std::vector<std::string> rows(cellHeight + 1, std::string(cells * (cellWidth + 1) - 1, '#'));
   for (S32 cell = 0; cell < cells; cell++)
   {
      const char colour = cell == 1 || cell == 2 ? 'r' : cell >= 3 && cell <= 6 ? 'g' : cell >= 7 && cell <= 10 ? 'b' : '\x05';
      for (S32 y = 1; y <= cellHeight; y++)
         rows[y].replace(cell * (cellWidth + 1), cellWidth, cellWidth, colour);
   }
   return bitmapOf(rows);
}

// Writes the bitmap as a PNG file at the path; the bitmap is deleted.
inline bool writePng(GBitmap* bitmap, const std::string& path)
{
   FileStream file;
   const bool written = file.open(path.c_str(), FileStream::Write) && bitmap->writePNG(file);
   delete bitmap;
   return written;
}
} // namespace GuiFixtures
