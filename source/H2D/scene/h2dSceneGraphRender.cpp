// Drawing a scene graph for one window: the objects of the view sorted per layer and drawn from
// the back layer to the front one, each layer's quad batches flushed after it; with the layer
// sort modes and the windows attached to the graph.
#include <algorithm>

#include "H2D/base/h2dBaseDatablock.h"
#include "H2D/scene/h2dQuadBatch.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "gl/glEntryPoints.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

namespace
{
const EnumTable::Enums LayerSortModeEnums[] = {
   {h2dSceneGraph::SortNormal, "Normal"},
   {h2dSceneGraph::SortYAxis, "Y Axis"},
   {h2dSceneGraph::SortXAxis, "X Axis"},
   {h2dSceneGraph::SortNegativeYAxis, "-Y Axis"},
   {h2dSceneGraph::SortNegativeXAxis, "-X Axis"},
};
const EnumTable LayerSortModeTable = {5, LayerSortModeEnums};

const char* const DrawOrderCommandNames[] = {"FRONT", "BACK", "FORWARD", "BACKWARD"};
} // namespace

void h2dSceneGraph::declareFields()
{
   Parent::declareFields();
   addField("config", Typeh2dBaseDatablockPtr, FieldOffset(mConfigDatablock, h2dSceneGraph));
   addField("UseLayerSorting", TypeBool, FieldOffset(mUseLayerSorting, h2dSceneGraph));
   static char names[32][16];
   for (U32 layer = 0; layer < 32; layer++)
   {
      strFormat(names[layer], sizeof(names[layer]), "layerSortMode%u", layer);
      addField(names[layer], TypeEnum, U32(FieldOffset(mLayerSortMode, h2dSceneGraph) + layer * sizeof(S32)), 1,
               &LayerSortModeTable);
   }
   addField("DebugRendering", TypeS32, FieldOffset(mDebugMask, h2dSceneGraph));
}

h2dSceneGraph::DrawOrderCommand h2dSceneGraph::parseDrawOrderCommand(const char* text)
{
   for (S32 command = 0; command < 4; command++)
      if (strCompareNoCase(text, DrawOrderCommandNames[command]) == 0)
         return DrawOrderCommand(command);
   return DrawOrderInvalid;
}

void h2dSceneGraph::collectForRender(h2dSceneObject* object, void* graph)
{
   static_cast<h2dSceneGraph*>(graph)->mRenderLayerLists[object->getLayer()].push_back(object);
}

void h2dSceneGraph::sortRenderLayer(U32 layer)
{
   Vector<h2dSceneObject*>& list = mRenderLayerLists[layer];
   // Positions compare in single precision; equal values keep whatever order the sort leaves.
   auto byPosition = [&](bool yAxis, bool descending) {
      std::sort(list.begin(), list.end(), [=](h2dSceneObject* a, h2dSceneObject* b) {
         const h2dVector pa = a->getSortPosition();
         const h2dVector pb = b->getSortPosition();
         const F32 va = yAxis ? pa.y : pa.x;
         const F32 vb = yAxis ? pb.y : pb.x;
         return descending ? va > vb : va < vb;
      });
   };
   switch (mLayerSortMode[layer])
   {
   case SortYAxis: byPosition(true, false); break;
   case SortXAxis: byPosition(false, false); break;
   case SortNegativeYAxis: byPosition(true, true); break;
   case SortNegativeXAxis: byPosition(false, true); break;
   default:
      std::sort(list.begin(), list.end(), [](h2dSceneObject* a, h2dSceneObject* b) {
         return a->getSerialSortKey() < b->getSerialSortKey();
      });
      break;
   }
}

void h2dSceneGraph::renderView(const RectF& viewRect, U32 layerMask, U32 groupMask, h2dDebugStats& stats)
{
   PROFILE_SCOPE(H2D_h2dSceneGraph_renderView);
   {
      PROFILE_SCOPE(H2D_h2dSceneGraph_onUpdateSceneScript);
      Con::executef(this, 1, "onUpdateScene");
   }

   stats.objectsPotentialRender = 0;
   stats.objectsActualRender = 0;
   stats.objectsLayerSorted = 0;
   for (Vector<h2dSceneObject*>& list : mRenderLayerLists)
      list.clear();

   const U32 found =
      mSceneContainer.findObjects(viewRect, layerMask, groupMask, false, false, collectForRender, this, nullptr, true);
   if (found > 0)
   {
      for (S32 layer = MaxLayer; layer >= 0; layer--)
      {
         Vector<h2dSceneObject*>& list = mRenderLayerLists[layer];
         if (list.empty())
            continue;
         if (mUseLayerSorting && list.size() > 1)
         {
            PROFILE_SCOPE(H2D_h2dSceneGraph_layerSorting);
            sortRenderLayer(U32(layer));
            stats.objectsLayerSorted += list.size();
         }
         for (h2dSceneObject* object : list)
         {
            stats.objectsPotentialRender++;
            if (!object->getIntegratedOnce())
               continue;
            RectF clipRect = viewRect;
            if (!object->getDrawWithoutViewTest())
            {
               const F32* bounds = object->getWorldBounds();
               if (!clipRect.intersect(RectF(bounds[0], bounds[1], bounds[2], bounds[3])))
                  continue;
            }
            {
               PROFILE_SCOPE(H2D_h2dSceneGraph_renderObjects);
               object->renderObject(viewRect, clipRect);
            }
            stats.objectsActualRender++;
         }
         h2dQuadBatch::flushAll(true);
      }
      h2dSceneObject::resetBlendOptions();
   }

   stats.objectsHitPercRender = stats.objectsPotentialRender == 0
                                   ? 100.0f
                                   : 100.0f / F32(stats.objectsPotentialRender) * F32(stats.objectsActualRender);
}

void h2dSceneGraph::attachWindow(h2dSceneWindow* window)
{
   if (std::find(mAttachedWindows.begin(), mAttachedWindows.end(), window) == mAttachedWindows.end())
      mAttachedWindows.push_back(window);
}

void h2dSceneGraph::detachWindow(h2dSceneWindow* window)
{
   for (U32 i = 0; i < mAttachedWindows.size(); i++)
      if (mAttachedWindows[i] == window)
      {
         mAttachedWindows.erase(i);
         return;
      }
}

void h2dSceneGraph::setDebugOn(U32 mode, bool on)
{
   if (mode >= 32)
      return;
   mDebugMask = on ? (mDebugMask | (1u << mode)) : (mDebugMask & ~(1u << mode));
}
