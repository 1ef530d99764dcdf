// Script functions of vector arithmetic on "x y z" texts.
#include "console/consoleConstructor.h"
#include "platform/numberConversion.h"
#include "console/library/bindings/mathScriptSupport.h"
#include "platform/platformString.h"

// Vectors arrive as texts, are read into Point3F values, and the result leaves either as a number
// or, through MathScript::pointResult, as text in a console return buffer. Nothing is kept between
// calls, so text results can be fed straight into further calls. VectorOrthoBasis differs from the
// rest: it reads an axis and angle and writes nine numbers.
ConsoleFunctionGroupBegin(VectorMath, "Vector manipulation functions.");

ConsoleFunction(VectorAdd, const char*, 3, 3,
                "( vecA , vecB ) Use the VectorAdd function to add two vectors.\n"
                "@param vecA A vector of x, y and z.\n"
                "@param vecB A vector of x, y and z.\n"
                "@return The sum vecA + vecB.")
{
   // Components a text leaves out count as 0, so "1 2" plus "1 1 1" gives 2 3 1.
   return MathScript::pointResult(MathScript::readVector(argv[1]) + MathScript::readVector(argv[2]));
}

ConsoleFunction(VectorSub, const char*, 3, 3,
                "( vecA , vecB ) Use the VectorSub function to subtract one vector from another.\n"
                "@param vecA A vector of x, y and z.\n"
                "@param vecB The vector to subtract.\n"
                "@return The difference vecA - vecB.")
{
   return MathScript::pointResult(MathScript::readVector(argv[1]) - MathScript::readVector(argv[2]));
}

ConsoleFunction(VectorScale, const char*, 3, 3,
                "( vec , scale ) Use the VectorScale function to scale a vector by a number.\n"
                "@param vec A vector of x, y and z.\n"
                "@param scale The factor.\n"
                "@return The vector with each component multiplied by scale.")
{
   // The factor is a single number applied to all three components: "1 2 3" scaled by 2 gives 2 4
   // 6.
   return MathScript::pointResult(MathScript::readVector(argv[1]) * strToFloat(argv[2]));
}

ConsoleFunction(VectorNormalize, const char*, 2, 2,
                "( vec ) Use the VectorNormalize function to scale a vector to a length of 1.\n"
                "@param vec A vector of x, y and z.\n"
                "@return The unit vector of the same direction, or 0 0 0 for a zero vector.")
{
   Point3F v = MathScript::readVector(argv[1]);
   // The test keeps a zero vector away from a division by its length, and it is returned
   // unchanged. For "3 0 4" the length is 5 and the result 0.6 0 0.8.
   if (v.len() != 0.0f)
      v.normalize();
   return MathScript::pointResult(v);
}

ConsoleFunction(VectorDot, F64, 3, 3,
                "( vecA , vecB ) Use the VectorDot function to compute the dot product of two vectors.\n"
                "@param vecA A vector of x, y and z.\n"
                "@param vecB A vector of x, y and z.\n"
                "@return The dot product.")
{
   // The products of matching components are summed: "1 2 3" and "4 5 6" give 4 + 10 + 18 = 32.
   return mDot(MathScript::readVector(argv[1]), MathScript::readVector(argv[2]));
}

ConsoleFunction(VectorCross, const char*, 3, 3,
                "( vecA , vecB ) Use the VectorCross function to compute the cross product of two vectors.\n"
                "@param vecA A vector of x, y and z.\n"
                "@param vecB A vector of x, y and z.\n"
                "@return The cross product vecA x vecB, perpendicular to both.")
{
   Point3F v;
   // mCross writes its result into v. Swapping the operands flips the sign: "1 0 0" with "0 1 0"
   // gives 0 0 1, the other way round 0 0 -1.
   mCross(MathScript::readVector(argv[1]), MathScript::readVector(argv[2]), v);
   return MathScript::pointResult(v);
}

ConsoleFunction(VectorDist, F64, 3, 3,
                "( vecA , vecB ) Use the VectorDist function to compute the distance between two points.\n"
                "@param vecA A point of x, y and z.\n"
                "@param vecB A point of x, y and z.\n"
                "@return The length of vecB - vecA.")
{
   // The order of the points does not affect the length. From "1 1 1" to "4 5 1" the difference is
   // 3 4 0 and the distance 5.
   return (MathScript::readVector(argv[2]) - MathScript::readVector(argv[1])).len();
}

ConsoleFunction(VectorLen, F64, 2, 2,
                "( vec ) Use the VectorLen function to compute the length of a vector.\n"
                "@param vec A vector of x, y and z.\n"
                "@return The length.")
{
   return MathScript::readVector(argv[1]).len();
}

ConsoleFunction(VectorOrthoBasis, const char*, 2, 2,
                "( vec ) Use the VectorOrthoBasis function to turn a rotation into its three basis vectors.\n"
                "@param vec A rotation: axis x, y and z, then the angle in radians.\n"
                "@return The nine elements of the rotation matrix, column by column.")
{
   AxisAngleF rotation;
   // The angle is used as read, in radians, although MatrixCreate takes degrees through the same
   // reader.
   MathScript::readRotation(argv[1], rotation.axis, rotation.angle);
   MatrixF matrix;
   matrix.setAxisAngle(rotation);
   const F32* m = matrix.m;
   char* buffer = MathScript::resultBuffer();
   // The matrix is stored row by row with four numbers to a row, so stepping by 4 walks down a
   // column. Indices 3, 7 and 11 hold the translation and are left out. An angle of 0 about "0 0
   // 1" gives 1 0 0 0 1 0 0 0 1.
   const F32 columns[9] = {m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]};
   Number::formatGeneralList(buffer, MathScript::ResultSize, columns, 9);
   return buffer;
}

ConsoleFunctionGroupEnd(VectorMath);
