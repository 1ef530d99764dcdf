// Tests of the script-argument readers and of the point and box geometry shared by the 2D engine.
#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Feeds fixed texts to the argument readers and fixed points to the geometry helpers, then
// compares the answers with values worked out by hand. The tests share no fixture and no state, so
// they can run in any order. Readers are checked on refused input as well as good input, because a
// caller learns of a refusal from a zero count, a false answer or zeroed output.
TEST(H2DArguments, ElementsAreCountedAndPickedAcrossRunsOfSeparators)
{
   EXPECT_EQ(h2dStringElementCount(""), 0u);
   EXPECT_EQ(h2dStringElementCount(" \t\n"), 0u);
   EXPECT_EQ(h2dStringElementCount("\ta  b\nc "), 3u);
   EXPECT_EQ(std::string(h2dStringElement("\ta b", 1)), "b");
   // An index past the last element answers a single space, not an empty text, so a caller has to
   // compare with " " to see that nothing was there.
   EXPECT_EQ(std::string(h2dStringElement("\ta b", 2)), " ");
   EXPECT_EQ(std::string(h2dStringElement("", 0)), " ");
   const std::string longElement(5000, 'x');
   EXPECT_EQ(std::string(h2dStringElement(longElement.c_str(), 0)).size(), 4095u);
}

TEST(H2DArguments, VectorsPointsAndRectanglesNeedEnoughElements)
{
   const h2dVector v = h2dParseVector("1 2.5 3", 1);
   EXPECT_FLOAT_EQ(v.x, 2.5f);
   EXPECT_FLOAT_EQ(v.y, 3.0f);
   // From element 2 just "3" is left, one number where two are needed, so the answer is the zero
   // vector and not (3, 0).
   EXPECT_TRUE(h2dParseVector("1 2.5 3", 2).isZero());
   F32 point[3];
   h2dParsePoint3F("4 5 6", 0, point);
   EXPECT_FLOAT_EQ(point[2], 6.0f);
   // The array still holds 4 5 6 here, so a zero afterwards shows that a text too short overwrites
   // the old point.
   h2dParsePoint3F("4 5", 0, point);
   EXPECT_FLOAT_EQ(point[0], 0.0f);
   // The nines mark untouched memory: the OR below is 0 only if the refused text cleared all four
   // numbers.
   S32 rect[4] = {9, 9, 9, 9};
   h2dParseRectI("1 2 3", 0, rect);
   EXPECT_EQ(rect[0] | rect[1] | rect[2] | rect[3], 0);
   h2dParseRectI("1 2 3 4", 0, rect);
   EXPECT_EQ(rect[3], 4);
}

TEST(H2DArguments, AVectorArgumentIsOneTextOfTwoNumbersOrTwoNumbers)
{
   struct Case
   {
      std::vector<const char*> args;
      // How many arguments were consumed; 0 means refused, and x and y are then not compared.
      U32 used;
      F32 x, y;
   };
   const Case cases[] = {
      {{"obj", "m", "10 20"}, 1, 10, 20},
      {{"obj", "m", "10", "20"}, 2, 10, 20},
      {{"obj", "m", "10"}, 0, 0, 0},
      {{"obj", "m", "1 2 3"}, 0, 0, 0},
      {{"obj", "m", "10", "20 30"}, 0, 0, 0},
      {{"obj", "m", "10", ""}, 0, 0, 0},
      {{"obj", "m"}, 0, 0, 0},
   };
   for (const Case& c : cases)
   {
      h2dVector v;
      // The 2 is the index of the first argument to read, which skips "obj" and "m".
      EXPECT_EQ(h2dVectorArgument(S32(c.args.size()), const_cast<const char**>(c.args.data()), 2, v), c.used)
         << c.args.size() << " arguments";
      if (c.used)
      {
         EXPECT_FLOAT_EQ(v.x, c.x);
         EXPECT_FLOAT_EQ(v.y, c.y);
      }
   }
}

TEST(H2DArguments, NumbersComeInEqualSharesPerArgument)
{
   struct Case
   {
      std::vector<const char*> args;
      U32 wanted;
      bool read;
   };
   // Four numbers may come as 1 x 4, 2 x 2 or 4 x 1. {"1", "2 3 4"} also holds four but in unequal
   // shares, and three arguments cannot share four evenly, so both are refused.
   const Case cases[] = {
      {{"1 2 3 4"}, 4, true},       {{"1 2", "3 4"}, 4, true}, {{"1", "2", "3", "4"}, 4, true},
      {{"1 2", "3"}, 4, false},     {{"1", "2 3 4"}, 4, false}, {{"1 2", "3", "4"}, 4, false},
      {{"1", "2", "3 4", ""}, 4, false}, {{}, 4, false},         {{"1 2"}, 2, true},
   };
   for (const Case& c : cases)
   {
      F32 numbers[4] = {};
      const bool read = h2dReadNumbers(S32(c.args.size()), const_cast<const char**>(c.args.data()), c.wanted, numbers);
      EXPECT_EQ(read, c.read) << c.args.size() << " arguments for " << c.wanted;
      for (U32 i = 0; read && i < c.wanted; i++)
         EXPECT_FLOAT_EQ(numbers[i], F32(i + 1)) << c.args.size() << " arguments";
   }
}

TEST(H2DGeometry, PointsTurnClockwiseOnScreenAroundTheirCentre)
{
   const h2dMatrix quarter(90.0f);
   // With y growing downwards, a quarter turn takes (0, -1), up, to (1, 0), right; adding the
   // position gives (11, 10).
   const h2dVector turned = h2dTransformPoint(quarter, h2dVector(0, -1), h2dVector(10, 10));
   EXPECT_NEAR(turned.x, 11.0f, 1e-5f);
   EXPECT_NEAR(turned.y, 10.0f, 1e-5f);
   // The caller passes the transposed matrix, which for a pure rotation is its inverse.
   const h2dVector back = h2dInverseTransformPoint(quarter.transpose(), turned, h2dVector(10, 10));
   EXPECT_NEAR(back.x, 0.0f, 1e-5f);
   EXPECT_NEAR(back.y, -1.0f, 1e-5f);
   // (6, 5) lies (1, 0) from the centre; half a turn makes that (-1, 0), hence (4, 5).
   const h2dVector around = h2dRotatePointAround(h2dMatrix(180.0f), h2dVector(6, 5), h2dVector(5, 5));
   EXPECT_NEAR(around.x, 4.0f, 1e-5f);
   EXPECT_NEAR(around.y, 5.0f, 1e-5f);
   const h2dVector corners[4] = {h2dVector(-1, -1), h2dVector(1, -1), h2dVector(1, 1), h2dVector(-1, 1)};
   h2dVector placed[4];
   h2dTransformRectPoints(h2dMatrix(), corners, h2dVector(3, 4), placed);
   EXPECT_FLOAT_EQ(placed[2].x, 4.0f);
   EXPECT_FLOAT_EQ(placed[2].y, 5.0f);
}

TEST(H2DGeometry, PointInBoxIncludesItsEdgesWithCornersInAnyOrder)
{
   EXPECT_TRUE(h2dPointInBox(h2dVector(0, 0), h2dVector(0, 0), h2dVector(2, 2)));
   EXPECT_TRUE(h2dPointInBox(h2dVector(1, 2), h2dVector(2, 2), h2dVector(0, 0)));
   EXPECT_FALSE(h2dPointInBox(h2dVector(2.01f, 1), h2dVector(0, 0), h2dVector(2, 2)));
}

TEST(H2DGeometry, SegmentsAgainstABoxByTheSlabTest)
{
   struct Case
   {
      h2dVector start, end;
      bool hit;
      F32 entry;
   };
   const h2dVector boxMin(0, 0), boxMax(10, 10);
   // Entry is the fraction of the segment covered on reaching the box, the later of the two axes'
   // entries. For the diagonal, x reaches 0 after 5 of 25 units (0.2) and y reaches 10 after 10 of
   // 25 (0.4), so the entry is 0.4.
   const Case cases[] = {
      {{-10, 5}, {10, 5}, true, 0.5f},   // enters from the left halfway
      {{20, 5}, {0, 5}, true, 0.5f},     // from the right, moving left
      {{5, 5}, {6, 6}, true, 0.0f},      // starts inside
      {{5, -10}, {5, -1}, false, 0.0f},  // stops short
      {{-5, 20}, {20, -5}, true, 0.4f},  // diagonal: enters on y after x
      {{-5, 11}, {20, 11}, false, 0.0f}, // passes below
      {{5, 5}, {5, 5}, true, 0.0f},      // a point inside moves on neither axis
   };
   for (const Case& c : cases)
   {
      // No entry in the table is negative, so a hit that left this value unwritten would fail
      // below.
      F32 entry = -1.0f;
      EXPECT_EQ(h2dLineRectIntersect(c.start, c.end, boxMin, boxMax, &entry), c.hit)
         << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
      if (c.hit)
      {
         EXPECT_NEAR(entry, c.entry, 1e-5f);
      }
   }
}
