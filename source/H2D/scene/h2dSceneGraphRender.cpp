// Drawing a scene graph for one window: the objects of the view sorted per layer and drawn from
// the back layer to the front one, each layer's quad batches flushed after it; with the layer
// sort modes and the windows attached to the graph.
#include <algorithm>
#include <cstring>

#include "H2D/base/h2dBaseDatablock.h"
#include "H2D/scene/h2dRenderSort.h"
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

void h2dSceneGraph::sortRenderLayer(U32 layer)
{
   Vector<U32>& list = mRenderLayerLists[layer];
   const S32 mode = mLayerSortMode[layer];
   const bool byPosition =
      mode == SortYAxis || mode == SortXAxis || mode == SortNegativeYAxis || mode == SortNegativeXAxis;
   const bool yAxis = mode == SortYAxis || mode == SortNegativeYAxis;
   // Each key is read once into the entries beside its record, instead of from the objects at
   // every comparison; the sort sees the same comparisons, so it leaves the same order. Reading
   // a position calls the object, reading a serial key does not: each has a loop of its own, so
   // the serial keys' loop keeps the lists at hand.
   mSortEntries.setSize(list.size());
   const U32 count = list.size();
   const U32* records = list.address();
   SortEntry* entries = mSortEntries.address();
   if (byPosition)
      for (U32 i = 0; i < count; i++)
      {
         const h2dVector position = mSceneContainer.getRecord(records[i]).mObject->getSortPosition();
         entries[i].position = yAxis ? position.y : position.x;
         entries[i].record = records[i];
      }
   else
      for (U32 i = 0; i < count; i++)
      {
         entries[i].serialKey = mSceneContainer.getRecord(records[i]).mSerialSortKey;
         entries[i].record = records[i];
      }
   LayerSortMemory& memory = mLastLayerSorts[layer];
   if (memory.mode == mode && memory.entries.size() == list.size() &&
       std::memcmp(memory.entries.address(), mSortEntries.address(), list.size() * sizeof(SortEntry)) == 0)
   {
      std::copy(memory.order.begin(), memory.order.end(), list.begin());
      return;
   }
   memory.mode = mode;
   memory.entries = mSortEntries;
   // Positions compare in single precision; equal values keep whatever order the sort leaves.
   const auto sortBy = [&](auto before, auto radixKey) {
      const Vector<SortEntry>& sorted =
         h2dRenderSort::sort(mSortEntries, mSortScratch[0], mSortScratch[1], before, radixKey);
      for (U32 i = 0; i < list.size(); i++)
         list[i] = sorted[i].record;
      memory.order = list;
   };
   using h2dRenderSort::orderedKey;
   switch (mode)
   {
   case SortYAxis:
   case SortXAxis:
      sortBy([](const SortEntry& a, const SortEntry& b) { return a.position < b.position; },
             [](const SortEntry& e) { return orderedKey(e.position); });
      break;
   case SortNegativeYAxis:
   case SortNegativeXAxis:
      sortBy([](const SortEntry& a, const SortEntry& b) { return a.position > b.position; },
             [](const SortEntry& e) { return ~orderedKey(e.position); });
      break;
   default:
      sortBy([](const SortEntry& a, const SortEntry& b) { return a.serialKey < b.serialKey; },
             [](const SortEntry& e) { return orderedKey(e.serialKey); });
      break;
   }
}

void h2dSceneGraph::renderLayer(const Vector<U32>& list, const RectF& viewRect, h2dDebugStats& stats)
{
   // Which objects to draw and where comes from their records; the start of each object (the
   // virtual call reads its table there) and the corners a drawing queues are fetched a few
   // objects ahead.
   constexpr U32 FetchAhead = 8;
   // Each object's drawing is a profiler region of its own. Profiling is switched on only where
   // the outermost region ends, never within the frame's: while it is off as the layer starts,
   // it stays off through the layer, and entering and leaving the region would change nothing
   // the profiler keeps (its depth returns to where it was), so the region is left out then.
   static ProfilerBlock objectRegion("H2D_h2dSceneGraph_renderObjects");
   const bool profileObjects = gProfiler && gProfiler->isEnabled();
   U32 drawn = 0;
   for (U32 i = 0; i < list.size(); i++)
   {
      if (i + FetchAhead < list.size())
      {
         const h2dSceneObject* ahead = mSceneContainer.getRecord(list[i + FetchAhead]).mObject;
         __builtin_prefetch(ahead);
         // The corners may start in one cache line and end in the next: both ends are fetched.
         const h2dVector* corners = ahead->getWorldCorners();
         __builtin_prefetch(corners);
         __builtin_prefetch(&corners[3].y);
      }
      const h2dSceneRecord& record = mSceneContainer.getRecord(list[i]);
      if (!record.has(h2dSceneRecord::IntegratedOnce))
         continue;
      RectF clipRect = viewRect;
      if (!record.has(h2dSceneRecord::DrawWithoutViewTest))
      {
         const F32* bounds = record.mWorldBounds;
         if (!clipRect.intersect(RectF(bounds[0], bounds[1], bounds[2], bounds[3])))
            continue;
      }
      if (profileObjects)
      {
         const ScopedProfiler region(&objectRegion);
         record.mObject->renderObject(viewRect, clipRect);
      }
      else
         record.mObject->renderObject(viewRect, clipRect);
      drawn++;
   }
   // Counted once for the layer: no drawing reads the figures while the view is drawn.
   stats.objectsPotentialRender += list.size();
   stats.objectsActualRender += drawn;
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
   // Emptied, the lists keep their storage for the next frame.
   for (Vector<U32>& list : mRenderLayerLists)
      list.setSize(0);

   const U32 found = mSceneContainer.findRecordsByLayer(viewRect, layerMask, groupMask, mRenderLayerLists);
   if (found > 0)
   {
      for (S32 layer = MaxLayer; layer >= 0; layer--)
      {
         Vector<U32>& list = mRenderLayerLists[layer];
         if (list.empty())
            continue;
         if (mUseLayerSorting && list.size() > 1)
         {
            PROFILE_SCOPE(H2D_h2dSceneGraph_layerSorting);
            sortRenderLayer(U32(layer));
            stats.objectsLayerSorted += list.size();
         }
         renderLayer(list, viewRect, stats);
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
