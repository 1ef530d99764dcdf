// Tests of the guillotine packer: on varied runs of cells it places every cell where a walk over
// the whole guillotine tree (the packer's former search, kept here as the reference) places it,
// and refuses the same cells.
#include "H2D/images/h2dGuillotinePacker.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// The reference: a guillotine tree whose every placement walks the leaves from the left until
// one holds the cell.
class TreeWalkPacker
{
public:
   void reset(U32 width, U32 height)
   {
      mNodes.clear();
      mNodes.push_back({0, 0, width, height, false, None, None});
   }

   bool insert(U32 width, U32 height, U32& x, U32& y)
   {
      std::vector<U32> stack{0};
      while (!stack.empty())
      {
         const U32 at = stack.back();
         stack.pop_back();
         const Node node = mNodes[at];
         if (node.first != None)
         {
            stack.push_back(node.second);
            stack.push_back(node.first);
            continue;
         }
         if (node.used || width > node.width || height > node.height)
            continue;
         if (width == node.width && height == node.height)
         {
            mNodes[at].used = true;
            x = node.x;
            y = node.y;
            return true;
         }
         const U32 first = U32(mNodes.size());
         if (node.height - height < node.width - width)
         {
            mNodes.push_back({node.x, node.y, width, node.height, false, None, None});
            mNodes.push_back({node.x + width, node.y, node.width - width, node.height, false, None, None});
         }
         else
         {
            mNodes.push_back({node.x, node.y, node.width, height, false, None, None});
            mNodes.push_back({node.x, node.y + height, node.width, node.height - height, false, None, None});
         }
         mNodes[at].first = first;
         mNodes[at].second = first + 1;
         stack.push_back(first);
      }
      return false;
   }

private:
   static constexpr U32 None = ~0u;
   struct Node
   {
      U32 x, y, width, height;
      bool used;
      U32 first, second;
   };
   std::vector<Node> mNodes;
};

struct Cell
{
   U32 width, height;
};

struct PackCase
{
   const char* name;
   U32 pageWidth, pageHeight;
   std::vector<Cell> cells;
};

// Cells of random widths up to maxWidth and heights rising from 1 to maxHeight, each height
// repeated a random number of times, as the page packer asks for them (lowest first).
std::vector<Cell> risingCells(U32 seed, U32 count, U32 maxWidth, U32 maxHeight)
{
   std::mt19937 random(seed);
   std::vector<Cell> cells;
   U32 height = 1;
   while (cells.size() < count)
   {
      const U32 repeats = 1 + random() % 6;
      for (U32 i = 0; i < repeats && cells.size() < count; i++)
         cells.push_back({1 + U32(random() % maxWidth), height});
      height = std::min(maxHeight, height + U32(random() % 3));
   }
   return cells;
}

std::vector<PackCase> packCases()
{
   std::vector<PackCase> cases = {
      {"one cell the page's size", 64, 32, {{64, 32}}},
      {"a cell wider than the page", 64, 64, {{65, 1}, {64, 64}}},
      {"a cell higher than the page", 64, 64, {{3, 10}, {1, 65}}},
      {"cells filling the page exactly, then one too many", 4, 4, std::vector<Cell>(17, Cell{1, 1})},
      {"a tall page", 8, 1024, risingCells(1, 300, 8, 6)},
      {"a wide page", 1024, 8, risingCells(2, 300, 40, 8)},
   };
   for (U32 seed = 10; seed < 40; seed++)
   {
      const U32 side = 16u << (seed % 5);
      cases.push_back(
         {"random cells", side, side >> (seed % 2), risingCells(seed, 40 + seed * 13, side / 3 + 1, side / 4 + 1)});
   }
   return cases;
}

TEST(GuillotinePacker, PlacesEveryCellWhereTheTreeWalkPlacesIt)
{
   for (const PackCase& c : packCases())
   {
      SCOPED_TRACE(testing::Message() << c.name << " on " << c.pageWidth << " x " << c.pageHeight);
      h2dGuillotinePacker packer;
      TreeWalkPacker reference;
      // Twice, so that a reset page starts afresh.
      for (int round = 0; round < 2; round++)
      {
         packer.reset(c.pageWidth, c.pageHeight);
         reference.reset(c.pageWidth, c.pageHeight);
         U32 placed = 0;
         for (U32 i = 0; i < c.cells.size(); i++)
         {
            U32 x = ~0u, y = ~0u, expectedX = ~0u, expectedY = ~0u;
            const bool fits = packer.insert(c.cells[i].width, c.cells[i].height, x, y);
            const bool expectedFits = reference.insert(c.cells[i].width, c.cells[i].height, expectedX, expectedY);
            ASSERT_EQ(fits, expectedFits) << "cell " << i;
            if (!fits)
               continue;
            placed++;
            ASSERT_EQ(x, expectedX) << "cell " << i;
            ASSERT_EQ(y, expectedY) << "cell " << i;
         }
         EXPECT_GT(placed, 0u);
      }
   }
}

// A page of 1 x 1 cells fills completely, each cell at its own texel, and takes no more.
TEST(GuillotinePacker, OneTexelCellsFillTheirPage)
{
   h2dGuillotinePacker packer;
   packer.reset(64, 32);
   std::vector<bool> taken(64 * 32, false);
   for (U32 i = 0; i < 64 * 32; i++)
   {
      U32 x = 0, y = 0;
      ASSERT_TRUE(packer.insert(1, 1, x, y)) << "cell " << i;
      ASSERT_LT(x, 64u);
      ASSERT_LT(y, 32u);
      EXPECT_FALSE(taken[y * 64 + x]) << "texel " << x << ", " << y << " twice";
      taken[y * 64 + x] = true;
   }
   U32 x = 0, y = 0;
   EXPECT_FALSE(packer.insert(1, 1, x, y));
}
} // namespace
