// The scene object's collision script methods: send and receive flags, masks, callbacks, the
// collision shape and modes, and the casts that look ahead.
#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dUtility.h"
#include "H2D/physics/h2dCollisionModeNames.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
// The numbers of the set bits in increasing order, separated by single blanks.
const char* maskNumbers(U32 mask)
{
   // Each of the 32 bit numbers is given three characters, a blank and at most two digits, with
   // one byte more for the terminator. A full mask needs less: bits 0 to 9 take 19 characters and
   // bits 10 to 31 take 66, which makes 85.
   char* buffer = Con::getReturnBuffer(32 * 3 + 1);
   // Terminating the buffer first makes a mask of 0 return an empty string, since the loop then
   // writes nothing.
   buffer[0] = 0;
   U32 used = 0;
   // The limit of 4 holds the longest piece: a blank, two digits and the terminator. The blank
   // goes in front of a number once something is written, so mask 0x25, with bits 0, 2 and 5 set,
   // gives "0 2 5". Advancing by the returned length lets the next piece overwrite the last
   // terminator.
   for (U32 bit = 0; bit < 32; bit++)
      if (mask & (1u << bit))
         used += U32(strFormat(buffer + used, 4, used ? " %u" : "%u", bit));
   return buffer;
}

// Formats the pairs for getCollisionActive and getCollisionPhysics. The flags print as integers,
// so a script reads "1 0" and can take the two words apart.
const char* flagPair(bool a, bool b)
{
   return h2dFormatResult("%d %d", a, b);
}

// Reads the custom polygon's points in one of the three argument shapes; false after the
// warning when they do not fit.
bool readCustomPolygon(S32 argc, const char** argv, U32 count, Point2F* points)
{
   // The first point argument alone picks the shape: one element means a coordinate per argument,
   // two a point per argument, and more the whole polygon in one string. The caller must already
   // have limited count to the size of points, which is filled up to count without a check here.
   const U32 elements = h2dStringElementCount(argv[3]);
   if (elements == 1)
   {
      // The points start at argv[3], behind the method name, the object and the count, so a
      // triangle needs 2 * 3 + 3 = 9 arguments.
      if (U32(argc) != 2 * count + 3)
      {
         Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                    argc - 3, S32(2 * count));
         return false;
      }
      // Point i sits at argv[3 + 2 * i] and the argument after it. The last point of a triangle, i
      // = 2, reads argv[7] and argv[8], which the count test above guarantees to exist.
      for (U32 i = 0; i < count; i++)
         points[i] = Point2F(strToFloat(argv[3 + 2 * i]), strToFloat(argv[4 + 2 * i]));
      return true;
   }
   if (elements == 2)
   {
      // A triangle given as three "x y" strings has argc 6. A single point written as "x y" also
      // takes this branch, with argc 4, and does not reach the one-string shape below.
      if (U32(argc) != count + 3)
      {
         Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '%d'; expected '%d'!",
                    argc - 3, S32(count));
         return false;
      }
      for (U32 i = 0; i < count; i++)
      {
         // Only argv[3] has been measured so far, so each argument is counted again before it is
         // parsed. Points ahead of a bad one are already stored, which is why the caller must not
         // use the array after false.
         if (h2dStringElementCount(argv[3 + i]) != 2)
         {
            Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '%d'", S32(i));
            return false;
         }
         const h2dVector point = h2dParseVector(argv[3 + i]);
         points[i] = Point2F(point.x, point.y);
      }
      return true;
   }
   // One and two elements have returned above, so this is reached by an argument without elements.
   if (elements < 2)
   {
      Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", S32(elements));
      return false;
   }
   // In the one-string shape the elements are counted instead of the arguments: a triangle needs
   // six in argv[3].
   if (elements != 2 * count)
   {
      Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                 S32(elements), S32(2 * count));
      return false;
   }
   for (U32 i = 0; i < count; i++)
   {
      // The second argument is the element to start at, so point i = 2 is read from elements 4 and
      // 5.
      const h2dVector point = h2dParseVector(argv[3], 2 * i);
      points[i] = Point2F(point.x, point.y);
   }
   return true;
}
} // namespace

// ---- Send and receive ---------------------------------------------------------------------------

ConsoleMethod(h2dSceneObject, setCollisionActive, void, 4, 4,
              "(bool send, bool receive) Whether the object sends and receives collisions.")
{
   object->setCollisionActive(strToBool(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(h2dSceneObject, setCollisionActiveSend, void, 3, 3, "(bool send) Whether the object sends collisions.")
{
   object->setCollisionActiveSend(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, setCollisionActiveReceive, void, 3, 3,
              "(bool receive) Whether the object receives collisions.")
{
   object->setCollisionActiveReceive(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getCollisionActiveSend, bool, 2, 2, "() Whether the object sends collisions now.")
{
   return object->getCollisionActiveSend();
}

ConsoleMethod(h2dSceneObject, getCollisionActiveReceive, bool, 2, 2,
              "() Whether the object receives collisions now.")
{
   return object->getCollisionActiveReceive();
}

ConsoleMethod(h2dSceneObject, getCollisionActive, const char*, 2, 2, "() The send and receive flags as \"send receive\".")
{
   return flagPair(object->getCollisionActiveSend(), object->getCollisionActiveReceive());
}

ConsoleMethod(h2dSceneObject, setCollisionPhysics, void, 4, 4,
              "(bool send, bool receive) Whether the object gives and takes physical responses.")
{
   object->setCollisionPhysics(strToBool(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(h2dSceneObject, setCollisionPhysicsSend, void, 3, 3,
              "(bool send) Whether the object takes a physical response to the collisions it sends.")
{
   object->setCollisionPhysicsSend(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, setCollisionPhysicsReceive, void, 3, 3,
              "(bool receive) Whether the object takes a physical response to the collisions it receives.")
{
   object->setCollisionPhysicsReceive(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getCollisionPhysicsSend, bool, 2, 2, "() The effective physics send flag.")
{
   return object->getCollisionPhysicsSend();
}

ConsoleMethod(h2dSceneObject, getCollisionPhysicsReceive, bool, 2, 2, "() The effective physics receive flag.")
{
   return object->getCollisionPhysicsReceive();
}

ConsoleMethod(h2dSceneObject, getCollisionPhysics, const char*, 2, 2,
              "() The physics flags as \"send receive\".")
{
   return flagPair(object->getCollisionPhysicsSend(), object->getCollisionPhysicsReceive());
}

// ---- Masks ------------------------------------------------------------------------------------------

ConsoleMethod(h2dSceneObject, setCollisionMasks, void, 3, 4,
              "(groupMask, [layerMask]) The groups and layers collided with; all layers when none given.")
{
   // The argument is the bit mask itself, not a list of numbers as setCollisionGroups takes: 5
   // stands for groups 0 and 2.
   object->setCollisionGroups(U32(strToInt(argv[2])));
   // Leaving out the layer mask does not keep the old one; it sets all 32 bits.
   object->setCollisionLayers(argc > 3 ? U32(strToInt(argv[3])) : ~0u);
}

ConsoleMethod(h2dSceneObject, getCollisionMasks, const char*, 2, 2, "() The masks as \"groups layers\".")
{
   // The masks are printed as signed numbers, so one with bit 31 set comes out negative and a full
   // mask reads "-1".
   return h2dFormatResult("%d %d", S32(object->getCollisionGroups()), S32(object->getCollisionLayers()));
}

ConsoleMethod(h2dSceneObject, setCollisionAgainst, void, 3, 4,
              "(h2dSceneObject object, [clearMasks? = false]) Collides with the other object's group and layer.")
{
   // The cast gives null both when nothing is found and when the found object is of another kind,
   // so one warning covers both cases.
   const h2dSceneObject* other = dynamic_cast<h2dSceneObject*>(Sim::findObject(argv[2]));
   if (!other)
   {
      Con::warnf("h2dSceneObject::setCollisionAgainst() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   const bool clear = argc > 3 && strToBool(argv[3]);
   // Without clearing, the other object's bits join those already set: a mask of 1 and a group
   // mask of 4 give 5, while clearing gives 4. Just this object's masks change, as the other is
   // only read.
   object->setCollisionGroups(other->getGraphGroupMask() | (clear ? 0 : object->getCollisionGroups()));
   object->setCollisionLayers(other->getLayerMask() | (clear ? 0 : object->getCollisionLayers()));
}

ConsoleMethod(h2dSceneObject, setCollisionGroups, void, 3, 34, "(groups$) The graph groups collided with.")
{
   // The argument limit of 34 leaves room for 32 numbers, one for each bit from 0 to 31, and 31 is
   // passed on as the highest. The result replaces the old mask, so groups missing from the list
   // are no longer collided with.
   object->setCollisionGroups(
      h2dReadNumberMask(argc, argv, 31,
                        "h2dSceneObject::setCollisionGroups() - Invalid group specified (%d); skipped!"));
}

ConsoleMethod(h2dSceneObject, setCollisionLayers, void, 3, 34, "(layers$) The layers collided with.")
{
   object->setCollisionLayers(
      h2dReadNumberMask(argc, argv, 31,
                        "h2dSceneObject::setCollisionLayers() - Invalid layer specified (%d); skipped!"));
}

ConsoleMethod(h2dSceneObject, getCollisionGroups, const char*, 2, 2, "() The graph groups collided with.")
{
   // Turns the mask back into numbers, the form setCollisionGroups takes, where getCollisionMasks
   // returns the raw mask: a mask of 10 reads "1 3" here.
   return maskNumbers(object->getCollisionGroups());
}

ConsoleMethod(h2dSceneObject, getCollisionLayers, const char*, 2, 2, "() The layers collided with.")
{
   return maskNumbers(object->getCollisionLayers());
}

// ---- Callbacks and suppression ----------------------------------------------------------------------

ConsoleMethod(h2dSceneObject, setCollisionCallback, void, 3, 3, "(bool status) Whether onCollision is called.")
{
   object->setCollisionCallback(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getCollisionCallback, bool, 2, 2, "() Whether onCollision is called.")
{
   return object->getCollisionCallback();
}

ConsoleMethod(h2dSceneObject, setCollisionSuppress, void, 3, 3,
              "(bool status) Suspends sending and receiving collisions without changing the flags.")
{
   object->setCollisionSuppress(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getCollisionSuppress, bool, 2, 2, "() Whether collisions are suppressed.")
{
   return object->getCollisionSuppress();
}

// ---- Shape and modes ----------------------------------------------------------------------------------

ConsoleMethod(h2dSceneObject, setCollisionCircleSuperscribed, void, 3, 3,
              "(bool status) Whether the collision circle surrounds the object or fits inside it.")
{
   object->getPhysics().setCollisionCircleSuperscribed(strToBool(argv[2]));
}

ConsoleMethod(h2dSceneObject, getCollisionCircleSuperscribed, bool, 2, 2,
              "() Whether the collision circle surrounds the object.")
{
   return object->getPhysics().getCollisionCircleSuperscribed();
}

ConsoleMethod(h2dSceneObject, setCollisionDetection, void, 3, 3,
              "(detectionMode) FULL, CIRCLE, POLYGON or CUSTOM.")
{
   object->getPhysics().setCollisionDetection(h2dCollisionDetectionFromName(argv[2]));
}

ConsoleMethod(h2dSceneObject, getCollisionDetection, const char*, 2, 2, "() The collision-detection mode.")
{
   return h2dCollisionDetectionName(object->getPhysics().getCollisionDetectionMode());
}

ConsoleMethod(h2dSceneObject, setCollisionResponse, void, 3, 3,
              "(responseMode) RIGID, BOUNCE, CLAMP, STICKY, KILL or CUSTOM.")
{
   object->getPhysics().setCollisionResponse(h2dCollisionResponseFromName(argv[2]));
}

ConsoleMethod(h2dSceneObject, getCollisionResponse, const char*, 2, 2, "() The collision-response mode.")
{
   return h2dCollisionResponseName(object->getPhysics().getCollisionResponseMode());
}

ConsoleMethod(h2dSceneObject, setCollisionMaxIterations, void, 3, 3,
              "(iterations) The most collision passes of one step.")
{
   object->getPhysics().setCollisionMaxIterations(U32(strToInt(argv[2])));
}

ConsoleMethod(h2dSceneObject, getCollisionMaxIterations, S32, 2, 2, "() The most collision passes of one step.")
{
   return S32(object->getPhysics().getCollisionMaxIterations());
}

ConsoleMethod(h2dSceneObject, setCollisionPolyScale, void, 3, 4,
              "(float widthScale / [float heightScale]) The collision polygon's scale, above 0 and at most 1.")
{
   const U32 elements = h2dStringElementCount(argv[2]);
   h2dVector scale;
   // Both scales may come in one string, but then no further argument is accepted. A single number
   // with no second argument serves both axes, so "0.5" gives 0.5 by 0.5, while "0.5" and "0.8"
   // give 0.5 by 0.8.
   if (elements == 2 && argc == 3)
      scale = h2dParseVector(argv[2]);
   else if (elements == 1)
      scale = h2dVector(strToFloat(argv[2]), strToFloat(argv[argc > 3 ? 3 : 2]));
   else
   {
      Con::warnf("h2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!");
      return;
   }
   // Either axis out of range refuses the whole scale and the old one stays. The upper limit is
   // included and the lower is not: 1 passes, 0 does not.
   if (scale.x <= 0.0f || scale.y <= 0.0f)
      Con::warnf("h2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '%f,%f'.",
                 scale.x, scale.y);
   else if (scale.x > 1.0f || scale.y > 1.0f)
      Con::warnf("h2dSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                 scale.x, scale.y);
   else
      object->getPhysics().setCollisionPolyScale(scale);
}

ConsoleMethod(h2dSceneObject, getCollisionPolyScale, const char*, 2, 2, "() The collision polygon's scale.")
{
   const h2dVector& scale = object->getPhysics().getCollisionPolyScale();
   return h2dFormatResult("%f %f", scale.x, scale.y);
}

ConsoleMethod(h2dSceneObject, setCollisionCircleScale, void, 3, 3, "(float scale) The collision circle's scale.")
{
   const F32 scale = strToFloat(argv[2]);
   // Unlike the polygon scale, the circle scale has no upper limit here, so 1.5 is passed on.
   if (scale <= 0.0f)
   {
      Con::warnf("h2dSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '%f'.", scale);
      return;
   }
   object->getPhysics().setCollisionCircleScale(scale);
}

ConsoleMethod(h2dSceneObject, getCollisionCircleScale, F64, 2, 2, "() The collision circle's scale.")
{
   return object->getPhysics().getCollisionCircleScale();
}

ConsoleMethod(h2dSceneObject, setCollisionPolyPrimitive, void, 3, 3,
              "(integer poly-count) A regular collision polygon of that many points.")
{
   // A negative count wraps to a very large unsigned number and is refused by the maximum test,
   // where the cast back to S32 prints it as it was given.
   const U32 count = U32(strToInt(argv[2]));
   if (count == 0)
      Con::warnf("h2dSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", S32(count));
   else if (count > h2dPhysics::MaxPolygonPoints)
      Con::warnf("h2dSceneObject::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 S32(count), S32(h2dPhysics::MaxPolygonPoints));
   else
      object->getPhysics().setCollisionPolyPrimitive(count);
}

ConsoleMethod(h2dSceneObject, setCollisionPolyCustom, void, 4, 67,
              "(integer poly-count, poly-Definition$) A convex collision polygon in local units (-1 to +1).")
{
   const U32 count = U32(strToInt(argv[2]));
   // Must come before readCustomPolygon, which writes count points into an array of
   // MaxPolygonPoints. A negative count wraps to a large number and stops here too.
   if (count > h2dPhysics::MaxPolygonPoints)
   {
      Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 S32(count), S32(h2dPhysics::MaxPolygonPoints));
      return;
   }
   if (count == 0)
   {
      Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", S32(count));
      return;
   }
   Point2F points[h2dPhysics::MaxPolygonPoints];
   // The reader has already warned when it returns false, so nothing is reported here and the
   // object keeps its old polygon.
   if (readCustomPolygon(argc, argv, count, points))
      object->setCollisionPolyCustom(count, points);
}

ConsoleMethod(h2dSceneObject, getCollisionPolyCount, S32, 2, 2, "() The number of collision polygon points.")
{
   return S32(object->getPhysics().getCollisionPolyCount());
}

ConsoleMethod(h2dSceneObject, getCollisionPoly, const char*, 2, 2,
              "() The collision polygon's points in local units, each as \"x y \".")
{
   const Vector<h2dVector>& points = object->getPhysics().getCollisionPolyBasis();
   // A point such as "-0.12345 -0.12345 " takes 18 characters: two numbers of eight and a blank
   // after each. The added byte holds the terminator, so an object without points returns an empty
   // string.
   const U32 size = points.size() * 18 + 1;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 used = 0;
   for (const h2dVector& point : points)
   {
      const S32 written = strFormat(buffer + used, size - used, "%0.5f %0.5f ", point.x, point.y);
      // A result as long as the space left means the text was cut, as the terminator needs a byte
      // as well. Coordinates of 10 or more in size are longer than the 18 characters allow for and
      // can lead here.
      if (written < 0 || U32(written) >= size - used)
      {
         // Ends the string behind the last whole point, so a script does not read half a
         // coordinate. The points written before it are still returned.
         buffer[used] = 0;
         Con::warnf("h2dSceneObject::getCollisionPoly() - Error writing to buffer!");
         break;
      }
      used += U32(written);
   }
   return buffer;
}

// ---- Casts --------------------------------------------------------------------------------------------

ConsoleMethod(h2dSceneObject, castCollision, const char*, 3, 3,
              "(float elapsedTime) What the object would hit within the time: \"id time x y normalX normalY\", "
              "or nothing.")
{
   h2dCollisionStatus status;
   // The status is read only after a true result, because the lines below use its mDstObject
   // without a test.
   if (!object->castCollision(strToFloat(argv[2]), status))
      return "";
   const h2dPhysics& body = object->getPhysics();
   const F32 time = status.mCollisionTimeReal;
   // The hit position is worked out from the present velocity, taken as constant: from (10, 0) at
   // (20, 0) per second, a time of 0.25 gives (15, 0). With a time of 0 or less the object is
   // reported where it stands.
   const h2dVector at = time > 0.0f ? body.getPosition() + body.getLinearVelocity() * time : body.getPosition();
   return h2dFormatResult("%d %f %f %f %f %f", S32(status.mDstObject->getId()), time, at.x, at.y,
                          status.mCollisionNormal.x, status.mCollisionNormal.y);
}

ConsoleMethod(h2dSceneObject, castCollisionList, const char*, 3, 3,
              "(float elapsedTime) The ids of what the object would hit within the time, earliest first.")
{
   if (!object->castCollisionList(strToFloat(argv[2])))
      return "";
   // This is the object's own list, held by reference, so the ids are copied out before it is
   // emptied. The loop keeps the list's order in the result.
   Vector<h2dCollisionStatus>& hits = object->getCollisionHitList();
   Vector<U32> ids;
   for (const h2dCollisionStatus& hit : hits)
      ids.push_back(hit.mDstObject->getId());
   // Emptied so that the object does not go on holding pointers to the objects it would have hit.
   hits.clear();
   return h2dIdListResult(ids, "h2dSceneObject::castCollisionList() - Too many collisions to return to scripts!");
}
