// Tests of the math console types: each is registered under its id variable with the name,
// size and class name of its text form, and reads and writes math values through
// Con::setData and Con::getData with the form's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/consoleTestSupport.h"
#include "console/mathConsoleTypes.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"
#include "math/mathTextForms.h"

using namespace ConsoleTest;

namespace
{
// The console is started before each test, because the types are looked up and used through it.
class MathConsoleTypes : public ::testing::Test
{
protected:
   void SetUp() override { startConsole(); }

   // The texts are taken by value so that data() yields the modifiable pointer array passed to
   // setData. Their number becomes the argument count: {"1.5 -2"} is one argument and {"3", "4"}
   // are two.
   static void set(S32 type, void* storage, std::vector<const char*> texts, S32 index = 0)
   {
      Con::setData(type, storage, index, S32(texts.size()), texts.data());
   }
   static std::string get(S32 type, void* storage, S32 index = 0) { return Con::getData(type, storage, index); }
};
} // namespace

TEST_F(MathConsoleTypes, EachTypeWrapsItsTextForm)
{
   // The ids must stand in the same order as gMathTextForms, since one index reads both. An entry
   // left out would be zero and would shift none of the others into place.
   const S32 ids[MathTextFormCount] = {TypePoint2I, TypePoint2F,        TypePoint3F,
                                       TypePoint4F, TypeRectI,          TypeRectF,
                                       TypeMatrixPosition, TypeMatrixRotation, TypeBox3F};
   for (U32 i = 0; i < MathTextFormCount; i++)
   {
      const MathTextForm& form = gMathTextForms[i];
      SCOPED_TRACE(form.typeName);
      ConsoleBaseType* type = ConsoleBaseType::getType(ids[i]);
      // A fatal check, because the lines below dereference the type.
      ASSERT_NE(type, nullptr);
      EXPECT_STREQ(type->getTypeName(), form.typeName);
      EXPECT_EQ(U32(type->getTypeSize()), form.elementSize);
      EXPECT_STREQ(type->getTypeClassName(), form.className);
      // The lookup by name must return the very same object, so the pointers are compared.
      EXPECT_EQ(ConsoleBaseType::findTypeByName(form.typeName), type);
   }
}

TEST_F(MathConsoleTypes, PointsReadOneTextOrSeparateArguments)
{
   // Both values start at 9, so a component that was not written would show.
   Point2F point(9, 9);
   set(TypePoint2F, &point, {"1.5 -2"});
   EXPECT_EQ(point, Point2F(1.5f, -2));
   EXPECT_EQ(get(TypePoint2F, &point), "1.500 -2.000");

   Point2I ipoint(0, 0);
   set(TypePoint2I, &ipoint, {"3", "4"});
   EXPECT_EQ(ipoint, Point2I(3, 4));
   EXPECT_EQ(get(TypePoint2I, &ipoint), "3 4");

   // The storage is the start of the array and the index counts elements, so index 2 writes
   // points[2].
   Point3F points[3];
   set(TypePoint3F, points, {"1 2 3"}, 2);
   EXPECT_EQ(points[2], Point3F(1, 2, 3));
   EXPECT_EQ(get(TypePoint3F, points, 2), "1 2 3");
}

TEST_F(MathConsoleTypes, AWrongArgumentCountPrintsTheFormsMessage)
{
   Point2F point(1, 2);
   Capture capture;
   set(TypePoint2F, &point, {"1", "2", "3"});
   // A refused set must leave the old value whole, not half overwritten.
   EXPECT_EQ(point, Point2F(1, 2));
   // A fatal check, because messages[0] is read next.
   ASSERT_EQ(capture.messages.size(), 1u);
   EXPECT_EQ(capture.messages[0].level, U32(ConsoleLogEntry::Normal));
   EXPECT_EQ(capture.messages[0].text, "Point2F must be set as { x, y } or \"x y\"");

   // An accepted count prints nothing.
   set(TypePoint2F, &point, {"5 6"});
   // The capture is still open, so the count stays at the one message from the refused set.
   EXPECT_EQ(capture.messages.size(), 1u);
}

TEST_F(MathConsoleTypes, RectanglesMatricesAndBoxesRoundTrip)
{
   RectI rect;
   set(TypeRectI, &rect, {"0 0 10 10"});
   EXPECT_EQ(get(TypeRectI, &rect), "0 0 10 10");

   MatrixF matrix;
   set(TypeMatrixPosition, &matrix, {"1 2 3"});
   EXPECT_EQ(get(TypeMatrixPosition, &matrix), "1 2 3");

   // Six different numbers make any mix-up in their order visible.
   Box3F box;
   set(TypeBox3F, &box, {"-1 -2 -3 1 2 3"});
   EXPECT_EQ(get(TypeBox3F, &box), "-1 -2 -3 1 2 3");
}

TEST_F(MathConsoleTypes, BoundVariablesOfMathTypes)
{
   // The variable is static because the console keeps its address and nothing here removes the
   // binding; a local would leave it pointing at a dead object.
   static Point3F position(0, 0, 0);
   Con::addVariable("mathTypesTest::position", TypePoint3F, &position);
   Con::setVariable("mathTypesTest::position", "4 5 6");
   EXPECT_EQ(position, Point3F(4, 5, 6));
   // The variable is bound and set without the "$" and read with it, so both spellings must reach
   // the same one.
   EXPECT_STREQ(Con::getVariable("$mathTypesTest::position"), "4 5 6");
}
