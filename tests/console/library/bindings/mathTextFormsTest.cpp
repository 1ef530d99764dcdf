// Tests of the text forms behind the math console types.
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint4.h"
#include "math/mQuat.h"
#include "math/mRect.h"
#include "math/mathTextForms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Returns null on success, otherwise the usage message. The number of strings matters as well as
// their content: one string is read as a text holding all the numbers, several as one number each,
// and the two ways can parse differently.
const char* set(MathTextFormId id, void* value, std::vector<const char*> args)
{
   return gMathTextForms[id].setData(value, S32(args.size()), args.data());
}

std::string get(MathTextFormId id, const void* value)
{
   // The text is copied into the returned string before the local buffer goes away.
   char buffer[MathTextBufferSize];
   gMathTextForms[id].getData(value, buffer, sizeof buffer);
   return buffer;
}
} // namespace

TEST(MathTextForms, NamesAndSizes)
{
   // Both matrix forms work on a whole MatrixF of sixteen floats, hence 64 bytes, although each
   // reads and writes only part of it.
   const struct
   {
      MathTextFormId id;
      const char* typeName;
      const char* className;
      U32 size;
   } cases[] = {
      {MathTextPoint2I, "TypePoint2I", "Point2I", 8},
      {MathTextPoint2F, "TypePoint2F", "Point2F", 8},
      {MathTextPoint3F, "TypePoint3F", "Point3F", 12},
      {MathTextPoint4F, "TypePoint4F", "Point4F", 16},
      {MathTextRectI, "TypeRectI", "RectI", 16},
      {MathTextRectF, "TypeRectF", "RectF", 16},
      {MathTextMatrixPosition, "TypeMatrixPosition", "MatrixPosition", 64},
      {MathTextMatrixRotation, "TypeMatrixRotation", "MatrixRotation", 64},
      {MathTextBox3F, "TypeBox3F", "Box3F", 24},
   };
   for (const auto& c : cases)
   {
      EXPECT_STREQ(gMathTextForms[c.id].typeName, c.typeName);
      EXPECT_STREQ(gMathTextForms[c.id].className, c.className);
      EXPECT_EQ(gMathTextForms[c.id].elementSize, c.size);
   }
}

TEST(MathTextForms, Point2FWritesThreeDecimals)
{
   Point2F p;
   EXPECT_EQ(set(MathTextPoint2F, &p, {"1.23456 2"}), nullptr);
   // The stored value keeps its full precision. Only the written text is rounded, from 1.23456 to
   // 1.235, so text is not a lossless copy for this type.
   EXPECT_EQ(p, Point2F(1.23456f, 2.0f));
   EXPECT_EQ(get(MathTextPoint2F, &p), "1.235 2.000");

   EXPECT_EQ(set(MathTextPoint2F, &p, {"-0.5", "7.25"}), nullptr);
   EXPECT_EQ(get(MathTextPoint2F, &p), "-0.500 7.250");
}

TEST(MathTextForms, Point3FWritesShortestForm)
{
   Point3F p;
   EXPECT_EQ(set(MathTextPoint3F, &p, {"1.23456 2 3"}), nullptr);
   // Unlike Point2F, this form drops trailing zeros and isn't limited to three decimals.
   EXPECT_EQ(get(MathTextPoint3F, &p), "1.23456 2 3");
}

TEST(MathTextForms, MissingNumbersKeepTheirValues)
{
   Point2I i(3, 4);
   // The single text holds only x, so y stays 4.
   EXPECT_EQ(set(MathTextPoint2I, &i, {"5"}), nullptr);
   EXPECT_EQ(i, Point2I(5, 4));
   // Reading stops at the first word that isn't a number, so the 9 is never reached and both
   // values stay.
   EXPECT_EQ(set(MathTextPoint2I, &i, {"abc 9"}), nullptr);
   EXPECT_EQ(i, Point2I(5, 4));

   Point3F p(1, 2, 3);
   // The same stop after a good number: x becomes 7, while the 9 behind the word does not reach z.
   EXPECT_EQ(set(MathTextPoint3F, &p, {"7 x 9"}), nullptr);
   EXPECT_EQ(p, Point3F(7, 2, 3));
}

TEST(MathTextForms, SeparateIntegerArgumentsUseTheIntegerParser)
{
   Point2I p;
   // With one string per number, 7.9 is cut to 7.
   EXPECT_EQ(set(MathTextPoint2I, &p, {"7.9", "-3"}), nullptr);
   EXPECT_EQ(p, Point2I(7, -3));
   RectI r;
   // A word among separate arguments stores 0, whereas in a single text it would leave the old
   // number in place.
   EXPECT_EQ(set(MathTextRectI, &r, {"1", "2", "word", "4"}), nullptr);
   EXPECT_EQ(r, RectI(1, 2, 0, 4));
   // Numbers past the integer range saturate rather than wrap.
   EXPECT_EQ(set(MathTextPoint2I, &p, {"99999999999 -99999999999"}), nullptr);
   EXPECT_EQ(p, Point2I(S32_MAX, S32_MIN));
}

TEST(MathTextForms, WrongArgumentCountsGiveTheirMessageAndChangeNothing)
{
   Point2I p2i(1, 2);
   Point2F p2f(1, 2);
   Point3F p3f(1, 2, 3);
   Point4F p4f(1, 2, 3, 4);
   RectI ri(1, 2, 3, 4);
   RectF rf(1, 2, 3, 4);
   Box3F box(1, 2, 3, 4, 5, 6);
   const struct
   {
      MathTextFormId id;
      void* value;
      std::vector<const char*> args;
      const char* message;
   } cases[] = {
      {MathTextPoint2I, &p2i, {"1", "2", "3"}, "Point2I must be set as { x, y } or \"x y\""},
      {MathTextPoint2F, &p2f, {}, "Point2F must be set as { x, y } or \"x y\""},
      {MathTextPoint3F, &p3f, {"1", "2"}, "Point3F must be set as { x, y, z } or \"x y z\""},
      {MathTextPoint4F, &p4f, {"1", "2", "3"}, "Point4F must be set as { x, y, z, w } or \"x y z w\""},
      {MathTextRectI, &ri, {"1", "2"}, "RectI must be set as { x, y, w, h } or \"x y w h\""},
      {MathTextRectF, &rf, {"1", "2", "3", "4", "5"}, "RectF must be set as { x, y, w, h } or \"x y w h\""},
      {MathTextBox3F, &box, {"9", "9", "9", "9", "9", "9"}, "Box3F must be set as \"xMin yMin zMin xMax yMax zMax\""},
   };
   for (const auto& c : cases)
   {
      // The text before the call serves as the snapshot, which lets one loop cover types of
      // different layouts.
      const std::string before = get(c.id, c.value);
      EXPECT_STREQ(set(c.id, c.value, c.args), c.message);
      EXPECT_EQ(get(c.id, c.value), before);
   }
}

TEST(MathTextForms, VectorTypesRoundTripThroughText)
{
   Point2I p2i(-7, 123456);
   // Point2F and its rectangle write limited digits, so the values are chosen to survive: 0.125
   // needs exactly three decimals.
   Point2F p2f(0.125f, -3.5f);
   Point3F p3f(1.5f, -2.25f, 1e-3f);
   Point4F p4f(1, -2, 3.75f, 1e6f);
   RectI ri(-5, 6, 70, 80);
   RectF rf(0.5f, 1.5f, 100.25f, 3);
   Box3F box(-1, -2, -3, 4.5f, 5.5f, 6.5f);
   const struct
   {
      MathTextFormId id;
      const void* value;
   } cases[] = {
      {MathTextPoint2I, &p2i}, {MathTextPoint2F, &p2f}, {MathTextPoint3F, &p3f}, {MathTextPoint4F, &p4f},
      {MathTextRectI, &ri},    {MathTextRectF, &rf},    {MathTextBox3F, &box},
   };
   for (const auto& c : cases)
   {
      // Read the text back into zeroed storage of the same size: every number must come back.
      alignas(8) unsigned char fresh[64] = {};
      const std::string text = get(c.id, c.value);
      // Since a missing number keeps its old value, one lost from the text would show up as the
      // zero it started from.
      EXPECT_EQ(set(c.id, fresh, {text.c_str()}), nullptr);
      // The comparison is bit for bit over elementSize bytes, so the storage past the value isn't
      // looked at.
      EXPECT_EQ(std::memcmp(fresh, c.value, gMathTextForms[c.id].elementSize), 0) << text;
      EXPECT_EQ(get(c.id, fresh), text);
   }
}

TEST(MathTextForms, TextsAreCutToTheBuffer)
{
   const Box3F box(-1.5f, -2.5f, -3.5f, 4.5f, 5.5f, 6.5f);
   // Ten bytes hold nine characters and the terminator, and "-1.5 -2.5" is exactly nine long.
   char buffer[10];
   gMathTextForms[MathTextBox3F].getData(&box, buffer, sizeof buffer);
   EXPECT_STREQ(buffer, "-1.5 -2.5");
   // A buffer of one byte has room for the terminator alone, which must replace the 'x'.
   char one[1] = {'x'};
   gMathTextForms[MathTextBox3F].getData(&box, one, sizeof one);
   EXPECT_EQ(one[0], '\0');
}

TEST(MathTextForms, MatrixPositionSeparateArgumentsCutFractions)
{
   MatrixF m;
   // Separate arguments are read as integers even though the matrix stores floats, so 1.5 becomes
   // 1.
   EXPECT_EQ(set(MathTextMatrixPosition, &m, {"1.5", "2.5", "3.5"}), nullptr);
   EXPECT_EQ(m.getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(m.m[15], 1.0f);
   EXPECT_EQ(get(MathTextMatrixPosition, &m), "1 2 3");

   // Two arguments set x and y only, and z keeps the 3 from the call before.
   EXPECT_EQ(set(MathTextMatrixPosition, &m, {"9", "8"}), nullptr);
   EXPECT_EQ(m.getPosition(), Point3F(9, 8, 3));
}

TEST(MathTextForms, MatrixPositionSingleTextResetsFirst)
{
   MatrixF m;
   m.setPosition(Point3F(7, 7, 7));
   // An unusual value in m[15] makes the reset visible: a text of three numbers must bring it back
   // to 1.
   m.m[15] = 5;
   EXPECT_EQ(set(MathTextMatrixPosition, &m, {"1.5 2.5 3.5"}), nullptr);
   EXPECT_EQ(m.getPosition(), Point3F(1.5f, 2.5f, 3.5f));
   EXPECT_EQ(m.m[15], 1.0f);
   EXPECT_EQ(get(MathTextMatrixPosition, &m), "1.5 2.5 3.5");

   // A fourth number goes to m[15] and then appears in the text. With 1 there, as above, the text
   // has only three numbers.
   EXPECT_EQ(set(MathTextMatrixPosition, &m, {"1 2 3 4"}), nullptr);
   EXPECT_EQ(get(MathTextMatrixPosition, &m), "1 2 3 4");
   // The reset clears what the text doesn't give: y and z become 0 and the earlier 4 is gone,
   // unlike separate arguments, which keep missing components.
   EXPECT_EQ(set(MathTextMatrixPosition, &m, {"6"}), nullptr);
   EXPECT_EQ(get(MathTextMatrixPosition, &m), "6 0 0");
}

TEST(MathTextForms, MatrixPositionArgumentCounts)
{
   MatrixF m(Point3F(0.5f, 0, 0), Point3F(1, 2, 3));
   const MatrixF before = m;
   // No arguments at all count as success and change nothing, where Point2F answers the same call
   // with its message.
   EXPECT_EQ(set(MathTextMatrixPosition, &m, {}), nullptr);
   EXPECT_EQ(m, before);
   EXPECT_STREQ(set(MathTextMatrixPosition, &m, {"1", "2", "3", "4", "5"}),
                "Matrix position must be set as { x, y, z, w } or \"x y z w\"");
   EXPECT_EQ(m, before);
}

TEST(MathTextForms, MatrixRotationRoundTrip)
{
   MatrixF m;
   m.setPosition(Point3F(4, 5, 6));
   EXPECT_EQ(set(MathTextMatrixRotation, &m, {"0 0 1 90"}), nullptr);
   // Only the rotation part changes.
   EXPECT_EQ(m.getPosition(), Point3F(4, 5, 6));
   EXPECT_EQ(m.m[12], 0.0f);
   EXPECT_EQ(m.m[15], 1.0f);
   // The angle is given in degrees and m[1] holds its sine here, so 90 gives 1. Taken as radians
   // it would give about 0.894.
   EXPECT_NEAR(m.m[1], 1.0f, 1e-6f);

   F32 x, y, z, angle;
   // The axis and angle are worked back out of the matrix with rounding errors, so the text is
   // parsed and compared within tolerances. The count of 4 ensures that every variable was filled.
   ASSERT_EQ(std::sscanf(get(MathTextMatrixRotation, &m).c_str(), "%g %g %g %g", &x, &y, &z, &angle), 4);
   EXPECT_NEAR(x, 0.0f, 1e-5f);
   EXPECT_NEAR(y, 0.0f, 1e-5f);
   EXPECT_NEAR(z, 1.0f, 1e-5f);
   EXPECT_NEAR(angle, 90.0f, 1e-3f);

   // Separate arguments and an axis that needs normalising on the way out.
   EXPECT_EQ(set(MathTextMatrixRotation, &m, {"0", "0.6", "0.8", "45"}), nullptr);
   ASSERT_EQ(std::sscanf(get(MathTextMatrixRotation, &m).c_str(), "%g %g %g %g", &x, &y, &z, &angle), 4);
   EXPECT_NEAR(x, 0.0f, 1e-5f);
   // The axis given has length 1, as 0.36 + 0.64 = 1, so its components can be compared directly
   // with those read back.
   EXPECT_NEAR(y, 0.6f, 1e-5f);
   EXPECT_NEAR(z, 0.8f, 1e-5f);
   EXPECT_NEAR(angle, 45.0f, 1e-3f);
}

TEST(MathTextForms, MatrixRotationBadCountGivesIdentity)
{
   MatrixF m(Point3F(0.3f, 0.2f, 0.1f), Point3F(4, 5, 6));
   // Unlike the other forms, a wrong count here does change the value: the message is returned,
   // the old rotation is replaced by the identity, and the position stays.
   EXPECT_STREQ(set(MathTextMatrixRotation, &m, {"0", "0", "1"}),
                "Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");
   MatrixF expected;
   expected.setPosition(Point3F(4, 5, 6));
   EXPECT_EQ(m, expected);
   // An identity rotation has no axis of its own, so it is written as the x axis with angle 0.
   EXPECT_EQ(get(MathTextMatrixRotation, &m), "1 0 0 0");
}
