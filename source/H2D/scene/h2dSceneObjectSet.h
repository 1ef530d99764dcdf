// h2dSceneObjectSet: a set of scene objects that scripts move, resize, rotate, flip and re-layer
// as one. It keeps the common bounding area of the scene objects it collects (its own scene
// object members and, in member order, those of the sets and groups among its members) and
// works about that area's centre.
#pragma once

#include "H2D/base/h2dVector.h"
#include "core/vector.h"
#include "sim/simSet.h"

class h2dSceneObject;

class h2dSceneObjectSet : public SimSet
{
public:
   DECLARE_CONSOLE_CLASS(h2dSceneObjectSet, SimSet);

   // Membership changes restart the set's rotation and recompute its area.
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   // The scene objects of the set, nested sets and groups walked in member order.
   void collectSceneObjects(Vector<h2dSceneObject*>& objects) const;

   // The union of the collected objects' world bounds as x, y, width, height; all zero with
   // none. Only the operations of the set recompute it, not members moving on their own.
   void updateSetArea();
   const F32* getSetArea() const { return mSetArea; }
   h2dVector getSetCentre() const;

   // Each operation below works on the collected objects and then recomputes the area.
   void setSetPosition(const h2dVector& centre);
   void setSetSize(const h2dVector& size);
   void setSetRotationBy(F32 radians);
   void flipSetX();
   void flipSetY();
   // Nothing happens when the value equals the stored one.
   void setSetGraphGroup(U32 group);
   void setSetLayer(U32 layer);
   // The value all collected objects share, or 0 when they differ; stored. With no objects the
   // stored value is returned.
   U32 findSetGraphGroup();
   U32 findSetLayer();

   F32 getSetRotation() const { return mSetRotation; }
   bool getSetFlipX() const { return mSetFlipX; }
   bool getSetFlipY() const { return mSetFlipY; }

private:
   // Mirrors every collected object about the centre on one axis (0 for x, 1 for y).
   void flipSet(U32 axis);

   F32 mSetArea[4] = {};
   F32 mSetRotation = 0.0f;
   bool mSetFlipX = false;
   bool mSetFlipY = false;
   U32 mSetGraphGroup = 0;
   U32 mSetLayer = 0;
};
