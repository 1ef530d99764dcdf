// Script functions of transforms ("x y z ax ay az angle") and the box centre.
#include "console/consoleConstructor.h"
#include "platform/numberConversion.h"
#include "console/library/bindings/mathScriptSupport.h"

namespace
{
// The matrix and transform results are formatted with 255 as the limit.
constexpr U32 TransformLimit = 255;
} // namespace

// These functions turn texts into points, rotations and matrices through MathScript, compute with
// them, and write the answer as text into a console return buffer. They keep no state of their own
// between calls, so a script chains them by passing one result text to the next function. Angles
// in transform texts are radians; only the rotation given to MatrixCreate is in degrees. The box
// function stands outside the group and returns a plain point.
ConsoleFunctionGroupBegin(MatrixMath, "Matrix manipulation functions.");

// No matrix is built here: position and axis go into the result as read, so an axis that is not of
// unit length stays so. For "1 2 3" and "0 0 1 90" the result is 1 2 3, then 0 0 1, then about
// 1.5708.
ConsoleFunction(MatrixCreate, const char*, 3, 3,
                "( posVec , rotVec ) Use the MatrixCreate function to build a transform from a position and a "
                "rotation.\n"
                "@param posVec The position: x, y and z.\n"
                "@param rotVec The rotation: axis x, y and z, then the angle in degrees.\n"
                "@return The transform: position, axis and the angle in radians.")
{
   const Point3F position = MathScript::readVector(argv[1]);
   AxisAngleF rotation;
   // readRotation zeroes the axis and angle before it scans, so a text with no fourth number, such
   // as "0 0 1", gives an angle of 0.
   MathScript::readRotation(argv[2], rotation.axis, rotation.angle);
   char* buffer = MathScript::resultBuffer();
   const F32 values[7] = {position.x, position.y, position.z, rotation.axis.x, rotation.axis.y, rotation.axis.z,
                          mDegToRad(rotation.angle)};
   Number::formatGeneralList(buffer, TransformLimit, values, 7);
   return buffer;
}

ConsoleFunction(MatrixCreateFromEuler, const char*, 2, 2,
                " ( rotVec ) Use the MatrixCreateFromEuler function to build a transform from Euler angles.\n"
                "@param rotVec The rotations about x, y and z in radians.\n"
                "@return A transform at the origin with the same rotation as axis and angle in radians.")
{
   // The three angles are first combined into one quaternion, from which the single axis and angle
   // are then taken.
   Quaternion q;
   q.setEuler(MathScript::readVector(argv[1]));
   AxisAngleF rotation;
   rotation.setQuaternion(q);
   char* buffer = MathScript::resultBuffer();
   // The leading zeros are the position, which makes the result a full transform that the other
   // matrix functions can read.
   const F32 values[7] = {0, 0, 0, rotation.axis.x, rotation.axis.y, rotation.axis.z, rotation.angle};
   Number::formatGeneralList(buffer, TransformLimit, values, 7);
   return buffer;
}

ConsoleFunction(MatrixMultiply, const char*, 3, 3,
                "( transformA , transformB ) Use the MatrixMultiply function to combine two transforms.\n"
                "@param transformA The transform applied second.\n"
                "@param transformB The transform applied first.\n"
                "@return The combined transform A x B.")
{
   // The product replaces a, so the order matters: if A rotates and B moves, a point is moved
   // first and the moved point is then turned about the origin.
   MatrixF a = MathScript::readTransform(argv[1]);
   a.mul(MathScript::readTransform(argv[2]));
   char* buffer = MathScript::resultBuffer();
   // The axis and angle are worked out again from the product matrix, and the axis is normalised
   // on the way.
   MathScript::writeTransform(a, buffer, TransformLimit);
   return buffer;
}

ConsoleFunction(MatrixMulVector, const char*, 3, 3,
                "( transform , vector ) Use the MatrixMulVector function to rotate a vector by a transform.\n"
                "@param transform A transform: position, axis and angle in radians.\n"
                "@param vector The vector: x, y and z.\n"
                "@return The rotated vector (the position is not applied).")
{
   Point3F v;
   // Only the rotation part takes effect. With "5 0 0 0 0 1 0" the vector "1 2 3" comes back as 1
   // 2 3, whereas MatrixMulPoint gives 6 2 3.
   MathScript::readTransform(argv[1]).mulVector(MathScript::readVector(argv[2]), v);
   return MathScript::pointResult(v, TransformLimit);
}

ConsoleFunction(MatrixMulPoint, const char*, 3, 3,
                "( transform , point ) Use the MatrixMulPoint function to move a point by a transform.\n"
                "@param transform A transform: position, axis and angle in radians.\n"
                "@param point The point: x, y and z.\n"
                "@return The point rotated and then moved by the position.")
{
   Point3F p;
   MathScript::readTransform(argv[1]).mulP(MathScript::readVector(argv[2]), p);
   return MathScript::pointResult(p, TransformLimit);
}

ConsoleFunctionGroupEnd(MatrixMath);

ConsoleFunction(getBoxCenter, const char*, 2, 2,
                "( box ) Use the getBoxCenter function to find the centre of a box.\n"
                "@param box The box: minimum x, y and z, then maximum x, y and z.\n"
                "@return The centre point.")
{
   // The box "0 0 0 2 4 6" gives 1 2 3, the midpoint on each axis.
   return MathScript::pointResult(MathScript::readBox(argv[1]).getCenter());
}
