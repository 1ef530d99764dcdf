// A generated window skin: the 23 bitmap-array cells a window draws its frame from, each of
// one colour so that a picture of the window reads at a glance. Buttons are 16 x 16 (close red,
// maximize green, restore cyan, minimize teal, every pressed cell yellow), the title cells 20
// high (white ends; blue middle when selected, black when not), the side edges green and the
// bottom cells 4 high and yellow.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace GuiFixtures
{
struct SkinCell
{
   int width;
   int height;
   char colour;
};

// One band of cells side by side from x 0, each followed by a separator column, the shorter
// ones padded below with separator pixels; a separator row closes the band.
inline void appendBand(std::vector<std::string>& rows, const std::vector<SkinCell>& cells)
{
   int height = 0;
   for (const SkinCell& cell : cells)
      height = std::max(height, cell.height);
   for (int y = 0; y < height; y++)
   {
      std::string row;
      for (const SkinCell& cell : cells)
         row += std::string(size_t(cell.width), y < cell.height ? cell.colour : '#') + "#";
      rows.push_back(row);
   }
   rows.push_back(std::string(rows.back().size(), '#'));
}

// The rows of a skin whose first band holds the given number of button cells (up to 12; fewer
// makes a skin the window refuses).
inline std::vector<std::string> windowSkinRows(int buttonCells = 12)
{
   const char buttons[12] = {'r', 'y', 'k', 'g', 'y', 'k', 'c', 'y', 'k', 'o', 'y', 'k'};
   std::vector<SkinCell> first;
   for (int i = 0; i < buttonCells; i++)
      first.push_back({16, 16, buttons[i]});
   std::vector<std::string> rows;
   appendBand(rows, first);
   if (buttonCells < 12)
      return rows;
   appendBand(rows, {{4, 20, 'w'}, {4, 20, 'w'}, {8, 20, 'b'}, {4, 20, 'w'}, {4, 20, 'w'}, {8, 20, 'k'}});
   appendBand(rows, {{4, 8, 'g'}, {4, 8, 'g'}, {4, 4, 'y'}, {8, 4, 'y'}, {4, 4, 'y'}});
   // Every row as long as the widest band.
   size_t width = 0;
   for (const std::string& row : rows)
      width = std::max(width, row.size());
   for (std::string& row : rows)
      row.resize(width, '#');
   // The scanner takes the top-left pixel as the separator colour.
   rows.insert(rows.begin(), std::string(width, '#'));
   return rows;
}
} // namespace GuiFixtures
