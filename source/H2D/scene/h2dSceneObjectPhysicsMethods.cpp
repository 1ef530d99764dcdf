// The scene object's physics script methods: material values, mass and inertia, velocities and
// their limits, impulses and constant forces (also as an angle and a magnitude), rest and
// suppression, and the collision material.
#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dUtility.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"

#include <cmath>

namespace
{
// Gives scripts access to the physics of a scene object. Arguments arrive as text from argv[2] on,
// are turned into numbers, flags or vectors, and then go to the h2dPhysics body that getPhysics
// returns; friction, restitution, density, damping and the collision material are set through the
// object's own methods instead, though their getters read the body. Setters for one component read
// the other from the body and write the pair back. The polar methods share one angle convention,
// and the force methods share one way of reading their arguments.
constexpr F64 DegreesToRadians = 3.141592653589793 / 180.0;

// The vector of an angle in degrees (0 up, 90 right) and a magnitude.
h2dVector polarVector(F32 angle, F32 magnitude)
{
   // The angle is brought within one turn while still in degrees, so 450 is converted as 90. The
   // product is worked out in F64 and only then rounded to F32.
   const F32 radians = F32(F64(mFmodF(angle, 360.0f)) * DegreesToRadians);
   // World y grows downwards, so up is negative y: angle 0 with magnitude 10 gives (0, -10), and
   // angle 90 gives about (10, 0).
   return h2dVector(mSinF(radians) * magnitude, -mCosF(radians) * magnitude);
}

// A force given as one argument of two numbers or as two numbers, with the gravitic flag in the
// argument after it; false after the method's warning when neither shape fits.
bool readForce(S32 argc, const char** argv, const char* warning, h2dVector& force, bool& gravitic)
{
   // The number of words in the first argument decides which form the caller used. A text of three
   // numbers, or an empty one, fits neither form and ends at the warning.
   const U32 elements = h2dStringElementCount(argv[2]);
   // One argument for the vector leaves room for the flag alone, so argc may be 3 or 4. A call
   // with \"3 4\", true and one more argument has an argc of 5 and is refused.
   if (elements == 2 && argc <= 4)
   {
      force = h2dParseVector(argv[2]);
      // The argc test comes first so that argv[3] is read only when the caller passed it; a flag
      // left out means false.
      gravitic = argc > 3 && strToBool(argv[3]);
      return true;
   }
   // A lone number has no y to go with it, so at least two arguments are needed here. The flag
   // then moves one place on: 3, 4, true puts it in argv[4].
   if (elements == 1 && argc >= 4)
   {
      force = h2dVector(strToFloat(argv[2]), strToFloat(argv[3]));
      gravitic = argc > 4 && strToBool(argv[4]);
      return true;
   }
   // The text goes through \"%s\" so that a percent sign in it would not be taken as a format.
   // Neither output has been written at this point, so the caller's starting values stand.
   Con::warnf("%s", warning);
   return false;
}

// An impulse, multiplied by the mass when gravitic.
void addImpulse(h2dSceneObject* object, const h2dVector& force, bool gravitic)
{
   h2dPhysics& body = object->getPhysics();
   // The mass is read and multiplied in at the time of the call: a gravitic force of (3, 0) on a
   // mass of 2 becomes an impulse of (6, 0). Later changes of mass do not alter an impulse already
   // handed over.
   body.addImpulse(gravitic ? force * body.getMass() : force);
}

const char* vectorResult(const h2dVector& v)
{
   // %f writes six decimals, so a component smaller than about half a millionth reads as zero in
   // script.
   return h2dFormatResult("%f %f", v.x, v.y);
}
} // namespace

// ---- Material, mass and inertia ---------------------------------------------------------------

ConsoleMethod(h2dSceneObject, setCollisionMaterial, void, 3, 3,
              "(h2dCollisionMaterialDatablock material) Applies the material's values.")
{
   // The material stays text here; finding the datablock it stands for is left to the object's
   // method.
   object->setCollisionMaterial(argv[2]);
}

ConsoleMethod(h2dSceneObject, setFriction, void, 3, 3, "(float friction) At least 0.")
{
   object->setFriction(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getFriction, F64, 2, 2, "() The friction.")
{
   return object->getPhysics().getFriction();
}

ConsoleMethod(h2dSceneObject, setRestitution, void, 3, 3, "(float restitution) 0 to 1.")
{
   object->setRestitution(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getRestitution, F64, 2, 2, "() The restitution.")
{
   return object->getPhysics().getRestitution();
}

ConsoleMethod(h2dSceneObject, setDensity, void, 3, 3,
              "(float density) At least 0; mass and inertia follow when automatic.")
{
   object->setDensity(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getDensity, F64, 2, 2, "() The density.")
{
   return object->getPhysics().getDensity();
}

ConsoleMethod(h2dSceneObject, setDamping, void, 3, 3, "(float damping) At least 0.")
{
   object->setDamping(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getDamping, F64, 2, 2, "() The damping.")
{
   return object->getPhysics().getDamping();
}

ConsoleMethod(h2dSceneObject, setAutoMassInertia, void, 3, 3,
              "(bool status) Whether mass and inertia follow from the density and the shape.")
{
   object->getPhysics().setAutoMassInertia(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getAutoMassInertia, bool, 2, 2, "() Whether mass and inertia are automatic.")
{
   return object->getPhysics().getAutoMassInertia();
}

ConsoleMethod(h2dSceneObject, setMass, void, 3, 3, "(float mass) The mass.")
{
   object->getPhysics().setMass(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getMass, F64, 2, 2, "() The mass.")
{
   return object->getPhysics().getMass();
}

ConsoleMethod(h2dSceneObject, setInertialMoment, void, 3, 3, "(float inertia) The moment of inertia.")
{
   object->getPhysics().setInertia(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getInertialMoment, F64, 2, 2, "() The moment of inertia.")
{
   return object->getPhysics().getInertia();
}

ConsoleMethod(h2dSceneObject, setForceScale, void, 3, 3, "(float scale) Scales every force and impulse.")
{
   object->getPhysics().setForceScale(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getForceScale, F64, 2, 2, "() The force scale.")
{
   return object->getPhysics().getForceScale();
}

ConsoleMethod(h2dSceneObject, setImmovable, void, 2, 3, "(bool status) Immovable objects stand still; no argument is true.")
{
   // With no argument the first half is true and argv[2] is never read, so a bare call makes the
   // object immovable.
   object->getPhysics().setImmovable(argc < 3 || strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getImmovable, bool, 2, 2, "() Whether the object is immovable or massless.")
{
   // This asks the body whether it is static instead of reading back the flag that setImmovable
   // wrote, so the two need not agree: an object without mass can answer true after
   // setImmovable(false).
   return object->getPhysics().isStatic();
}

ConsoleMethod(h2dSceneObject, setAtRest, void, 2, 2, "() Stops the object's motion and forces.")
{
   object->getPhysics().stop();
}

ConsoleMethod(h2dSceneObject, getAtRest, bool, 2, 2, "() Whether the object is still.")
{
   const h2dPhysics& body = object->getPhysics();
   // Both the movement and the spin must be near zero. The linear test uses the squared speed,
   // which saves a square root but also changes the scale of the tolerance: a speed of 0.01 is
   // tested as 0.0001. The spin loses its sign first, so both directions count alike.
   return mIsZero(body.getLinearVelocity().lenSquared()) && mIsZero(mFabsF(body.getAngularVelocity()));
}

ConsoleMethod(h2dSceneObject, setPhysicsSuppress, void, 3, 3,
              "(bool status) Suspends the physical responses; setting it stops the object.")
{
   object->getPhysics().setPhysicsSuppress(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getPhysicsSuppress, bool, 2, 2, "() Whether physics is suppressed.")
{
   return object->getPhysics().getPhysicsSuppress();
}

// ---- Velocities -----------------------------------------------------------------------------------

ConsoleMethod(h2dSceneObject, setLinearVelocity, void, 3, 4, "(float velocityX, float velocityY) The velocity.")
{
   // Accepts one argument \"3 4\" or two arguments 3 and 4. A lone number, or a pair followed by a
   // further argument, only warns and leaves the velocity as it was.
   const U32 elements = h2dStringElementCount(argv[2]);
   if (elements == 2 && argc == 3)
      object->getPhysics().setLinearVelocity(h2dParseVector(argv[2]));
   else if (elements == 1 && argc >= 4)
      object->getPhysics().setLinearVelocity(h2dVector(strToFloat(argv[2]), strToFloat(argv[3])));
   else
      Con::warnf("h2dSceneObject::setLinearVelocity - Invalid number of parameters!");
}

ConsoleMethod(h2dSceneObject, setLinearVelocityX, void, 3, 3, "(float velocityX) The velocity's x.")
{
   h2dPhysics& body = object->getPhysics();
   // The body takes the velocity as a whole, so the present y is read and passed back with the new
   // x. With (3, 4) in place, setting x to 7 gives (7, 4).
   body.setLinearVelocity(h2dVector(strToFloat(argv[2]), body.getLinearVelocity().y));
}

ConsoleMethod(h2dSceneObject, setLinearVelocityY, void, 3, 3, "(float velocityY) The velocity's y.")
{
   h2dPhysics& body = object->getPhysics();
   // The mirror of setLinearVelocityX: x is carried over and only y is replaced.
   body.setLinearVelocity(h2dVector(body.getLinearVelocity().x, strToFloat(argv[2])));
}

ConsoleMethod(h2dSceneObject, setLinearVelocityPolar, void, 4, 4,
              "(float angle, float speed) The velocity as degrees (0 up, 90 right) and a speed.")
{
   // An angle of 90 and a speed of 5 give about (5, 0), while an angle of 180 gives about (0, 5),
   // which is downwards.
   object->getPhysics().setLinearVelocity(polarVector(strToFloat(argv[2]), strToFloat(argv[3])));
}

ConsoleMethod(h2dSceneObject, getLinearVelocity, const char*, 2, 2, "() The velocity.")
{
   // The text has the \"x y\" form that setLinearVelocity accepts as its single argument, so a
   // script can store a velocity and put it back later.
   return vectorResult(object->getPhysics().getLinearVelocity());
}

ConsoleMethod(h2dSceneObject, getLinearVelocityX, F64, 2, 2, "() The velocity's x.")
{
   return object->getPhysics().getLinearVelocity().x;
}

ConsoleMethod(h2dSceneObject, getLinearVelocityY, F64, 2, 2, "() The velocity's y.")
{
   return object->getPhysics().getLinearVelocity().y;
}

ConsoleMethod(h2dSceneObject, getLinearVelocityPolar, const char*, 2, 2,
              "() The velocity as \"angle speed\", the angle in degrees from -180 to 180.")
{
   const h2dVector& v = object->getPhysics().getLinearVelocity();
   // Undoes polarVector, which is why x comes first and y is negated. A velocity of (5, 0) reads
   // as 90 degrees. The range is half a turn to each side, so a velocity set with an angle of 270
   // reads back as about -90.
   const F64 angle = std::atan2(F64(v.x), -F64(v.y)) / DegreesToRadians;
   return h2dFormatResult("%f %f", angle, v.len());
}

ConsoleMethod(h2dSceneObject, setAngularVelocity, void, 3, 3, "(float degreesPerSecond) The spin.")
{
   object->getPhysics().setAngularVelocity(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getAngularVelocity, F64, 2, 2, "() The spin in degrees per second.")
{
   return object->getPhysics().getAngularVelocity();
}

ConsoleMethod(h2dSceneObject, setMinLinearVelocity, void, 3, 3, "(float speed) The slowest motion kept.")
{
   object->getPhysics().setMinLinearVelocity(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getMinLinearVelocity, F64, 2, 2, "() The slowest motion kept.")
{
   return object->getPhysics().getMinLinearVelocity();
}

ConsoleMethod(h2dSceneObject, setMaxLinearVelocity, void, 3, 3, "(float speed) The fastest motion allowed.")
{
   object->getPhysics().setMaxLinearVelocity(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getMaxLinearVelocity, F64, 2, 2, "() The fastest motion allowed.")
{
   return object->getPhysics().getMaxLinearVelocity();
}

ConsoleMethod(h2dSceneObject, setMinAngularVelocity, void, 3, 3, "(float degreesPerSecond) The slowest spin kept.")
{
   object->getPhysics().setMinAngularVelocity(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getMinAngularVelocity, F64, 2, 2, "() The slowest spin kept.")
{
   return object->getPhysics().getMinAngularVelocity();
}

ConsoleMethod(h2dSceneObject, setMaxAngularVelocity, void, 3, 3, "(float degreesPerSecond) The fastest spin allowed.")
{
   object->getPhysics().setMaxAngularVelocity(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneObject, getMaxAngularVelocity, F64, 2, 2, "() The fastest spin allowed.")
{
   return object->getPhysics().getMaxAngularVelocity();
}

// ---- Impulses and constant forces ---------------------------------------------------------------

ConsoleMethod(h2dSceneObject, setImpulseForce, void, 3, 5,
              "(float impulseForceX / float impulseForceY, [bool gravitic? = false]) Adds an impulse; a gravitic "
              "one is multiplied by the mass.")
{
   h2dVector force;
   bool gravitic = false;
   // When the arguments fit neither form, readForce has already warned and no impulse is added.
   if (readForce(argc, argv, "h2dSceneObject::setImpulseForce() - Invalid number of parameters!", force, gravitic))
      addImpulse(object, force, gravitic);
}

ConsoleMethod(h2dSceneObject, setImpulseForcePolar, void, 4, 5,
              "(float angle, float force, [bool gravitic? = false]) Adds an impulse given as degrees and a "
              "magnitude.")
{
   // The registration guarantees the angle and the force, so only the flag needs an argc test.
   // Angle 90, force 10 and a gravitic flag on a mass of 2 add an impulse of about (20, 0).
   addImpulse(object, polarVector(strToFloat(argv[2]), strToFloat(argv[3])), argc > 4 && strToBool(argv[4]));
}

ConsoleMethod(h2dSceneObject, setConstantForce, void, 3, 5,
              "(float forceX / float forceY, [gravitic? = false]) A force applied every tick; a gravitic one is "
              "multiplied by the mass.")
{
   h2dVector force;
   bool gravitic = false;
   // Unlike addImpulse, nothing is multiplied here: the body receives the plain force and the flag
   // side by side. Both are replaced together, so leaving the flag out turns a gravitic force into
   // an ordinary one.
   if (readForce(argc, argv, "h2dSceneObject::setConstantForce() - Invalid number of parameters!", force, gravitic))
      object->getPhysics().setConstantForce(force, gravitic);
}

ConsoleMethod(h2dSceneObject, setConstantForcePolar, void, 4, 5,
              "(float angle, float force, [bool gravitic? = false]) The constant force as degrees and a "
              "magnitude.")
{
   // As in setConstantForce, a missing flag counts as false and replaces the one the body had.
   object->getPhysics().setConstantForce(polarVector(strToFloat(argv[2]), strToFloat(argv[3])),
                                         argc > 4 && strToBool(argv[4]));
}

ConsoleMethod(h2dSceneObject, setConstantForceX, void, 3, 3, "(float forceX) The constant force's x.")
{
   h2dPhysics& body = object->getPhysics();
   // Force and flag are set in one call, so the present y and the present flag are passed back
   // with the new x; otherwise changing one component would reset the rest.
   body.setConstantForce(h2dVector(strToFloat(argv[2]), body.getConstantForce().y), body.getGraviticConstantForce());
}

ConsoleMethod(h2dSceneObject, setConstantForceY, void, 3, 3, "(float forceY) The constant force's y.")
{
   h2dPhysics& body = object->getPhysics();
   // Keeps x and the gravitic flag for the same reason as setConstantForceX.
   body.setConstantForce(h2dVector(body.getConstantForce().x, strToFloat(argv[2])), body.getGraviticConstantForce());
}

ConsoleMethod(h2dSceneObject, setGraviticConstantForce, void, 3, 3,
              "(bool gravitic) Whether the constant force is multiplied by the mass.")
{
   h2dPhysics& body = object->getPhysics();
   // Passes the present force back unchanged, so only the flag differs afterwards: a force of (3,
   // 0) still reads as \"3 0\" in value, whatever the mass.
   body.setConstantForce(body.getConstantForce(), strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, stopConstantForce, void, 2, 2, "() Removes the constant force.")
{
   // The flag is cleared along with the force. Since setConstantForceX and setConstantForceY carry
   // the flag over, a force built with them after this starts out as not gravitic.
   object->getPhysics().setConstantForce(h2dVector(0.0f, 0.0f), false);
}

ConsoleMethod(h2dSceneObject, getConstantForce, const char*, 2, 2, "() The constant force.")
{
   // The text holds the two components alone; whether they are gravitic has to be asked with
   // getGraviticConstantForce.
   return vectorResult(object->getPhysics().getConstantForce());
}

ConsoleMethod(h2dSceneObject, getConstantForceX, F64, 2, 2, "() The constant force's x.")
{
   return object->getPhysics().getConstantForce().x;
}

ConsoleMethod(h2dSceneObject, getConstantForceY, F64, 2, 2, "() The constant force's y.")
{
   return object->getPhysics().getConstantForce().y;
}

ConsoleMethod(h2dSceneObject, getGraviticConstantForce, bool, 2, 2,
              "() Whether the constant force is multiplied by the mass.")
{
   return object->getPhysics().getGraviticConstantForce();
}
