// The scene object's script methods for its placement, size, rotation, flips, sort point, local
// and world points, world limit and motion targets.
#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dUtility.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"

namespace
{
// Lets scripts place, size, turn and flip a scene object, convert points, and set its motion
// targets and world limit. The helpers first settle which shape the arguments have, since a vector
// may come as one text \"x y\" or as two numbers, and everything after it shifts by one place
// accordingly. A call with a wrong shape warns and leaves the object alone. Many of the setters
// finish with updateSpatialConfig(true), after the new value is in place.
const char* formatVector(const h2dVector& v)
{
   return h2dFormatResult("%f %f", v.x, v.y);
}

// The vector of a method that takes exactly one, as one argument or two; false after the
// method's warning when the arguments have another shape.
bool readOnlyVector(S32 argc, const char** argv, h2dVector& vector, const char* method)
{
   // The answer is the number of arguments the vector took, counted from argv[2], with 0 for no
   // vector.
   const U32 used = h2dVectorArgument(argc, argv, 2, vector);
   // The vector must also be the last thing passed. \"3 4\" uses one argument and needs an argc of
   // 3; 3 and 4 use two and need 4. \"3 4\" followed by 5 uses one but has an argc of 4, so it is
   // refused.
   if (used == 0 || 2 + S32(used) != argc)
   {
      Con::warnf("h2dSceneObject::%s() - Invalid number of parameters!", method);
      return false;
   }
   return true;
}

// The optional flags and margin of the target methods, from argv[first] on.
struct TargetOptions
{
   // These values stand for options the caller left out. Options go by place alone, so giving a
   // margin means giving the three flags before it.
   bool autoStop = true;
   bool callback = false;
   bool snap = true;
   F32 margin = 0.1f;

   // first is the index just after the required arguments, which differs between methods and
   // between the two vector forms. With first at 4 and an argc of 6, autoStop and callback are
   // read from argv[4] and argv[5], while snap and margin keep their defaults.
   TargetOptions(S32 argc, const char** argv, S32 first)
   {
      if (argc > first)
         autoStop = strToBool(argv[first]);
      if (argc > first + 1)
         callback = strToBool(argv[first + 1]);
      if (argc > first + 2)
         snap = strToBool(argv[first + 2]);
      if (argc > first + 3)
         margin = strToFloat(argv[first + 3]);
   }
};

// A target given as one argument "x y" (with at most oneFormMax arguments in all) or as two
// numbers; answers the index of the argument after it, or 0 after the warning.
S32 readTargetVector(S32 argc, const char** argv, S32 oneFormMax, h2dVector& target, const char* method)
{
   // oneFormMax is the argc of a full call in the one-text form. Taking off the four options and
   // adding one for the second coordinate gives the least argc of the two-number form, hence the
   // 3. For setPositionTarget that is 7 and 4; for moveTo, which also needs a speed, it is 8 and
   // 5.
   const U32 used = h2dVectorArgument(argc, argv, 2, target);
   if ((used == 1 && argc <= oneFormMax) || (used == 2 && argc >= oneFormMax - 3))
      return 2 + S32(used);
   Con::warnf("h2dSceneObject::%s() - Invalid number of parameters!", method);
   // A successful answer is 3 or 4, so 0 cannot be mistaken for an index.
   return 0;
}
} // namespace

ConsoleMethod(h2dSceneObject, setArea, void, 3, 6, "(float x1, float y1, float x2, float y2) Sets the object's area.")
{
   F32 corners[4];
   // Skips the method and object arguments. The registration lets through one to four arguments,
   // which together must supply the four corner numbers.
   if (!h2dReadNumbers(argc - 2, argv + 2, 4, corners))
   {
      Con::warnf("h2dSceneObject::setArea() - Invalid number of parameters!");
      return;
   }
   // The corners need no particular order, because the object's setArea sorts them on each axis.
   object->setArea(h2dVector(corners[0], corners[1]), h2dVector(corners[2], corners[3]));
}

ConsoleMethod(h2dSceneObject, getArea, const char*, 2, 2, "() The world bounds as \"x1 y1 x2 y2\".")
{
   const F32* bounds = object->getWorldBounds();
   // The bounds are held as a corner and an extent, so the far corner is a sum: 10, 20, 30, 40 is
   // reported as \"10 20 40 60\", with six decimals each.
   return h2dFormatResult("%f %f %f %f", bounds[0], bounds[1], bounds[0] + bounds[2], bounds[1] + bounds[3]);
}

ConsoleMethod(h2dSceneObject, getAreaMin, const char*, 2, 2, "() The world bounds' top-left corner.")
{
   const F32* bounds = object->getWorldBounds();
   return h2dFormatResult("%f %f", bounds[0], bounds[1]);
}

ConsoleMethod(h2dSceneObject, getAreaMax, const char*, 2, 2, "() The world bounds' bottom-right corner.")
{
   const F32* bounds = object->getWorldBounds();
   return h2dFormatResult("%f %f", bounds[0] + bounds[2], bounds[1] + bounds[3]);
}

ConsoleMethod(h2dSceneObject, setPosition, void, 3, 4, "(float x, float y) Sets the object's position.")
{
   h2dVector position;
   if (!readOnlyVector(argc, argv, position, "setPosition"))
      return;
   object->setPosition(position);
   // The object's setPosition does not call this itself, so it follows here, once the body has its
   // new position.
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, setPositionX, void, 3, 3, "(float x) Sets the object's x position.")
{
   // The position is set as a whole, so the present y is read from the body and passed along with
   // the new x.
   object->setPosition(h2dVector(strToFloat(argv[2]), object->getPhysics().getPosition().y));
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, setPositionY, void, 3, 3, "(float y) Sets the object's y position.")
{
   object->setPosition(h2dVector(object->getPhysics().getPosition().x, strToFloat(argv[2])));
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, getPosition, const char*, 2, 2, "() The object's position.")
{
   return formatVector(object->getPhysics().getPosition());
}

ConsoleMethod(h2dSceneObject, getRenderPosition, const char*, 2, 2, "() The position the object is drawn at.")
{
   // Taken from the body's render tick value, which is kept apart from the position that
   // getPosition reports.
   return formatVector(object->getPhysics().getRenderTickPosition());
}

ConsoleMethod(h2dSceneObject, getPositionX, F64, 2, 2, "() The object's x position.")
{
   return object->getPhysics().getPosition().x;
}

ConsoleMethod(h2dSceneObject, getPositionY, F64, 2, 2, "() The object's y position.")
{
   return object->getPhysics().getPosition().y;
}

ConsoleMethod(h2dSceneObject, setRotation, void, 3, 3, "(float rotation) Sets the rotation in degrees.")
{
   object->setRotation(strToFloat(argv[2]));
   // As with the position, the object's setRotation writes to the body without making this call.
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, getRotation, F64, 2, 2, "() The rotation in degrees.")
{
   return object->getPhysics().getRotation();
}

ConsoleMethod(h2dSceneObject, getRenderRotation, F64, 2, 2, "() The rotation the object is drawn at.")
{
   return object->getPhysics().getRenderTickRotation();
}

ConsoleMethod(h2dSceneObject, setMountRotation, void, 3, 3, "(float rotation) Turns the link points further.")
{
   object->setMountRotation(strToFloat(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, getMountRotation, F64, 2, 2, "() The link points' extra rotation.")
{
   return object->getMountRotation();
}

ConsoleMethod(h2dSceneObject, setAutoMountRotation, void, 3, 3, "(float speed) Spins the link points.")
{
   object->setAutoMountRotation(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getAutoMountRotation, F64, 2, 2, "() The link points' spin.")
{
   return object->getAutoMountRotation();
}

ConsoleMethod(h2dSceneObject, setFlipX, void, 3, 3, "(bool flipX) Mirrors the object horizontally.")
{
   object->setFlipX(strToBool(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, setFlipY, void, 3, 3, "(bool flipY) Mirrors the object vertically.")
{
   object->setFlipY(strToBool(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, setFlip, void, 4, 4, "(bool flipX, bool flipY) Mirrors the object.")
{
   // The object's setFlip returns at once when neither flip changes, but the update below runs
   // either way.
   object->setFlip(strToBool(argv[2]), strToBool(argv[3]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, getFlipX, bool, 2, 2, "() Whether the object is mirrored horizontally.")
{
   return object->getFlipX();
}

ConsoleMethod(h2dSceneObject, getFlipY, bool, 2, 2, "() Whether the object is mirrored vertically.")
{
   return object->getFlipY();
}

ConsoleMethod(h2dSceneObject, getFlip, const char*, 2, 2, "() The flips as \"flipX flipY\".")
{
   // A bool prints as a number here, so an object mirrored only horizontally answers \"1 0\".
   return h2dFormatResult("%d %d", object->getFlipX(), object->getFlipY());
}

ConsoleMethod(h2dSceneObject, setSortPoint, void, 3, 4, "(float x, float y) The layer sorting point in local units.")
{
   h2dVector point;
   if (readOnlyVector(argc, argv, point, "setSortPoint"))
      object->setSortPoint(point);
}

ConsoleMethod(h2dSceneObject, setSortPointX, void, 3, 3, "(float x) The sorting point's x.")
{
   // Keeps the present y, since the sort point is set as a pair.
   object->setSortPoint(h2dVector(strToFloat(argv[2]), object->getSortPoint().y));
}

ConsoleMethod(h2dSceneObject, setSortPointY, void, 3, 3, "(float y) The sorting point's y.")
{
   object->setSortPoint(h2dVector(object->getSortPoint().x, strToFloat(argv[2])));
}

ConsoleMethod(h2dSceneObject, getSortPoint, const char*, 2, 2, "() The sorting point.")
{
   return formatVector(object->getSortPoint());
}

ConsoleMethod(h2dSceneObject, getSortPointX, F64, 2, 2, "() The sorting point's x.")
{
   return object->getSortPoint().x;
}

ConsoleMethod(h2dSceneObject, getSortPointY, F64, 2, 2, "() The sorting point's y.")
{
   return object->getSortPoint().y;
}

ConsoleMethod(h2dSceneObject, setSize, void, 3, 4, "(float width, [float height]) Sets the size; one number a square.")
{
   h2dVector size;
   // The single number has to be caught first, because readOnlyVector accepts nothing but a pair.
   // 5 gives a size of (5, 5); \"5 3\" and the two arguments 5 and 3 both go on to the other
   // branch and give (5, 3).
   if (argc == 3 && h2dStringElementCount(argv[2]) == 1)
      size = h2dVector(strToFloat(argv[2]), strToFloat(argv[2]));
   else if (!readOnlyVector(argc, argv, size, "setSize"))
      return;
   object->setSize(size);
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, getSize, const char*, 2, 2, "() The size as \"width height\".")
{
   return formatVector(object->getPhysics().getSize());
}

namespace
{
// Sets one size component and keeps the other.
void setSizeComponent(h2dSceneObject* object, U32 axis, F32 value)
{
   // This is a copy, so the body sees nothing until setSize is called with the whole pair. With a
   // size of (4, 2), axis 1 and value 6 give (4, 6).
   h2dVector size = object->getPhysics().getSize();
   (axis == 0 ? size.x : size.y) = value;
   object->setSize(size);
}
} // namespace

ConsoleMethod(h2dSceneObject, setSizeX, void, 3, 3, "(float width) Sets the width.")
{
   setSizeComponent(object, 0, strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, setSizeY, void, 3, 3, "(float height) Sets the height.")
{
   setSizeComponent(object, 1, strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, setWidth, void, 3, 3, "(float width) Sets the width.")
{
   setSizeComponent(object, 0, strToFloat(argv[2]));
   // This call is the difference from setSizeX, which ends once the size is set; setHeight and
   // setSizeY differ in the same way.
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, setHeight, void, 3, 3, "(float height) Sets the height.")
{
   setSizeComponent(object, 1, strToFloat(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(h2dSceneObject, getSizeX, F64, 2, 2, "() The width.")
{
   return object->getPhysics().getSize().x;
}

ConsoleMethod(h2dSceneObject, getSizeY, F64, 2, 2, "() The height.")
{
   return object->getPhysics().getSize().y;
}

ConsoleMethod(h2dSceneObject, getWidth, F64, 2, 2, "() The width.")
{
   return object->getPhysics().getSize().x;
}

ConsoleMethod(h2dSceneObject, getHeight, F64, 2, 2, "() The height.")
{
   return object->getPhysics().getSize().y;
}

ConsoleMethod(h2dSceneObject, setAutoRotation, void, 3, 3, "(float speed) Turns the object in degrees per second.")
{
   object->getPhysics().setAutoRotation(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getAutoRotation, F64, 2, 2, "() The automatic turn in degrees per second.")
{
   return object->getPhysics().getAutoRotation();
}

ConsoleMethod(h2dSceneObject, setForwardMovementOnly, void, 3, 3, "(bool forwardOnly) Moves only forwards.")
{
   object->getPhysics().setForwardOnly(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getForwardMovementOnly, bool, 2, 2, "() Whether the object moves only forwards.")
{
   return object->getPhysics().getForwardOnly();
}

ConsoleMethod(h2dSceneObject, setForwardSpeed, void, 3, 3, "(float speed) The forward speed of a forward-only object.")
{
   // Forward-only movement has to be switched on beforehand, as the object's method otherwise
   // leaves the velocity alone. A negative speed brings a warning and no change.
   object->setForwardSpeed(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getLocalPoint, const char*, 3, 4, "(float x, float y) A world point in local units.")
{
   h2dVector point;
   if (!readOnlyVector(argc, argv, point, "getLocalPoint"))
      return "";
   // Local units run from -1 to 1 across the object, so its centre gives zero on both axes
   // whatever its size.
   return formatVector(object->getLocalPoint(point));
}

ConsoleMethod(h2dSceneObject, getWorldPoint, const char*, 3, 4, "(float x, float y) A local point in world units.")
{
   h2dVector point;
   if (!readOnlyVector(argc, argv, point, "getWorldPoint"))
      return "";
   return formatVector(object->getWorldPoint(point));
}

// ---- Motion targets ---------------------------------------------------------------------------------

ConsoleMethod(h2dSceneObject, setPositionTarget, void, 3, 8,
              "(h2dVector positionTarget, [bool autoStop = true], [bool callback = false], [bool snap = true], "
              "[float targetMargin = 0.1]) Stops or calls back when the object reaches the target.")
{
   h2dVector target;
   // 7 is the argc of a full call with the target as one text: method, object, target and four
   // options. \"10 20\", true gives next as 3, while 10, 20, true gives 4, and both find the flag
   // there.
   const S32 next = readTargetVector(argc, argv, 7, target, "setPositionTarget");
   if (!next)
      return;
   const TargetOptions options(argc, argv, next);
   // Only the target is set here, with no velocity; moveTo is the method that also sets the object
   // going.
   object->getPhysics().setPositionTarget(target, options.autoStop, options.callback, options.snap, options.margin);
}

ConsoleMethod(h2dSceneObject, setRotationTarget, void, 3, 7,
              "(float rotationTarget, [bool autoStop = true], [bool callback = false], [bool snap = true], "
              "[float targetMargin = 0.1]) Stops or calls back when the object reaches the rotation.")
{
   // A rotation is always a single argument, so the options start at a fixed place and no shape
   // has to be worked out.
   const TargetOptions options(argc, argv, 3);
   object->getPhysics().setRotationTarget(strToFloat(argv[2]), options.autoStop, options.callback, options.snap,
                                          options.margin);
}

ConsoleMethod(h2dSceneObject, setPositionTargetOff, void, 2, 2, "() Drops the position target.")
{
   object->getPhysics().clearPositionTarget();
}

ConsoleMethod(h2dSceneObject, setRotationTargetOff, void, 2, 2, "() Drops the rotation target.")
{
   object->getPhysics().clearRotationTarget();
}

ConsoleMethod(h2dSceneObject, moveTo, void, 4, 9,
              "(h2dVector positionTarget, float linearSpeed, [bool autoStop = true], [bool callback = false], "
              "[bool snap = true], [float targetMargin = 0.1]) Moves straight to the target.")
{
   h2dVector target;
   // The index after the target is where the speed stands. 8 is one more than in
   // setPositionTarget, because the speed is required as well.
   const S32 speedIndex = readTargetVector(argc, argv, 8, target, "moveTo");
   // A 0 means that readTargetVector has warned already, so the warning below is kept for a
   // missing speed and no failure is reported twice.
   if (!speedIndex || speedIndex >= argc)
   {
      if (speedIndex)
         Con::warnf("h2dSceneObject::moveTo() - Invalid number of parameters!");
      return;
   }
   // The options follow the speed. In 10, 20, 5, false the speed is argv[4] and autoStop is read
   // from argv[5].
   const TargetOptions options(argc, argv, speedIndex + 1);
   object->moveTo(target, strToFloat(argv[speedIndex]), options.autoStop, options.callback, options.snap,
                  options.margin);
}

ConsoleMethod(h2dSceneObject, rotateTo, void, 4, 8,
              "(float rotationTarget, float angularSpeed, [bool autoStop = true], [bool callback = false], "
              "[bool snap = true], [float targetMargin = 0.1]) Turns the shorter way to the rotation.")
{
   const TargetOptions options(argc, argv, 4);
   // The sign is dropped before the call, because the direction comes from the shorter way and not
   // from the speed. -30 therefore turns at 30 without the warning the object's rotateTo gives for
   // a speed that is not above zero, which leaves zero as the case that warns.
   object->rotateTo(strToFloat(argv[2]), mFabsF(strToFloat(argv[3])), options.autoStop, options.callback,
                    options.snap, options.margin);
}

// ---- World limit ------------------------------------------------------------------------------------

ConsoleMethod(h2dSceneObject, setWorldLimit, void, 3, 8,
              "(limitMode, [float minX / float minY / float maxX / float maxY], [bool callback?]) Keeps the "
              "object inside the area.")
{
   const U32 mode = h2dSceneObject::getWorldLimitModeValue(argv[2]);
   h2dVector min, max;
   bool callback = false;
   // A mode of off, or a name that is not known, needs no corners; further arguments are then
   // ignored and the mode value is passed on to setWorldLimit as it is.
   if (mode != h2dSceneObject::WorldLimitOff && mode != h2dSceneObject::WorldLimitInvalid)
   {
      if (argc == 3)
      {
         Con::warnf("h2dSceneObject::setWorldLimit() - Must specify bounds with this limit mode!");
         return;
      }
      // The corners take every argument after the mode, or all but a last one that is the flag.
      F32 corners[4];
      // Leaves out the method, the object and the mode. With a mode, \"0 0 10 10\" and true, two
      // arguments remain.
      const S32 cornerArgs = argc - 3;
      // The first attempt takes every remaining argument as part of the corners. If that fails,
      // the last one is assumed to be the flag and the second attempt leaves it out, so in the
      // example above \"0 0 10 10\" is read alone and true becomes the flag.
      const bool flagged = !h2dReadNumbers(cornerArgs, argv + 3, 4, corners);
      if (flagged && !h2dReadNumbers(cornerArgs - 1, argv + 3, 4, corners))
      {
         Con::warnf("h2dSceneObject::setWorldLimit() - Invalid number of parameters!");
         return;
      }
      min = h2dVector(corners[0], corners[1]);
      max = h2dVector(corners[2], corners[3]);
      // The last argument counts as a flag only when the corners did not use it. With 0, 0, 10, 10
      // it is the bottom corner, and reading that number as a flag could switch the callback on
      // unasked.
      callback = flagged && strToBool(argv[argc - 1]);
   }
   object->setWorldLimit(mode, min, max, callback);
}

ConsoleMethod(h2dSceneObject, getWorldLimit, const char*, 2, 2,
              "() The world limit as \"mode minX minY maxX maxY callback\".")
{
   const h2dVector& min = object->getWorldLimitMin();
   const h2dVector& max = object->getWorldLimitMax();
   // The values come in the order setWorldLimit takes them. The callback is written as a word,
   // unlike the 1 and 0 of getFlip.
   return h2dFormatResult("%s %f %f %f %f %s", h2dSceneObject::getWorldLimitModeName(object->getWorldLimitMode()),
                          min.x, min.y, max.x, max.y, object->getWorldLimitCallback() ? "true" : "false");
}

ConsoleMethod(h2dSceneObject, setDefaultWorldLimit, void, 2, 2, "() A limit 25 times the object's size around it.")
{
   object->setDefaultWorldLimit();
}

ConsoleMethod(h2dSceneObject, getIsPointInObject, bool, 3, 4,
              "(float x, float y) Whether the world point lies inside the object's collision shape.")
{
   h2dVector point;
   // A call with the wrong shape answers false just as a point outside does; the warning is what
   // tells them apart.
   if (!readOnlyVector(argc, argv, point, "getIsPointInObject"))
      return false;
   return object->getIsPointInObject(point);
}
