// The 2D engine's script functions of vector arithmetic on "x y" texts, angles and rectangles.
// A vector argument needs at least two elements (separated by blanks, tabs or newlines); with
// fewer the function prints its warning and answers the empty text or 0.
#include "H2D/base/h2dUtility.h"
#include "H2D/base/h2dVector.h"

#include "console/consoleConstructor.h"
#include "platform/platformString.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace
{
// The first two elements of each text as a vector; false, after the function's warning, when a
// text holds fewer than two.
bool readVectors(const char* function, std::initializer_list<std::pair<const char*, h2dVector*>> arguments)
{
   for (const auto& [text, vector] : arguments)
   {
      const char* first = h2dFirstElement(text);
      const char* second = h2dNextElement(first);
      if (!*first || !*second)
      {
         Con::warnf("%s() - Invalid number of parameters!", function);
         return false;
      }
      *vector = h2dVector(strToFloat(first), strToFloat(second));
   }
   return true;
}

const char* vectorResult(const h2dVector& v)
{
   return h2dFormatResult("%f %f", v.x, v.y);
}
} // namespace

ConsoleFunctionGroupBegin(h2dVectorMath, "H2D Vector manipulation functions.");

ConsoleFunction(h2dVectorAdd, const char*, 3, 3, "(\"x1 y1\", \"x2 y2\") - Returns the sum of the two vectors.")
{
   h2dVector a, b;
   return readVectors("h2dVectorAdd", {{argv[1], &a}, {argv[2], &b}}) ? vectorResult(a + b) : "";
}

ConsoleFunction(h2dVectorSub, const char*, 3, 3, "(\"x1 y1\", \"x2 y2\") - Returns the first vector less the second.")
{
   h2dVector a, b;
   return readVectors("h2dVectorSub", {{argv[1], &a}, {argv[2], &b}}) ? vectorResult(a - b) : "";
}

ConsoleFunction(h2dVectorMult, const char*, 3, 3,
                "(\"x1 y1\", \"x2 y2\") - Returns the vectors multiplied component by component.")
{
   h2dVector a, b;
   return readVectors("h2dVectorMult", {{argv[1], &a}, {argv[2], &b}}) ? vectorResult(h2dVector(a.x * b.x, a.y * b.y))
                                                                       : "";
}

ConsoleFunction(h2dVectorScale, const char*, 3, 3, "(\"x y\", scale) - Returns the vector times the scale.")
{
   h2dVector a;
   return readVectors("h2dVectorScale", {{argv[1], &a}}) ? vectorResult(a * strToFloat(argv[2])) : "";
}

ConsoleFunction(h2dVectorNormalise, const char*, 2, 2,
                "(\"x y\") - Returns the vector scaled to a length of 1; a zero vector stays zero.")
{
   h2dVector a;
   if (!readVectors("h2dVectorNormalise", {{argv[1], &a}}))
      return "";
   a.normaliseUnit();
   return vectorResult(a);
}

ConsoleFunction(h2dVectorDot, F64, 3, 3, "(\"x1 y1\", \"x2 y2\") - Returns the dot product of the two vectors.")
{
   h2dVector a, b;
   return readVectors("h2dVectorDot", {{argv[1], &a}, {argv[2], &b}}) ? a * b : 0.0f;
}

ConsoleFunction(h2dVectorCompare, bool, 3, 4,
                "(\"x1 y1\", \"x2 y2\", [epsilon]) - Returns whether the points lie within epsilon (0.0001) of "
                "each other.")
{
   h2dVector p, q;
   if (!readVectors("h2dVectorCompare", {{argv[1], &p}, {argv[2], &q}}))
      return false;
   const F32 epsilon = argc > 3 ? strToFloat(argv[3]) : POINT_EPSILON;
   return (q - p).len() <= epsilon;
}

ConsoleFunction(h2dVectorDistance, F64, 3, 3, "(\"x1 y1\", \"x2 y2\") - Returns the distance between the points.")
{
   h2dVector p, q;
   return readVectors("h2dVectorDistance", {{argv[1], &p}, {argv[2], &q}}) ? (q - p).len() : 0.0f;
}

ConsoleFunction(h2dVectorLength, F64, 2, 2, "(\"x y\") - Returns the length of the vector.")
{
   h2dVector a;
   return readVectors("h2dVectorLength", {{argv[1], &a}}) ? a.len() : 0.0f;
}

ConsoleFunction(h2dAngleBetween, F64, 3, 3, "(\"x1 y1\", \"x2 y2\") - Returns the angle between the vectors in degrees.")
{
   h2dVector a, b;
   if (!readVectors("h2dAngleBetween", {{argv[1], &a}, {argv[2], &b}}))
      return 0.0f;
   // In double precision: in single precision the dot product of a direction with itself comes
   // out a hair below 1, which acos turns into an angle of 0.02 degrees. A zero vector counts as
   // perpendicular to everything, as its unit vector stays zero.
   const F64 lengths = F64(a.len()) * F64(b.len());
   const F64 cosine = lengths > 0.0 ? (F64(a.x) * b.x + F64(a.y) * b.y) / lengths : 0.0;
   return std::acos(cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine)) * 180.0 / M_PI_D;
}

ConsoleFunction(h2dAngleToPoint, F64, 3, 3,
                "(\"x1 y1\", \"x2 y2\") - Returns the direction from the first point to the second in degrees: "
                "0 is up, angles grow clockwise.")
{
   h2dVector p, q;
   if (!readVectors("h2dAngleToPoint", {{argv[1], &p}, {argv[2], &q}}))
      return 0.0f;
   return mRadToDeg(mAtan2F(q.x - p.x, p.y - q.y));
}

ConsoleFunction(h2dRectNormalise, const char*, 3, 3,
                "(\"x1 y1\", \"x2 y2\") - Returns the rectangle the two corners span as \"minX minY maxX maxY\".")
{
   h2dVector p, q;
   if (!readVectors("h2dRectNormalise", {{argv[1], &p}, {argv[2], &q}}))
      return "";
   return h2dFormatResult("%f %f %f %f", mMinF(p.x, q.x), mMinF(p.y, q.y), mMaxF(p.x, q.x), mMaxF(p.y, q.y));
}

ConsoleFunctionGroupEnd(h2dVectorMath);
