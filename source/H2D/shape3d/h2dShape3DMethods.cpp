// The 3D shape object's script methods. The vector setters take one argument of three numbers or
// three arguments of one number each, and store the vector with its last two components
// exchanged; rotations are given in degrees and stored in radians.
#include "H2D/base/h2dArguments.h"
#include "H2D/shape3d/h2dShape3D.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "math/mQuat.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <numbers>

namespace
{
constexpr F64 RadiansPerDegree = std::numbers::pi / 180.0;

// atof reads the leading number and gives 0 for text that has none, so such text counts as zero
// and is not refused.
F32 argumentFloat(const char* text)
{
   return F32(std::atof(text));
}

// The vector of the arguments from argv[2] on in stored order, each component scaled; false,
// with the method's warning, for any form but the two the setters take. With allowSingle, one
// argument of one number x gives (x, x, x).
bool vectorArgument(S32 argc, const char** argv, const char* methodName, F64 factor, bool allowSingle, Point3F& out)
{
   F32 x, y, z;
   // The setters declare at least three arguments, with argv[0] and argv[1] taken by the call
   // itself, so argv[2] is there to read.
   const U32 firstCount = h2dStringElementCount(argv[2]);
   // The accepted forms are "1 2 3" as one argument, or 1, 2, 3 as three. Two numbers in two
   // arguments (argc 4) pass the console's 3 to 5 range but end in the warning below.
   if (argc == 3 && firstCount == 3)
   {
      F32 values[3];
      h2dParsePoint3F(argv[2], 0, values);
      x = values[0], y = values[1], z = values[2];
   }
   else if (argc == 5 && firstCount == 1)
      x = argumentFloat(argv[2]), y = argumentFloat(argv[3]), z = argumentFloat(argv[4]);
   else if (allowSingle && argc == 3 && firstCount == 1)
      x = y = z = argumentFloat(argv[2]);
   else
   {
      Con::warnf("h2dShape3D::%s() - Invalid number of parameters!", methodName);
      return false;
   }
   // The exchange of y and z happens here and nowhere else on the way in. A rotation of (90, 0,
   // 45) degrees is stored as about (1.5708, 0.7854, 0) radians. out is written only on success.
   out = Point3F(F32(x * factor), F32(z * factor), F32(y * factor));
   return true;
}

const char* pointResult(const Point3F& point)
{
   char* result = Con::getReturnBuffer(64);
   strFormat(result, 64, "%f %f %f", point.x, point.y, point.z);
   return result;
}
} // namespace

ConsoleMethod(h2dShape3D, setShape, bool, 3, 3, "( shapeFile$ ) - Loads a shape into the object.")
{
   return object->setShape(argv[2]);
}

ConsoleMethod(h2dShape3D, setSkin, bool, 4, 4, "( skinSet$, skinName$ ) - Changes the skin to the specified texture")
{
   return object->setSkin(argv[2], argv[3]);
}

ConsoleMethod(h2dShape3D, getTextureFileList, const char*, 2, 2,
              "() \n @return Retrieves a tab separated list of all textures used by this shape.")
{
   Vector<StringTableEntry> list;
   object->getTextureFileList(list);
   // Answered before a buffer is requested, since the size worked out below would be zero.
   if (list.empty())
      return "";
   const U32 size = 512 * list.size();
   char* result = Con::getReturnBuffer(size);
   // strAppend looks for the end of the string already there, so the buffer must begin as an empty
   // string.
   result[0] = 0;
   for (U32 i = 0; i < list.size(); i++)
   {
      // The tab goes before every entry but the first, so the list neither begins nor ends with
      // one.
      if (i)
         strAppend(result, "\t");
      strAppend(result, list[i]);
   }
   return result;
}

ConsoleMethod(h2dShape3D, playAnimation, bool, 3, 5,
              "( animationName, [startTime], [transitionTime] ) - Plays an Animation by Sequence Name.")
{
   // argc counts the two leading arguments, so the start time is present from argc 4 and the
   // transition from argc 5. Left out, both are 0: the sequence starts at its beginning without a
   // blend.
   return object->playAnimation(argv[2], argc > 3 ? argumentFloat(argv[3]) : 0.0f,
                                argc > 4 ? argumentFloat(argv[4]) : 0.0f);
}

ConsoleMethod(h2dShape3D, playAnimationSequence, bool, 3, 5,
              "( sequence, [startTime], [transitionTime]  ) - Plays an Animation by Sequence Index.")
{
   // atoi gives 0 for text without a number, and 0 is itself a sequence index.
   return object->playAnimationSequence(std::atoi(argv[2]), argc > 3 ? argumentFloat(argv[3]) : 0.0f,
                                        argc > 4 ? argumentFloat(argv[4]) : 0.0f);
}

ConsoleMethod(h2dShape3D, setTimeScale, bool, 3, 3, "( timeScale ) Set the animation time-scale.")
{
   return object->setTimeScale(argumentFloat(argv[2]));
}

ConsoleMethod(h2dShape3D, setShapeRotation, bool, 3, 5, "(x / y / z) - Sets Shape Rotation")
{
   Point3F rotation;
   if (!vectorArgument(argc, argv, "setShapeRotation", RadiansPerDegree, false, rotation))
      return false;
   // Rebuilds the orientation from these angles, which discards whatever turn the spin has added
   // since the last call.
   object->setShapeRotation(rotation);
   return true;
}

ConsoleMethod(h2dShape3D, setShapeAngularVelocity, bool, 3, 5, "(x / y / z) - Sets Shape Angular Velocity.")
{
   Point3F velocity;
   if (!vectorArgument(argc, argv, "setShapeAngularVelocity", RadiansPerDegree, false, velocity))
      return false;
   // A velocity of "0 0 0" stops the spin and leaves the orientation where it is.
   object->setShapeAngularVelocity(velocity);
   return true;
}

// No unit conversion, hence the factor 1.0. The script's y lands in the stored z, which
// renderShape divides by the object's height, while x is divided by its width.
ConsoleMethod(h2dShape3D, setShapeOffset, bool, 3, 5, "(x / y / z) - Sets Shape Offset.")
{
   Point3F offset;
   if (!vectorArgument(argc, argv, "setShapeOffset", 1.0, false, offset))
      return false;
   object->setShapeOffset(offset);
   return true;
}

ConsoleMethod(h2dShape3D, setShapeScale, bool, 3, 5, "(x [/ y / z]) - Sets Shape Offset.")
{
   Point3F scale;
   // A single "2" scales evenly as (2, 2, 2). The && keeps setShapeScale from seeing an unset
   // vector when the arguments are refused; setShapeScale in turn refuses a component of zero or
   // less.
   return vectorArgument(argc, argv, "setShapeScale", 1.0, true, scale) && object->setShapeScale(scale);
}

ConsoleMethod(h2dShape3D, setTriggerActive, bool, 3, 3, "(status) Sets Trigger active/inactive.")
{
   // Gives false and changes nothing while no shape is loaded, so scripts have to call setShape
   // first.
   return object->setTriggerActive(strToBool(argv[2]));
}

ConsoleMethod(h2dShape3D, setDetailLevel, bool, 3, 4, "(detailLevel, [intraDetail] ) Sets Current Detail Level.")
{
   // Leaving out the intra-detail sets it to 0; it does not keep the previous value.
   return object->setDetailLevel(std::atoi(argv[2]), argc > 3 ? argumentFloat(argv[3]) : 0.0f);
}

ConsoleMethod(h2dShape3D, getDetailLevelCount, S32, 2, 2,
              "() Gets the number of detail levels defined in the dts shape.")
{
   return object->getDetailLevelCount();
}

ConsoleMethod(h2dShape3D, getCurrentDetailLevel, S32, 2, 2, "() Get the current detail level.")
{
   // What the instance currently uses, so a level just set through setDetailLevel appears here
   // only after a draw.
   return object->getDetailLevel();
}

ConsoleMethod(h2dShape3D, getCurrentIntraDetailLevel, F64, 2, 2, "() Get current Intra-Detail-Level.")
{
   return object->getDetailIntraLevel();
}

ConsoleMethod(h2dShape3D, getShapeAngularVelocity, const char*, 2, 2,
              "() \n @return Returns the angular velocity as a string formatted as \"val.x val.y val.z\"")
{
   return pointResult(object->getShapeAngularVelocity());
}

ConsoleMethod(h2dShape3D, getShapeAngularRotation, const char*, 2, 2,
              "() \n @return Returns the angular rotation as a string formatted as \"axis.x axis.y axis.z angle\"")
{
   AxisAngleF rotation;
   // Taken from the live orientation, so the result changes while the shape spins, unlike that of
   // getShapeRotation.
   rotation.setQuaternion(object->getOrientation());
   char* result = Con::getReturnBuffer(64);
   strFormat(result, 64, "%f %f %f %f", rotation.axis.x, rotation.axis.y, rotation.axis.z, rotation.angle);
   return result;
}

ConsoleMethod(h2dShape3D, getShapeRotation, const char*, 2, 2,
              "()  \n @return Returns the shape rotation as a string formatted as \"val.x val.y val.z\"")
{
   // The angles last set, in radians and stored order; spinning does not alter them.
   return pointResult(object->getShapeRotation());
}

ConsoleMethod(h2dShape3D, getShapeOffset, const char*, 2, 2,
              "()  \n @return Returns the shape's offset as a string formatted as \"val.x val.y val.z\"")
{
   return pointResult(object->getShapeOffset());
}

ConsoleMethod(h2dShape3D, getShapeScale, const char*, 2, 2,
              "()  \n @return Returns the shape's scale as a string formatted as \"val.x val.y val.z\"")
{
   return pointResult(object->getShapeScale());
}
