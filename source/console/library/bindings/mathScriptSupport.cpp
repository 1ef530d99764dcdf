// Text forms read and written by the script math functions.
#include "console/library/bindings/mathScriptSupport.h"

#include "console/stringStack.h"
#include "platform/numberConversion.h"
#include "platform/platformString.h"

#include <initializer_list>

namespace
{
// Reads the numbers of a text as a scan of "%g %g ..." with one conversion for each target
// reads them, where every number there is a plain decimal (Number::readPlainFloat): into the
// targets in turn, until they are all filled or the text ends. False, with no target changed,
// where something else comes first, which the scan itself must read.
bool readPlainNumbers(const char* text, std::initializer_list<F32*> targets)
{
   constexpr U32 MostTargets = 8;
   F32 read[MostTargets];
   if (!text || targets.size() > MostTargets)
      return false;
   U32 count = 0;
   while (count < targets.size() && Number::readPlainFloat(text, read[count]))
      count++;
   if (count < targets.size())
   {
      while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
         text++;
      if (*text)
         return false;
   }
   U32 stored = 0;
   for (F32* target : targets)
      if (stored < count)
         *target = read[stored++];
   return true;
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
   if (!readPlainNumbers(text, {&v.x, &v.y, &v.z}))
      strScan(text, "%g %g %g", &v.x, &v.y, &v.z);
   return v;
}

void MathScript::readRotation(const char* text, Point3F& axis, F32& angle)
{
   axis.set(0, 0, 0);
   angle = 0;
   if (!readPlainNumbers(text, {&axis.x, &axis.y, &axis.z, &angle}))
      strScan(text, "%g %g %g %g", &axis.x, &axis.y, &axis.z, &angle);
}

Box3F MathScript::readBox(const char* text)
{
   Box3F box;
   if (!readPlainNumbers(text, {&box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y, &box.max.z}))
      strScan(text, "%g %g %g %g %g %g", &box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y, &box.max.z);
   return box;
}

MatrixF MathScript::readTransform(const char* text)
{
   Point3F position;
   AxisAngleF rotation(Point3F(0, 0, 0), 0);
   if (!readPlainNumbers(text, {&position.x, &position.y, &position.z, &rotation.axis.x, &rotation.axis.y,
                                &rotation.axis.z, &rotation.angle}))
      strScan(text, "%g %g %g %g %g %g %g", &position.x, &position.y, &position.z, &rotation.axis.x,
              &rotation.axis.y, &rotation.axis.z, &rotation.angle);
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
