// Tests of the point-list console type.
#include "H2D/base/h2dPoint2FVectorType.h"

#include "console/console.h"
#include "core/vector.h"
#include "math/mPoint2.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PointList : public ::testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }

   // Passes the text as a single argument, the form in which the type splits it itself, and
   // returns the list as the type prints it.
   std::string setOne(const char* text)
   {
      Con::setData(TypePoint2FVector, &mPoints, 0, 1, &text);
      return Con::getData(TypePoint2FVector, &mPoints, 0);
   }

   Vector<Point2F> mPoints;
};
} // namespace

TEST_F(PointList, OneTextReadsPairsSeparatedBySingleBlanks)
{
   const struct
   {
      const char* text;
      U32 count;
      const char* back;
   } cases[] = {
      {"0 0 1 0 1 1", 3, "0.000 0.000 1.000 0.000 1.000 1.000"},
      {"-1.5 2.25", 1, "-1.500 2.250"},
      {"1 2 3", 1, "1.000 2.000"},         // an odd last number has no partner
      {"1 2 x 4 5 6", 1, "1.000 2.000"},   // reading stops at the first pair that does not parse
      {"", 0, ""},
   };
   // The list is not cleared between cases, so the counts 3, 1, 1, 1, 0 also show that setting
   // replaces the old points instead of adding to them.
   for (const auto& c : cases)
   {
      EXPECT_EQ(setOne(c.text), c.back) << c.text;
      EXPECT_EQ(mPoints.size(), c.count) << c.text;
   }
}

TEST_F(PointList, SeparateArgumentsArePairedAndAnOddLastOneIgnored)
{
   // Five arguments give the pairs (1, 2) and (3.5, -4), and the 9 is left over.
   const char* args[] = {"1", "2", "3.5", "-4", "9"};
   Con::setData(TypePoint2FVector, &mPoints, 0, 5, args);
   ASSERT_EQ(mPoints.size(), 2u);
   EXPECT_EQ(mPoints[1], Point2F(3.5f, -4.0f));

   startConsoleCapture();
   // With no arguments the type warns and still empties the list, so the two points set above are
   // gone.
   Con::setData(TypePoint2FVector, &mPoints, 0, 0, args);
   EXPECT_EQ(takeConsoleCapture(), "Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\"\n");
   EXPECT_EQ(mPoints.size(), 0u);
}

// A pair prints as 18 characters plus a blank between pairs, so n pairs take 19n - 1. All 200
// would need 3799. At most 53 fit, with 1006 characters, since 54 would need 1025. The remainder
// of 18 shows that no pair was cut in the middle.
TEST_F(PointList, ReadingBackStopsAtOneThousandAndTwentyFourCharacters)
{
   for (U32 i = 0; i < 200; ++i)
      mPoints.push_back(Point2F(-1000.0f, 1000.0f));
   const std::string text = Con::getData(TypePoint2FVector, &mPoints, 0);
   EXPECT_LE(text.size(), 1024u);
   EXPECT_EQ(text.substr(0, 20), "-1000.000 1000.000 -");
   EXPECT_NE(text.back(), ' ');
   EXPECT_EQ(text.size() % 19, 18u) << "whole pairs only";
}
