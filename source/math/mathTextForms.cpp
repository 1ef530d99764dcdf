// Text forms of the math console types: numbers separated by spaces, read the way the engine's
// scanf-style reader reads "%d" and "%g" conversions, and written with "%d", "%.3f" or the
// general form of the number text module.
#include "math/mathTextForms.h"

#include "platform/numberConversion.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint4.h"
#include "math/mQuat.h"
#include "math/mRect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Reads one number at text (leading white space skipped) and moves text past it; false when no
// number starts there. Integers beyond the S32 range saturate instead of wrapping.
bool readNumber(const char*& text, F32& out)
{
   return text && Number::readFloat(text, out);
}

bool readNumber(const char*& text, S32& out)
{
   if (!text)
      return false;
   char* end;
   const long long v = std::strtoll(text, &end, 10);
   if (end == text)
      return false;
   out = v > S32_MAX ? S32_MAX : (v < S32_MIN ? S32_MIN : S32(v));
   text = end;
   return true;
}

// Reads up to count numbers in turn, stopping at the first that is missing; the elements not
// read keep their values, as with a scan of "%g %g ..." or "%d %d ...".
template <typename Element>
void readNumbers(const char* text, Element* out, U32 count)
{
   for (U32 i = 0; i < count && readNumber(text, out[i]); i++)
   {
   }
}

// One separate argument: its leading number, 0 when it has none (the integer and float parsers).
template <typename Element>
Element parseNumber(const char* text)
{
   Element v = 0;
   readNumber(text, v);
   return v;
}

// Writes the numbers separated by single spaces, each with the element format.
template <typename Element>
void formatNumbers(const Element* e, U32 count, const char* format, char* buffer, U32 size)
{
   if (size == 0)
      return;
   buffer[0] = '\0';
   U32 used = 0;
   for (U32 i = 0; i < count && used + 1 < size; i++)
   {
      if (i > 0)
      {
         buffer[used++] = ' ';
         buffer[used] = '\0';
      }
      const int written = std::snprintf(buffer + used, size - used, format, e[i]);
      if (written < 0)
         return;
      used = used + U32(written) < size ? used + U32(written) : size - 1;
   }
}

// Value types that are nothing but Count numbers of one kind are handled as an array of them.
template <typename Value, typename Element, U32 Count>
struct Numbers
{
   static_assert(sizeof(Value) == sizeof(Element) * Count, "value must be exactly its numbers");

   // One text holds every number; Count separate arguments are accepted when the type allows it.
   static const char* set(void* value, S32 argc, const char** argv, bool separateAllowed, const char* message)
   {
      Element e[Count];
      std::memcpy(e, value, sizeof e);
      if (argc == 1)
         readNumbers(argv[0], e, Count);
      else if (separateAllowed && argc == S32(Count))
         for (U32 i = 0; i < Count; i++)
            e[i] = parseNumber<Element>(argv[i]);
      else
         return message;
      std::memcpy(value, e, sizeof e);
      return nullptr;
   }

   static void get(const void* value, const char* format, char* buffer, U32 size)
   {
      Element e[Count];
      std::memcpy(e, value, sizeof e);
      formatNumbers(e, Count, format, buffer, size);
   }

   // The numbers in the general form ("%g %g ..."); float elements only.
   static void getGeneral(const void* value, char* buffer, U32 size)
   {
      Element e[Count];
      std::memcpy(e, value, sizeof e);
      Number::formatGeneralList(buffer, size, e, Count);
   }
};

using Point2INumbers = Numbers<Point2I, S32, 2>;
using Point2FNumbers = Numbers<Point2F, F32, 2>;
using Point3FNumbers = Numbers<Point3F, F32, 3>;
using Point4FNumbers = Numbers<Point4F, F32, 4>;
using RectINumbers = Numbers<RectI, S32, 4>;
using RectFNumbers = Numbers<RectF, F32, 4>;
using Box3FNumbers = Numbers<Box3F, F32, 6>;

// The matrix position is the translation column and the bottom-right element.
constexpr U32 PositionIndex[4] = {3, 7, 11, 15};

const char* setMatrixPosition(void* value, S32 argc, const char** argv)
{
   F32* m = static_cast<MatrixF*>(value)->m;
   if (argc == 0)
      return nullptr;
   if (argc < 0 || argc > 4)
      return "Matrix position must be set as { x, y, z, w } or \"x y z w\"";

   F32 e[4] = {0.0f, 0.0f, 0.0f, 1.0f};
   if (argc == 1)
      readNumbers(argv[0], e, 4);
   else
   {
      // Separate elements go through the integer parser, so fractions are cut off; the elements
      // not given keep their values.
      for (U32 i = 0; i < 4; i++)
         e[i] = S32(i) < argc ? F32(parseNumber<S32>(argv[i])) : m[PositionIndex[i]];
   }
   for (U32 i = 0; i < 4; i++)
      m[PositionIndex[i]] = e[i];
   return nullptr;
}

void getMatrixPosition(const void* value, char* buffer, U32 size)
{
   const F32* m = static_cast<const MatrixF*>(value)->m;
   const F32 e[4] = {m[3], m[7], m[11], m[15]};
   Number::formatGeneralList(buffer, size, e, e[3] == 1.0f ? 3 : 4);
}

const char* setMatrixRotation(void* value, S32 argc, const char** argv)
{
   // Axis x, y, z and the angle in degrees; what is not given is 0.
   F32 e[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   const char* message = nullptr;
   if (argc == 1)
      readNumbers(argv[0], e, 4);
   else if (argc == 4)
      for (U32 i = 0; i < 4; i++)
         e[i] = parseNumber<F32>(argv[i]);
   else
      message = "Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"";

   // The rotation part is rebuilt even after a bad count, which leaves it the identity.
   MatrixF rotation;
   rotation.setAxisAngle(AxisAngleF(Point3F(e[0], e[1], e[2]), mDegToRad(e[3])));
   F32* m = static_cast<MatrixF*>(value)->m;
   for (U32 row = 0; row < 3; row++)
      for (U32 col = 0; col < 3; col++)
         m[row * 4 + col] = rotation.m[row * 4 + col];
   return message;
}

void getMatrixRotation(const void* value, char* buffer, U32 size)
{
   AxisAngleF aa;
   aa.setFromMatrix(*static_cast<const MatrixF*>(value));
   Math::point3FNormalize(aa.axis);
   const F32 e[4] = {aa.axis.x, aa.axis.y, aa.axis.z, mRadToDeg(aa.angle)};
   Number::formatGeneralList(buffer, size, e, 4);
}
} // namespace

const MathTextForm gMathTextForms[MathTextFormCount] = {
   {"TypePoint2I", "Point2I", sizeof(Point2I),
    [](void* v, S32 argc, const char** argv) {
       return Point2INumbers::set(v, argc, argv, true, "Point2I must be set as { x, y } or \"x y\"");
    },
    [](const void* v, char* buffer, U32 size) { Point2INumbers::get(v, "%d", buffer, size); }},
   {"TypePoint2F", "Point2F", sizeof(Point2F),
    [](void* v, S32 argc, const char** argv) {
       return Point2FNumbers::set(v, argc, argv, true, "Point2F must be set as { x, y } or \"x y\"");
    },
    [](const void* v, char* buffer, U32 size) { Point2FNumbers::get(v, "%.3f", buffer, size); }},
   {"TypePoint3F", "Point3F", sizeof(Point3F),
    [](void* v, S32 argc, const char** argv) {
       return Point3FNumbers::set(v, argc, argv, true, "Point3F must be set as { x, y, z } or \"x y z\"");
    },
    [](const void* v, char* buffer, U32 size) { Point3FNumbers::getGeneral(v, buffer, size); }},
   {"TypePoint4F", "Point4F", sizeof(Point4F),
    [](void* v, S32 argc, const char** argv) {
       return Point4FNumbers::set(v, argc, argv, true, "Point4F must be set as { x, y, z, w } or \"x y z w\"");
    },
    [](const void* v, char* buffer, U32 size) { Point4FNumbers::getGeneral(v, buffer, size); }},
   {"TypeRectI", "RectI", sizeof(RectI),
    [](void* v, S32 argc, const char** argv) {
       return RectINumbers::set(v, argc, argv, true, "RectI must be set as { x, y, w, h } or \"x y w h\"");
    },
    [](const void* v, char* buffer, U32 size) { RectINumbers::get(v, "%d", buffer, size); }},
   {"TypeRectF", "RectF", sizeof(RectF),
    [](void* v, S32 argc, const char** argv) {
       return RectFNumbers::set(v, argc, argv, true, "RectF must be set as { x, y, w, h } or \"x y w h\"");
    },
    [](const void* v, char* buffer, U32 size) { RectFNumbers::getGeneral(v, buffer, size); }},
   {"TypeMatrixPosition", "MatrixPosition", sizeof(MatrixF), setMatrixPosition, getMatrixPosition},
   {"TypeMatrixRotation", "MatrixRotation", sizeof(MatrixF), setMatrixRotation, getMatrixRotation},
   {"TypeBox3F", "Box3F", sizeof(Box3F),
    [](void* v, S32 argc, const char** argv) {
       return Box3FNumbers::set(v, argc, argv, false, "Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
    },
    [](const void* v, char* buffer, U32 size) { Box3FNumbers::getGeneral(v, buffer, size); }},
};
