// Tests of the triangle bit-mask rasteriser: coverage of small triangles row by row, winding,
// strips, spans across words, clipping and refused input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "util/triRaster.h"

namespace
{
// Owns the arrays that a TriRasterInput merely points into.
struct Mesh
{
   std::vector<Point2I> points;
   std::vector<U16> indices;
   std::vector<TriRasterPrimitive> primitives;

   // The pointers stay valid only while the mesh lives and its vectors do not grow. Calling this
   // on a temporary works inside a single call expression, because the temporary lives until that
   // expression ends.
   TriRasterInput input() const
   {
      return {primitives.data(), S32(primitives.size()), S32(sizeof(TriRasterPrimitive)), indices.data(),
              U32(indices.size()), points.data(), U32(points.size())};
   }
};

// A mesh of one primitive over every index.
Mesh oneList(std::vector<Point2I> points, std::vector<U16> indices)
{
   Mesh mesh{std::move(points), std::move(indices), {}};
   // The count is read from the mesh, since the parameter has already been moved from and can no
   // longer be relied on for its size.
   mesh.primitives.push_back({0, S16(mesh.indices.size()), 0});
   return mesh;
}

class Mask
{
public:
   // One bit per pixel in rows of dim / 32 words, so a mask of 64 has 2 words per row and 128 in
   // all. The size has to be a multiple of 32 for the rows to come out whole.
   explicit Mask(S32 dim) : mDim(dim), mWords(size_t(dim) * dim / 32, 0) {}

   U32* bits() { return mWords.data(); }
   S32 dim() const { return mDim; }
   // Bit 0 of a word is its leftmost column. With dim 64, pixel (33, 0) is bit 1 of word 1.
   bool at(S32 x, S32 y) const { return (mWords[size_t(y) * (mDim / 32) + x / 32] >> (x & 31)) & 1; }
   U32 word(S32 index) const { return mWords[index]; }

   // Rows 0..rows-1, columns 0..columns-1 as '#' and '.' lines.
   std::string picture(S32 rows, S32 columns) const
   {
      std::string text;
      for (S32 y = 0; y < rows; y++)
      {
         for (S32 x = 0; x < columns; x++)
            text += at(x, y) ? '#' : '.';
         text += '\n';
      }
      return text;
   }
   // Counts over the whole mask, so it also catches stray pixels that lie outside the small
   // picture a test compares.
   U32 count() const
   {
      U32 total = 0;
      for (U32 word : mWords)
         total += __builtin_popcount(word);
      return total;
   }

private:
   S32 mDim;
   std::vector<U32> mWords;
};

class TriRaster : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      // The rasteriser reports refused input on the console, so the console has to run first.
      EngineStart::startConsole();
   }
};
} // namespace

TEST_F(TriRaster, RightTriangleFillsRowYFromZeroToY)
{
   Mask mask(32);
   rasterTrianglesToBits(oneList({{0, 0}, {4, 4}, {0, 4}}, {0, 1, 2}).input(), mask.dim(), mask.bits());
   EXPECT_EQ(mask.picture(6, 6), "#.....\n"
                                 "##....\n"
                                 "###...\n"
                                 "####..\n"
                                 "#####.\n"
                                 "......\n");
   // Row y holds y + 1 pixels because both edges and the last row are included: 1 + 2 + 3 + 4 + 5
   // = 15.
   EXPECT_EQ(mask.count(), 15u);
}

TEST_F(TriRaster, BackFacingTriangleIsSkippedAndLaterOnesStillDrawn)
{
   Mask mask(32);
   // (0,0), (0,4), (4,4) turns the wrong way; (10,0), (12,0), (10,2) the right way.
   Mesh mesh = oneList({{0, 0}, {4, 4}, {0, 4}, {10, 0}, {12, 0}, {10, 2}}, {0, 2, 1, 3, 4, 5});
   rasterTrianglesToBits(mesh.input(), mask.dim(), mask.bits());
   for (S32 y = 0; y < 6; y++)
      for (S32 x = 0; x < 6; x++)
         EXPECT_FALSE(mask.at(x, y)) << x << "," << y;
   EXPECT_TRUE(mask.at(10, 0));
   EXPECT_TRUE(mask.at(12, 0));
   EXPECT_TRUE(mask.at(10, 2));
}

TEST_F(TriRaster, CoverageOfSmallTriangles)
{
   struct Case
   {
      const char* name;
      std::vector<Point2I> points;
      const char* picture; // 6 x 6
   };
   // An edge that moves half a column per row changes column on every second row, counted from its
   // top end. In "flat top", rows 0 and 1 both span columns 0 to 4, and rows 2 and 3 span 1 to 3.
   // The last two cases have no area but still draw, so zero area must not be treated as
   // back-facing.
   const Case cases[] = {
      {"flat top", {{0, 0}, {4, 0}, {2, 4}},
       "#####.\n#####.\n.###..\n.###..\n..#...\n......\n"},
      {"flat bottom, apex first", {{2, 0}, {4, 4}, {0, 4}},
       "..#...\n..#...\n.###..\n.###..\n#####.\n......\n"},
      {"apex rotated to the front", {{4, 4}, {0, 4}, {2, 0}},
       "..#...\n..#...\n.###..\n.###..\n#####.\n......\n"},
      {"long left edge, bend on the right", {{0, 0}, {4, 2}, {0, 4}},
       "#.....\n###...\n#####.\n###...\n#.....\n......\n"},
      {"bend on the left", {{4, 0}, {4, 4}, {0, 2}},
       "....#.\n..###.\n#####.\n..###.\n....#.\n......\n"},
      {"single point", {{3, 3}, {3, 3}, {3, 3}},
       "......\n......\n......\n...#..\n......\n......\n"},
      {"three points on one row", {{5, 1}, {1, 1}, {3, 1}},
       "......\n.#####\n......\n......\n......\n......\n"},
   };
   for (const Case& c : cases)
   {
      Mask mask(32);
      rasterTrianglesToBits(oneList(c.points, {0, 1, 2}).input(), mask.dim(), mask.bits());
      EXPECT_EQ(mask.picture(6, 6), c.picture) << c.name;
   }
}

TEST_F(TriRaster, SpanAcrossAWordBoundarySetsBothWords)
{
   Mask mask(64);
   // All three points lie on row 0, which makes a single span from column 30 to 33: bits 30 and 31
   // of word 0, then bits 0 and 1 of word 1. Word 2 already belongs to row 1 and must stay empty.
   rasterTrianglesToBits(oneList({{30, 0}, {33, 0}, {31, 0}}, {0, 1, 2}).input(), mask.dim(), mask.bits());
   EXPECT_EQ(mask.word(0), 0xC0000000u);
   EXPECT_EQ(mask.word(1), 0x00000003u);
   EXPECT_EQ(mask.word(2), 0u);
}

TEST_F(TriRaster, WideSpanFillsTheWordsBetween)
{
   Mask mask(128);
   // The span runs from column 5 to 100. Word 0 gets bits 5 to 31, words 1 and 2 are filled, and
   // word 3 gets bits 0 to 4, as 100 - 96 = 4. That makes 27 + 32 + 32 + 5 = 96 pixels.
   rasterTrianglesToBits(oneList({{5, 0}, {100, 0}, {50, 0}}, {0, 1, 2}).input(), mask.dim(), mask.bits());
   EXPECT_EQ(mask.word(0), 0xFFFFFFE0u);
   EXPECT_EQ(mask.word(1), 0xFFFFFFFFu);
   EXPECT_EQ(mask.word(2), 0xFFFFFFFFu);
   EXPECT_EQ(mask.word(3), 0x1Fu);
   EXPECT_EQ(mask.count(), 96u);
}

TEST_F(TriRaster, StripAlternatesWindingAndDropsRepeatedIndices)
{
   // (0,0) (4,0) (0,4) (4,4): the second triangle (4,0) (0,4) (4,4) turns the wrong way unless
   // its first two vertices are swapped, so the strip covers the whole square.
   const std::vector<Point2I> square = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
   Mask strip(32);
   rasterStripsToBits(oneList(square, {0, 1, 2, 3}).input(), strip.dim(), strip.bits());
   EXPECT_EQ(strip.picture(6, 6), "#####.\n#####.\n#####.\n#####.\n#####.\n......\n");

   // Read as independent triangles, the second one is back-facing and only the first draws.
   Mask list(32);
   rasterTrianglesToBits(oneList(square, {0, 1, 2, 1, 2, 3}).input(), list.dim(), list.bits());
   EXPECT_EQ(list.picture(6, 6), "#####.\n####..\n###...\n##....\n#.....\n......\n");

   // A repeated index drops the two triangles holding it twice; the first one still draws.
   Mask repeated(32);
   // The strip reads as (0,1,2), (1,2,2) and (2,2,3). A triangle without area would still draw its
   // line, and (2,2,3) would fill row 4 from column 0 to 4, so both must be dropped by their
   // indices.
   rasterStripsToBits(oneList(square, {0, 1, 2, 2, 3}).input(), repeated.dim(), repeated.bits());
   EXPECT_EQ(repeated.picture(6, 6), list.picture(6, 6));
}

TEST_F(TriRaster, OnlySetsBitsNeverClears)
{
   Mask mask(32);
   // Presets column 31 of row 0. The triangle adds column 0 with an OR, which gives 0x80000001.
   mask.bits()[0] = 0x80000000u;
   rasterTrianglesToBits(oneList({{0, 0}, {4, 4}, {0, 4}}, {0, 1, 2}).input(), mask.dim(), mask.bits());
   EXPECT_EQ(mask.word(0), 0x80000001u);
}

TEST_F(TriRaster, TrianglesReachingOutsideAreClippedToTheMask)
{
   Mask mask(32);
   // No corner lies inside the mask, so the spans have to come from the edges and then be cut to
   // the columns and rows of the mask.
   rasterTrianglesToBits(oneList({{-40, -40}, {100, 100}, {-40, 100}}, {0, 1, 2}).input(), mask.dim(), mask.bits());
   // Row y is covered from x = 0 to x = y (the diagonal through the mask).
   for (S32 y = 0; y < 32; y++)
      for (S32 x = 0; x < 32; x++)
         EXPECT_EQ(mask.at(x, y), x <= y) << x << "," << y;

   Mask huge(32);
   // Each coordinate fits an S32 but their difference does not: 2000000000 - (-2000000000) =
   // 4000000000, above the limit of 2147483647. The edge arithmetic must be wider than 32 bits to
   // give the same 528 pixels as before.
   rasterTrianglesToBits(oneList({{-2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}},
                                 {0, 1, 2})
                            .input(),
                         huge.dim(), huge.bits());
   EXPECT_EQ(huge.count(), 32u * 33u / 2u);

   Mask outside(32);
   rasterTrianglesToBits(oneList({{40, 40}, {60, 60}, {40, 60}}, {0, 1, 2}).input(), outside.dim(), outside.bits());
   EXPECT_EQ(outside.count(), 0u);
}

TEST_F(TriRaster, BadIndicesAndPrimitivesAreReportedAndSkipped)
{
   // There are three points, so indices 0 to 2 are valid and the 7 at the end is not.
   Mesh mesh{{{0, 0}, {4, 4}, {0, 4}}, {0, 1, 2, 0, 1, 7}, {}};
   mesh.primitives.push_back({0, 6, 0}); // second triangle names point 7
   // A primitive gives its first index and its index count: 4 + 5 = 9 is more than the 6 indices
   // there are. The next one starts below zero.
   mesh.primitives.push_back({4, 5, 0}); // reaches past the index list
   mesh.primitives.push_back({-1, 3, 0});
   Mask mask(32);
   startConsoleCapture();
   rasterTrianglesToBits(mesh.input(), mask.dim(), mask.bits());
   std::string output = takeConsoleCapture();
   // The 15 pixels are the first triangle of primitive 0, so a bad point costs just its own
   // triangle. A bad index range is reported for the whole primitive.
   EXPECT_EQ(mask.count(), 15u);
   EXPECT_NE(output.find("rasterTrianglesToBits - primitive 0 names a point that does not exist."), std::string::npos);
   EXPECT_NE(output.find("rasterTrianglesToBits - primitive 1 reaches outside the index list."), std::string::npos);
   EXPECT_NE(output.find("rasterTrianglesToBits - primitive 2 reaches outside the index list."), std::string::npos);
}

TEST_F(TriRaster, MaskSizeMustBeAMultipleOf32)
{
   std::vector<U32> words(4, 0);
   Mesh mesh = oneList({{0, 0}, {4, 4}, {0, 4}}, {0, 1, 2});
   // The size is checked before drawing. With 33 a row would not be a whole number of words, and
   // zero or a negative size has no rows at all.
   for (S32 dim : {0, -32, 33})
   {
      startConsoleCapture();
      rasterStripsToBits(mesh.input(), dim, words.data());
      std::string output = takeConsoleCapture();
      EXPECT_NE(output.find("is not a positive multiple of 32"), std::string::npos) << dim;
   }
   // A refused size must leave the buffer untouched.
   EXPECT_EQ(words, std::vector<U32>(4, 0));
}

TEST_F(TriRaster, StrideSkipsTrailingBytesOfEachRecord)
{
   struct Wide
   {
      TriRasterPrimitive primitive;
      U32 extra[2];
   };
   Mesh mesh = oneList({{0, 0}, {4, 4}, {0, 4}, {20, 0}, {24, 4}, {20, 4}}, {0, 1, 2, 3, 4, 5});
   // The trailing words are filled with ones, so a loop that ignored the stride would read them as
   // a primitive. The second record starts at index 3 and covers the second triangle.
   Wide records[2] = {{{0, 3, 0}, {0xFFFFFFFF, 0xFFFFFFFF}}, {{3, 3, 0}, {0xFFFFFFFF, 0xFFFFFFFF}}};
   TriRasterInput input = mesh.input();
   input.primitives = records;
   input.primitiveCount = 2;
   input.stride = sizeof(Wide);
   Mask mask(32);
   rasterTrianglesToBits(input, mask.dim(), mask.bits());
   // Two triangles of 15 pixels each; they lie 20 columns apart and do not overlap.
   EXPECT_EQ(mask.count(), 30u);
   EXPECT_TRUE(mask.at(24, 4));
}
