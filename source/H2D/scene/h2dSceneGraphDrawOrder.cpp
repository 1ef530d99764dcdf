// Moving objects in the draw order: serial sort keys handed out as objects join, shuffled by the
// layer and scene draw-order commands, and renumbered when the member list is reordered.
#include <algorithm>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"

bool h2dSceneGraph::reOrder(SimObject* object, SimObject* target)
{
   if (!Parent::reOrder(object, target))
      return false;
   if (mUseLayerSorting)
   {
      // Keys restart at 0 and follow the member list: three members get 0, 1, 2, or 0, -1, -2
      // without last-in-front sorting. Scene objects that are not direct members keep their old
      // keys.
      mSerialSortKeyCounter = 0;
      for (SimObject* member : *this)
         if (h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(member))
            sceneObject->setSerialSortKey(mLastInFrontSorting ? mSerialSortKeyCounter++ : mSerialSortKeyCounter--);
   }
   return true;
}

void h2dSceneGraph::gatherLayerBySortKey(U32 layer, Vector<h2dSceneObject*>& objects)
{
   objects.clear();
   h2dSceneObject* object = getSceneObject(0);
   // The count ends the walk, as a ring has no null end; in an empty scene it is 0 and the object
   // is never dereferenced.
   for (U32 i = 0; i < mSceneObjectCount; i++, object = object->getNextRing())
      if (object->getLayer() == layer)
         objects.push_back(object);
   std::sort(objects.begin(), objects.end(), [](h2dSceneObject* a, h2dSceneObject* b) {
      return a->getSerialSortKey() < b->getSerialSortKey();
   });
}

bool h2dSceneGraph::setLayerDrawOrder(h2dSceneObject* object, DrawOrderCommand command)
{
   if (object->getSceneGraph() != this)
   {
      Con::warnf("h2dSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '%s'.",
                 object->getIdString());
      return false;
   }
   if (mSceneObjectCount == 1)
      return false;

   Vector<h2dSceneObject*> layer;
   gatherLayerBySortKey(object->getLayer(), layer);
   // The object passed the scene check, so its layer's list holds at least itself and last cannot
   // wrap below 0.
   const U32 last = layer.size() - 1;
   const U32 index = U32(std::find(layer.begin(), layer.end(), object) - layer.begin());

   switch (command)
   {
   case DrawOrderFront:
   {
      if (index == last)
         return false;
      const S32 lastKey = layer[last]->getSerialSortKey();
      // Each key above the object moves down one place, from the top so that none is overwritten
      // before it is read. With A, B, C at 2, 5, 9 and A moved, C gets 5, B gets 2 and A gets 9.
      for (U32 i = last; i > index; i--)
         layer[i]->setSerialSortKey(layer[i - 1]->getSerialSortKey());
      object->setSerialSortKey(lastKey);
      reOrder(object, nullptr);
      break;
   }
   case DrawOrderBack:
   {
      if (index == 0)
         return false;
      const S32 firstKey = layer[0]->getSerialSortKey();
      // The same rotation from the bottom up: moving C instead gives A 5, B 9 and C 2.
      for (U32 i = 0; i < index; i++)
         layer[i]->setSerialSortKey(layer[i + 1]->getSerialSortKey());
      object->setSerialSortKey(firstKey);
      reOrder(object, first());
      break;
   }
   case DrawOrderForward:
   {
      if (index == last)
         return false;
      h2dSceneObject* successor = layer[index + 1];
      const S32 key = object->getSerialSortKey();
      object->setSerialSortKey(successor->getSerialSortKey());
      successor->setSerialSortKey(key);
      // The list still has its order from before the swap, so index + 2 is the object just beyond
      // the successor; there is none when the successor was last.
      reOrder(object, index + 1 == last ? nullptr : layer[index + 2]);
      break;
   }
   case DrawOrderBackward:
   {
      if (index == 0)
         return false;
      h2dSceneObject* predecessor = layer[index - 1];
      const S32 key = object->getSerialSortKey();
      object->setSerialSortKey(predecessor->getSerialSortKey());
      predecessor->setSerialSortKey(key);
      reOrder(object, predecessor);
      break;
   }
   default: return false;
   }
   return true;
}

bool h2dSceneGraph::setSceneDrawOrder(h2dSceneObject* object, DrawOrderCommand command)
{
   // Checked before any layer change: setLayerDrawOrder refuses a foreign object too, but by then
   // its layer would already be altered.
   if (object->getSceneGraph() != this)
   {
      Con::warnf("h2dSceneGraph::setSceneDrawOrder - Selected object is not in specified scene! '%s'.",
                 object->getIdString());
      return false;
   }
   bool layerChanged = false;
   switch (command)
   {
   case DrawOrderFront:
   case DrawOrderBack:
   {
      const U32 endLayer = command == DrawOrderFront ? 0 : MaxLayer;
      if (object->getLayer() != endLayer)
      {
         object->setLayer(endLayer);
         layerChanged = true;
      }
      // The move is the left operand because || would skip it once layerChanged is true.
      return setLayerDrawOrder(object, command) || layerChanged;
   }
   case DrawOrderForward:
   case DrawOrderBackward:
   {
      // Past the end of its layer the object goes to the neighbouring layer's near end.
      const bool forward = command == DrawOrderForward;
      const U32 endLayer = forward ? 0 : MaxLayer;
      // Each failed move shifts the object one layer on, so empty layers are passed over until a
      // move succeeds or the end layer is reached. The condition runs again after the near-end
      // placement, so in an occupied layer the object also tries to pass its first neighbour.
      while (!setLayerDrawOrder(object, command))
      {
         if (object->getLayer() == endLayer)
            return layerChanged;
         object->setLayer(forward ? object->getLayer() - 1 : object->getLayer() + 1);
         setLayerDrawOrder(object, forward ? DrawOrderBack : DrawOrderFront);
         layerChanged = true;
      }
      return true;
   }
   default: return false;
   }
}
