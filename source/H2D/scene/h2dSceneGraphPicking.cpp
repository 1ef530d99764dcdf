// The scene graph's picks: the container finds candidates under a point, along a line, inside a
// rectangle or a circle; an exact test against each candidate's body keeps the true hits, which
// are ordered front layer first (or, for lines, by where the line meets them).
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"

#include <algorithm>

namespace
{
// How long the exact test of a rectangle or circle pick runs: a collision test needs a step, and
// with the pick shape standing still any step finds the same overlaps.
constexpr F32 PickTestTime = 1.0f / 300.0f;

// Whether a pick shape standing still overlaps the candidate's body.
bool pickShapeMeets(h2dPhysics& shape, h2dSceneObject* candidate)
{
   h2dCollisionStatus status;
   status.mSrcPhysics = &shape;
   status.mDstObject = candidate;
   status.mDstPhysics = &candidate->getPhysics();
   return h2dPhysics::calculateCollision(PickTestTime, status);
}

void collectLineHit(h2dSceneObject* object, void* pickList)
{
   static_cast<Vector<h2dSceneObject*>*>(pickList)->push_back(object);
}
} // namespace

void h2dSceneGraph::clearPickLayerLists()
{
   mPickList.clear();
   for (Vector<h2dSceneObject*>& list : mPickLayerLists)
      list.clear();
}

void h2dSceneGraph::addToPickLayerList(h2dSceneObject* object, void* graph)
{
   static_cast<h2dSceneGraph*>(graph)->mPickLayerLists[object->getLayer()].push_back(object);
}

template <class Accept>
void h2dSceneGraph::collectPickLayers(Accept accept)
{
   for (Vector<h2dSceneObject*>& list : mPickLayerLists)
   {
      if (mUseLayerSorting && list.size() > 1)
         std::stable_sort(list.begin(), list.end(), [](const h2dSceneObject* a, const h2dSceneObject* b) {
            return a->getSerialSortKey() > b->getSerialSortKey();
         });
      for (h2dSceneObject* candidate : list)
         if (accept(candidate))
            mPickList.push_back(candidate);
   }
}

U32 h2dSceneGraph::pickPoint(const h2dVector& point, U32 groupMask, U32 layerMask, bool includeInvisible,
                             const h2dSceneObject* excluded)
{
   clearPickLayerLists();
   if (!mSceneContainer.findPickObjectsAtPoint(point, layerMask, groupMask, includeInvisible, addToPickLayerList,
                                               this, excluded))
      return 0;
   // A line from the point to itself meets a body only where the point lies inside its shape.
   collectPickLayers([&](h2dSceneObject* candidate) {
      h2dVector normal;
      F32 time;
      return candidate->getPhysics().castLine(point, point, normal, time);
   });
   return mPickList.size();
}

U32 h2dSceneGraph::pickLine(const h2dVector& start, const h2dVector& end, U32 groupMask, U32 layerMask,
                            bool includeInvisible, const h2dSceneObject* excluded)
{
   clearPickLayerLists();
   // The container tests each body against the line and records where the line meets it.
   mSceneContainer.findLineObjects(start, end, layerMask, groupMask, includeInvisible, collectLineHit, &mPickList,
                                   excluded);
   if (mPickList.size() > 1)
      std::stable_sort(mPickList.begin(), mPickList.end(), [](h2dSceneObject* a, h2dSceneObject* b) {
         return a->getContainerEntry().mPickTime < b->getContainerEntry().mPickTime;
      });
   return mPickList.size();
}

U32 h2dSceneGraph::pickRect(const h2dVector& corner, const h2dVector& opposite, U32 groupMask, U32 layerMask,
                            bool includeInvisible, const h2dSceneObject* excluded)
{
   clearPickLayerLists();
   const h2dVector min(mMinF(corner.x, opposite.x), mMinF(corner.y, opposite.y));
   const h2dVector max(mMaxF(corner.x, opposite.x), mMaxF(corner.y, opposite.y));
   const RectF area(min.x, min.y, max.x - min.x, max.y - min.y);
   if (!mSceneContainer.findPickObjectsInArea(area, layerMask, groupMask, includeInvisible, addToPickLayerList, this,
                                              excluded))
      return 0;
   h2dPhysics shape;
   shape.initialise(nullptr);
   shape.setCollisionPolyPrimitive(4);
   shape.setPosition((min + max) * 0.5f);
   shape.setSize(max - min);
   collectPickLayers([&](h2dSceneObject* candidate) { return pickShapeMeets(shape, candidate); });
   return mPickList.size();
}

U32 h2dSceneGraph::pickRadius(const h2dVector& centre, F32 radius, U32 groupMask, U32 layerMask,
                              bool includeInvisible, const h2dSceneObject* excluded)
{
   clearPickLayerLists();
   if (!(radius > 0.0f))
   {
      Con::warnf("h2dSceneGraph::pickRadius() - Radius must be greater than zero! (%f)", radius);
      return 0;
   }
   const RectF area(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
   if (!mSceneContainer.findPickObjectsInArea(area, layerMask, groupMask, includeInvisible, addToPickLayerList, this,
                                              excluded))
      return 0;
   // A circle inscribed in the square of side 2r has the radius r.
   h2dPhysics shape;
   shape.initialise(nullptr);
   shape.setPosition(centre);
   shape.setSize(h2dVector(radius * 2.0f, radius * 2.0f));
   shape.setCollisionDetection(H2D_DETECTION_CIRCLE);
   shape.setCollisionCircleSuperscribed(false);
   collectPickLayers([&](h2dSceneObject* candidate) { return pickShapeMeets(shape, candidate); });
   return mPickList.size();
}
