// The scene object set's area and its operations on all its scene objects at once, with its
// script methods (which groups inherit).
#include "H2D/scene/h2dSceneObjectSet.h"

#include "H2D/base/h2dUtility.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/consoleConstructor.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cmath>

// Gathers the scene objects below a set into one flat list and moves, scales, turns, mirrors or
// re-layers them together. The geometric operations read the centre of the stored area, change the
// objects about it, refresh their spatial data and then recompute the area from their world
// bounds, so the next operation starts from that result. Layer and graph group changes leave the
// area alone. The script methods at the end turn single values, such as a width or an absolute
// angle, into the arguments these operations take.
IMPLEMENT_CONSOLE_CLASS(h2dSceneObjectSet);

namespace
{
// Appends depth first without clearing the list, so the recursion can share one vector. Members
// that are neither scene objects nor sets of this class are passed over, and an object reached by
// two paths is listed once for each path.
void collectInto(const SimSet& set, Vector<h2dSceneObject*>& objects)
{
   for (SimObject* member : set)
   {
      if (h2dSceneObject* object = dynamic_cast<h2dSceneObject*>(member))
         objects.push_back(object);
      else if (const h2dSceneObjectSet* nested = dynamic_cast<const h2dSceneObjectSet*>(member))
         collectInto(*nested, objects);
   }
}

// The spatial update belongs with the move: updateSetArea reads world bounds afterwards, so every
// geometric operation here refreshes an object before the area is recomputed.
void placeObject(h2dSceneObject& object, const h2dVector& position)
{
   object.setPosition(position);
   object.updateSpatialConfig(true);
}

// Whether the object lies on its side, so that the set's width runs along its height.
bool isTurnedAcross(const h2dSceneObject& object)
{
   // Only the two quarter turns count. At other angles setSetSize scales the object's own width
   // and height as if it were upright.
   const F32 rotation = object.getPhysics().getRotation();
   return mIsEqual(rotation, 90.0f) || mIsEqual(rotation, 270.0f);
}

// The value every object shares, or 0 when they differ; stored unless there are no objects.
template <class Read>
U32 findCommon(const Vector<h2dSceneObject*>& objects, U32& stored, Read read)
{
   if (objects.empty())
      return stored;
   const U32 first = read(*objects[0]);
   // The first object's value is the candidate and one mismatch replaces it with 0: layers 3, 3, 5
   // store 3 and then 0, while 3, 3 keep 3. A result of 0 can therefore also mean that the objects
   // share the value 0.
   stored = first;
   for (h2dSceneObject* object : objects)
      if (read(*object) != first)
         stored = 0;
   return stored;
}
} // namespace

// The parent call comes first so that the new member is already counted in the area. The flip
// flags and the stored layer and group are kept, and the new member does not take them on.
void h2dSceneObjectSet::addObject(SimObject* object)
{
   Parent::addObject(object);
   mSetRotation = 0.0f;
   updateSetArea();
}

// The area is recomputed after the parent call, so the removed member no longer counts towards it.
void h2dSceneObjectSet::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   mSetRotation = 0.0f;
   updateSetArea();
}

void h2dSceneObjectSet::collectSceneObjects(Vector<h2dSceneObject*>& objects) const
{
   collectInto(*this, objects);
}

void h2dSceneObjectSet::updateSetArea()
{
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   if (objects.empty())
   {
      mSetArea[0] = mSetArea[1] = mSetArea[2] = mSetArea[3] = 0.0f;
      return;
   }
   // The limits start inside out, so the first object replaces all four. Bounds are x, y, width,
   // height: (0, 0, 2, 2) and (5, 1, 3, 4) give limits 0, 0, 8, 5 and so the area (0, 0, 8, 5).
   F32 minX = F32_MAX, minY = F32_MAX, maxX = -F32_MAX, maxY = -F32_MAX;
   for (h2dSceneObject* object : objects)
   {
      const F32* bounds = object->getWorldBounds();
      minX = std::min(minX, bounds[0]);
      minY = std::min(minY, bounds[1]);
      maxX = std::max(maxX, bounds[0] + bounds[2]);
      maxY = std::max(maxY, bounds[1] + bounds[3]);
   }
   mSetArea[0] = minX;
   mSetArea[1] = minY;
   mSetArea[2] = maxX - minX;
   mSetArea[3] = maxY - minY;
}

h2dVector h2dSceneObjectSet::getSetCentre() const
{
   return h2dVector(mSetArea[0] + mSetArea[2] * 0.5f, mSetArea[1] + mSetArea[3] * 0.5f);
}

// Shifts the objects by one common amount, which keeps their spacing. With the centre going from
// (5, 5) to (8, 5), an object at (4, 6) lands on (7, 6).
void h2dSceneObjectSet::setSetPosition(const h2dVector& centre)
{
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   const h2dVector oldCentre = getSetCentre();
   for (h2dSceneObject* object : objects)
      placeObject(*object, object->getPhysics().getPosition() - oldCentre + centre);
   updateSetArea();
}

void h2dSceneObjectSet::setSetSize(const h2dVector& size)
{
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   if (objects.empty())
      return;
   // The old extents and centre are copied now because updateSetArea overwrites the area halfway
   // through.
   const F32 oldWidth = mSetArea[2];
   const F32 oldHeight = mSetArea[3];
   const h2dVector oldCentre = getSetCentre();
   // Each object shrinks or grows about the old centre, remembering where it lay in the area.
   Vector<h2dVector> offsets;
   for (h2dSceneObject* object : objects)
   {
      const h2dVector objectSize = object->getPhysics().getSize();
      // An object on its side has its own width along the set's height, so the two ratios swap.
      // Stretching a 10 by 4 area to 20 by 4 turns a sideways 4 by 2 object into 4 by 4: its
      // height, which lies across the set, doubles.
      const h2dVector newSize = isTurnedAcross(*object)
                                   ? h2dVector(objectSize.x * size.y / oldHeight, objectSize.y * size.x / oldWidth)
                                   : h2dVector(objectSize.x * size.x / oldWidth, objectSize.y * size.y / oldHeight);
      const h2dVector offset = object->getPhysics().getPosition() - oldCentre;
      // Kept as a fraction of the old area: 3 right of the centre in a width of 10 is 0.3, which
      // becomes 6 when the width is 20.
      offsets.push_back(h2dVector(offset.x / oldWidth, offset.y / oldHeight));
      object->setPosition(oldCentre);
      object->setSize(newSize);
      object->updateSpatialConfig(true);
   }
   // The objects are stacked on the old centre here, so this area is a temporary one, needed only
   // for its centre, from which the offsets are laid out again.
   updateSetArea();
   const h2dVector newCentre = getSetCentre();
   for (U32 i = 0; i < objects.size(); i++)
      placeObject(*objects[i], newCentre + h2dVector(offsets[i].x * size.x, offsets[i].y * size.y));
   updateSetArea();
}

// Turns by a relative angle given in radians, while the objects' rotations and mSetRotation are in
// degrees. The centre is read once, before the loop, so the objects all turn about the same point.
void h2dSceneObjectSet::setSetRotationBy(F32 radians)
{
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   const F32 degrees = mRadToDeg(radians);
   const h2dVector centre = getSetCentre();
   for (h2dSceneObject* object : objects)
   {
      // The offset's angle is measured from the y axis towards the x axis.
      const h2dVector offset = object->getPhysics().getPosition() - centre;
      const F32 length = offset.len();
      // Subtracting turns the x axis towards the y axis: offset (1, 0) has the angle 90 degrees,
      // and a quarter turn brings it to 0, which is offset (0, 1).
      const F32 angle = std::atan2(offset.x, offset.y) - radians;
      object->setPosition(centre + h2dVector(length * std::sin(angle), length * std::cos(angle)));
      object->setRotation(object->getPhysics().getRotation() + degrees);
      object->updateSpatialConfig(true);
   }
   // The sum is not wrapped, so 350 followed by a turn of 20 is stored as 370.
   mSetRotation += degrees;
   updateSetArea();
}

// Toggles each object's own flip and reflects its position through the centre line: with the
// centre at x 5, an object at 3 goes to 7. The set's flip flags are left to flipSetX and flipSetY.
void h2dSceneObjectSet::flipSet(U32 axis)
{
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   const h2dVector centre = getSetCentre();
   for (h2dSceneObject* object : objects)
   {
      h2dVector position = object->getPhysics().getPosition();
      if (axis == 0)
      {
         object->setFlipX(!object->getFlipX());
         position.x = 2.0f * centre.x - position.x;
      }
      else
      {
         object->setFlipY(!object->getFlipY());
         position.y = 2.0f * centre.y - position.y;
      }
      placeObject(*object, position);
   }
   updateSetArea();
}

void h2dSceneObjectSet::flipSetX()
{
   flipSet(0);
   mSetFlipX = !mSetFlipX;
}

void h2dSceneObjectSet::flipSetY()
{
   flipSet(1);
   mSetFlipY = !mSetFlipY;
}

void h2dSceneObjectSet::setSetGraphGroup(U32 group)
{
   if (group == mSetGraphGroup)
      return;
   mSetGraphGroup = group;
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   for (h2dSceneObject* object : objects)
      object->setGraphGroup(group);
}

void h2dSceneObjectSet::setSetLayer(U32 layer)
{
   if (layer == mSetLayer)
      return;
   mSetLayer = layer;
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   for (h2dSceneObject* object : objects)
      object->setLayer(layer);
}

// Not const, because the answer is stored in mSetGraphGroup, the value setSetGraphGroup compares
// with. A query can therefore change whether a later set call does anything.
U32 h2dSceneObjectSet::findSetGraphGroup()
{
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   return findCommon(objects, mSetGraphGroup, [](const h2dSceneObject& object) { return object.getGraphGroup(); });
}

U32 h2dSceneObjectSet::findSetLayer()
{
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   return findCommon(objects, mSetLayer, [](const h2dSceneObject& object) { return object.getLayer(); });
}

// ---- Script methods ---------------------------------------------------------------------------------

ConsoleMethod(h2dSceneObjectSet, setPositionX, void, 3, 3, "(x) Moves the set's centre across.")
{
   object->setSetPosition(h2dVector(strToFloat(argv[2]), object->getSetCentre().y));
}

ConsoleMethod(h2dSceneObjectSet, setPositionY, void, 3, 3, "(y) Moves the set's centre up or down.")
{
   object->setSetPosition(h2dVector(object->getSetCentre().x, strToFloat(argv[2])));
}

ConsoleMethod(h2dSceneObjectSet, setWidth, void, 3, 3, "(width) Stretches the set across its centre.")
{
   // Passing the current height back makes the vertical ratio 1, so only the horizontal extent is
   // scaled.
   object->setSetSize(h2dVector(strToFloat(argv[2]), object->getSetArea()[3]));
}

ConsoleMethod(h2dSceneObjectSet, setHeight, void, 3, 3, "(height) Stretches the set about its centre.")
{
   object->setSetSize(h2dVector(object->getSetArea()[2], strToFloat(argv[2])));
}

ConsoleMethod(h2dSceneObjectSet, setRotation, void, 3, 3, "(degrees) Turns the set to that angle about its centre.")
{
   // The operation takes a relative turn, so the stored rotation is subtracted first: asking for
   // 90 when 30 is stored turns the set by 60.
   object->setSetRotationBy(mDegToRad(strToFloat(argv[2]) - object->getSetRotation()));
}

ConsoleMethod(h2dSceneObjectSet, setFlipX, void, 3, 3, "(flag) Mirrors the set across; every call flips.")
{
   object->flipSetX();
}

ConsoleMethod(h2dSceneObjectSet, setFlipY, void, 3, 3, "(flag) Mirrors the set up and down; every call flips.")
{
   object->flipSetY();
}

ConsoleMethod(h2dSceneObjectSet, setGraphGroup, void, 3, 3, "(group) Puts every object of the set in the group.")
{
   object->setSetGraphGroup(U32(strToInt(argv[2])));
}

ConsoleMethod(h2dSceneObjectSet, setLayer, void, 3, 3, "(layer) Puts every object of the set on the layer.")
{
   object->setSetLayer(U32(strToInt(argv[2])));
}

// Answers from the stored area without recomputing it, as do the other position and size queries
// below.
ConsoleMethod(h2dSceneObjectSet, getPosition, const char*, 2, 2, "() The centre of the set's area.")
{
   const h2dVector centre = object->getSetCentre();
   return h2dFormatResult("%f %f", centre.x, centre.y);
}

ConsoleMethod(h2dSceneObjectSet, getPositionX, F64, 2, 2, "() The x of the set's centre.")
{
   return object->getSetCentre().x;
}

ConsoleMethod(h2dSceneObjectSet, getPositionY, F64, 2, 2, "() The y of the set's centre.")
{
   return object->getSetCentre().y;
}

ConsoleMethod(h2dSceneObjectSet, getSize, const char*, 2, 2, "() The width and height of the set's area.")
{
   return h2dFormatResult("%f %f", object->getSetArea()[2], object->getSetArea()[3]);
}

ConsoleMethod(h2dSceneObjectSet, getWidth, F64, 2, 2, "() The width of the set's area.")
{
   return object->getSetArea()[2];
}

ConsoleMethod(h2dSceneObjectSet, getHeight, F64, 2, 2, "() The height of the set's area.")
{
   return object->getSetArea()[3];
}

ConsoleMethod(h2dSceneObjectSet, getRotation, F64, 2, 2,
              "() The rotation of the set's only object, or the rotation given to the set.")
{
   Vector<h2dSceneObject*> objects;
   object->collectSceneObjects(objects);
   // A lone object reports its body's current rotation, including turns made outside the set.
   // Otherwise the answer is the sum of the set's own turns since its membership last changed.
   return objects.size() == 1 ? objects[0]->getPhysics().getRotation() : object->getSetRotation();
}

ConsoleMethod(h2dSceneObjectSet, getFlipX, bool, 2, 2, "() Whether the set is mirrored across.")
{
   return object->getSetFlipX();
}

ConsoleMethod(h2dSceneObjectSet, getFlipY, bool, 2, 2, "() Whether the set is mirrored up and down.")
{
   return object->getSetFlipY();
}

ConsoleMethod(h2dSceneObjectSet, getGraphGroup, S32, 2, 2, "() The graph group the set's objects share, or 0.")
{
   return S32(object->findSetGraphGroup());
}

ConsoleMethod(h2dSceneObjectSet, getLayer, S32, 2, 2, "() The layer the set's objects share, or 0.")
{
   return S32(object->findSetLayer());
}
