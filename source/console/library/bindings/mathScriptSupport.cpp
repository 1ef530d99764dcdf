// Text forms read and written by the script math functions.
#include "console/library/bindings/mathScriptSupport.h"

#include "console/stringStack.h"
#include "platform/numberConversion.h"
#include "platform/platformString.h"

#include <iterator>

namespace
{
// The scan formats of one to seven numbers: "%g", "%g %g" and so on.
constexpr const char* NumberFormats[] = {"",
                                         "%g",
                                         "%g %g",
                                         "%g %g %g",
                                         "%g %g %g %g",
                                         "%g %g %g %g %g",
                                         "%g %g %g %g %g %g",
                                         "%g %g %g %g %g %g %g"};

// Reads the numbers of a text into the targets in turn, as a scan of "%g %g ..." with one
// conversion for each target reads them. Where every number up to the last target or the
// text's end is a plain decimal (Number::readPlainFloat), they are read the quick way, to the
// same floats; anything else there sends the text to the scan itself.
template <class... Targets>
void scanNumbers(const char* text, Targets*... targets)
{
   constexpr U32 Count = sizeof...(Targets);
   static_assert(Count < std::size(NumberFormats));
   F32* const list[] = {targets...};
   F32 read[Count];
   U32 count = 0;
   const char* rest = text;
   if (rest)
   {
      while (count < Count && Number::readPlainFloat(rest, read[count]))
         count++;
      while (isSpaceChar(U8(*rest)))
         rest++;
   }
   if (!rest || (count < Count && *rest))
   {
      strScan(text, NumberFormats[Count], targets...);
      return;
   }
   for (U32 i = 0; i < count; i++)
      *list[i] = read[i];
}
} // namespace

char* MathScript::resultBuffer()
{
   return Con::getReturnBuffer(ResultSize);
}

const char* MathScript::pointResult(const Point3F& p, U32 limit)
{
   char* buffer = resultBuffer();
   const F32 values[3] = {p.x, p.y, p.z};
   Number::formatGeneralList(buffer, limit, values, 3);
   return buffer;
}

Point3F MathScript::readVector(const char* text)
{
   Point3F v;
   scanNumbers(text, &v.x, &v.y, &v.z);
   return v;
}

void MathScript::readRotation(const char* text, Point3F& axis, F32& angle)
{
   axis.set(0, 0, 0);
   angle = 0;
   scanNumbers(text, &axis.x, &axis.y, &axis.z, &angle);
}

Box3F MathScript::readBox(const char* text)
{
   Box3F box;
   scanNumbers(text, &box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y, &box.max.z);
   return box;
}

MatrixF MathScript::readTransform(const char* text)
{
   Point3F position;
   AxisAngleF rotation(Point3F(0, 0, 0), 0);
   scanNumbers(text, &position.x, &position.y, &position.z, &rotation.axis.x, &rotation.axis.y, &rotation.axis.z,
               &rotation.angle);
   MatrixF matrix;
   matrix.setAxisAngle(rotation);
   matrix.setPosition(position);
   return matrix;
}

void MathScript::writeTransform(const MatrixF& matrix, char* buffer, U32 size)
{
   const Point3F position = matrix.getPosition();
   AxisAngleF rotation;
   rotation.setFromMatrix(matrix);
   rotation.axis.normalize();
   const F32 values[7] = {position.x, position.y, position.z, rotation.axis.x, rotation.axis.y, rotation.axis.z,
                          rotation.angle};
   Number::formatGeneralList(buffer, size, values, 7);
}
