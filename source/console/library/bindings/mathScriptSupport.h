// What the script math functions share: reading vectors, boxes and transforms from their text
// forms, writing transforms back as text, and the return buffer their text results go into.
#pragma once

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

namespace MathScript
{
// Size of a text result, the terminator included.
constexpr U32 ResultSize = 256;

// A console return buffer of ResultSize bytes for a script math function's text result.
char* resultBuffer();

// "x y z"; numbers the text does not supply count as 0.
Point3F readVector(const char* text);
// "x y z angle": an axis and an angle.
void readRotation(const char* text, Point3F& axis, F32& angle);
// "minX minY minZ maxX maxY maxZ".
Box3F readBox(const char* text);
// "x y z ax ay az angle": the rotation of the axis and angle (the axis not normalised) with the
// position in the translation column.
MatrixF readTransform(const char* text);

// The point as "x y z" in the result buffer, at most limit - 1 characters; returns the buffer.
const char* pointResult(const Point3F& p, U32 limit = ResultSize);

// The matrix's translation and rotation as "x y z ax ay az angle", the axis normalised; at most
// size - 1 characters.
void writeTransform(const MatrixF& matrix, char* buffer, U32 size);
} // namespace MathScript
