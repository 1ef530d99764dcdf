// Tests of the scene container: the wrapping grid, objects wider than it and across its seam,
// the positive-overlap rule, filters, the always-in-scope list, line and swept-movement queries,
// the sequence key's wrap, the checks on the grid's layout, the records that follow the
// objects' changes, and large objects, met in each bin under them as the bin would hold them,
// which keep a scene of objects over the whole grid small.
#include "H2D/scene/h2dSceneContainer.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "core/stringTable.h"

#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "support/instrumentedBuilds.h"
#include "support/peakMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
using Found = std::vector<h2dSceneObject*>;

void collect(h2dSceneObject* object, void* user)
{
   static_cast<Found*>(user)->push_back(object);
}

class SceneContainer : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph);
      // Bins of 10 units, 4 to a side: the grid repeats every 40 units.
      graph->initialise(10.0f, 4);
   }

   h2dSceneContainer& container() { return graph->getSceneContainer(); }

   // An object covering (x, y) to (x + width, y + height).
   h2dSceneObject* place(F32 x, F32 y, F32 width, F32 height, bool alwaysInScope = false)
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject);
      object->setAlwaysInScope(alwaysInScope);
      move(object, x, y, width, height);
      graph->addToScene(object, false);
      return object;
   }

   void move(h2dSceneObject* object, F32 x, F32 y, F32 width, F32 height)
   {
      object->getPhysics().setSize(h2dVector(width, height));
      object->getPhysics().setPosition(h2dVector(x + width * 0.5f, y + height * 0.5f));
      if (object->getSceneGraph())
         object->updateSpatialConfig(false);
   }

   Found area(F32 x, F32 y, F32 width, F32 height, bool includeInvisible = false)
   {
      Found found;
      const U32 count =
         container().findObjects(RectF(x, y, width, height), ~0u, ~0u, includeInvisible, false, collect, &found);
      EXPECT_EQ(count, found.size());
      return found;
   }

   Found point(F32 x, F32 y)
   {
      Found found;
      container().findPickObjectsAtPoint(h2dVector(x, y), ~0u, ~0u, false, collect, &found);
      return found;
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};
} // namespace

TEST_F(SceneContainer, ObjectsAGridApartShareBinsButOnlyTrueOverlapsAreFound)
{
   h2dSceneObject* near = place(-95, 5, 4, 4);
   h2dSceneObject* far = place(-95 + 40 * 3, 5, 4, 4);
   h2dSceneObject* elsewhere = place(-75, 5, 4, 4);
   EXPECT_EQ(point(-94, 6), Found{near});
   EXPECT_EQ(point(26, 6), Found{far});
   // Bins row by row from the query's first column, which holds the near object.
   EXPECT_EQ(area(-100, 0, 30, 10), (Found{near, elsewhere}));
   // The same query again reports the same objects, each once.
   EXPECT_EQ(area(-100, 0, 30, 10), (Found{near, elsewhere}));
}

TEST_F(SceneContainer, WideObjectsAndObjectsAcrossTheSeam)
{
   h2dSceneObject* wide = place(-20, 0, 50, 4);
   h2dSceneObject* huge = place(-100, -100, 200, 200);
   h2dSceneObject* seam = place(38, 20, 4, 4);
   const struct
   {
      F32 x, y;
      Found expected;
   } points[] = {
      {25, 1, {wide, huge}},  // inside the wide object's real span
      {35, 1, {huge}},        // in its bins but beyond its right end
      {38.5f, 21, {seam, huge}}, // left of the seam
      {41, 21, {seam, huge}},    // right of it
      {150, 150, {}},            // beyond even the huge object
   };
   for (const auto& p : points)
   {
      Found found = point(p.x, p.y);
      std::sort(found.begin(), found.end());
      Found expected = p.expected;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(found, expected) << p.x << " " << p.y;
   }
}

TEST_F(SceneContainer, APointFindsOnlyPositiveOverlapsOfTheSquareFromIt)
{
   h2dSceneObject* box = place(10, 10, 4, 4);
   EXPECT_EQ(point(13.5f, 12), Found{box});
   EXPECT_EQ(point(9.5f, 12), Found{box});
   EXPECT_TRUE(point(14, 12).empty()) << "ends exactly at the point";
   EXPECT_TRUE(point(9, 12).empty()) << "touches the point's square only";
}

TEST_F(SceneContainer, FiltersSkipWhatTheQueryDoesNotAskFor)
{
   h2dSceneObject* plain = place(0, 0, 4, 4);
   h2dSceneObject* hidden = place(0, 0, 4, 4);
   hidden->setVisible(false);
   h2dSceneObject* disabled = place(0, 0, 4, 4);
   disabled->setEnabled(false);
   h2dSceneObject* queued = place(0, 0, 4, 4);
   queued->setPendingDeletion(true);
   h2dSceneObject* unpickable = place(0, 0, 4, 4);
   unpickable->setPickable(false);
   h2dSceneObject* layered = place(0, 0, 4, 4);
   layered->setLayer(3);

   EXPECT_EQ(area(0, 0, 2, 2).size(), 3u);
   EXPECT_EQ(area(0, 0, 2, 2, true).size(), 4u);
   Found found;
   container().findPickObjectsInArea(RectF(0, 0, 2, 2), ~0u, ~0u, false, collect, &found, plain);
   EXPECT_EQ(found, Found{layered}) << "pickable, visible and not excluded";
   found.clear();
   container().findObjects(RectF(0, 0, 2, 2), 1u << 3, ~0u, true, false, collect, &found);
   EXPECT_EQ(found, Found{layered});
   found.clear();
   container().findObjects(RectF(0, 0, 2, 2), ~0u, 1u << 5, true, false, collect, &found);
   EXPECT_TRUE(found.empty()) << "no object is in group 5";
}

TEST_F(SceneContainer, TheLayerQueryFilesWhatTheAreaQueryFindsUnderEachLayer)
{
   h2dSceneObject* front = place(0, 0, 4, 4);
   h2dSceneObject* back = place(12, 0, 4, 4);
   back->setLayer(7);
   h2dSceneObject* alsoBack = place(1, 1, 2, 2);
   alsoBack->setLayer(7);
   place(2, 2, 4, 4)->setVisible(false);
   place(30, 30, 4, 4)->setLayer(7);
   h2dSceneObject* grouped = place(2, 0, 4, 4);
   grouped->setGraphGroup(4);
   h2dSceneObject* always = place(500, 500, 1, 1, true);
   always->setLayer(2);

   const RectF view(-1, -1, 20, 8);
   Found byArea;
   container().findObjects(view, ~0u, ~(1u << 4), false, false, collect, &byArea, nullptr, true);
   Vector<U32> lists[32];
   lists[7].push_back(12345); // what a list holds already stays ahead of the new records
   EXPECT_EQ(container().findRecordsByLayer(view, ~0u, ~(1u << 4), lists), byArea.size());
   EXPECT_EQ(lists[7].size(), 3u);
   EXPECT_EQ(lists[7][0], 12345u);
   Found filed;
   for (U32 layer = 0; layer < 32; layer++)
   {
      for (U32 i = layer == 7 ? 1 : 0; i < lists[layer].size(); i++)
      {
         const h2dSceneRecord& record = container().getRecord(lists[layer][i]);
         EXPECT_EQ(record.mLayer, layer);
         filed.push_back(record.mObject);
      }
   }
   // Each layer's records in the area query's order.
   Found expected = byArea;
   std::stable_sort(expected.begin(), expected.end(),
                    [](h2dSceneObject* a, h2dSceneObject* b) { return a->getLayer() < b->getLayer(); });
   EXPECT_EQ(filed, expected);
   Found members = filed, wanted{front, always, back, alsoBack};
   std::sort(members.begin(), members.end());
   std::sort(wanted.begin(), wanted.end());
   EXPECT_EQ(members, wanted) << "visible, in the area or always in scope, and in the group mask";
   EXPECT_EQ(std::find(filed.begin(), filed.end(), grouped), filed.end()) << "outside the group mask";
}

TEST_F(SceneContainer, AlwaysInScopeObjectsAreReportedInListOrder)
{
   h2dSceneObject* a = place(500, 500, 1, 1, true);
   h2dSceneObject* b = place(600, 600, 1, 1, true);
   h2dSceneObject* c = place(700, 700, 1, 1, true);
   EXPECT_EQ(area(0, 0, 1, 1), (Found{a, b, c}));
   graph->removeFromScene(a);
   EXPECT_EQ(area(0, 0, 1, 1), (Found{c, b}));

   startConsoleCapture();
   container().removeSceneObject(a);
   EXPECT_EQ(takeConsoleCapture(), "h2dSceneContainer::removeSceneObject() - Object 'Always Scope' but not in "
                                   "Scope-List! (" + std::to_string(a->getId()) + ")\n");
}

TEST_F(SceneContainer, MovedObjectsAreFoundWhereTheyAreNow)
{
   h2dSceneObject* box = place(0, 0, 4, 4);
   move(box, 100, 100, 4, 4);
   EXPECT_TRUE(point(1, 1).empty());
   EXPECT_EQ(point(101, 101), Found{box});
   EXPECT_EQ(graph->getCurrentStats().objectBinRelocations, 1u);
}

TEST_F(SceneContainer, ABinReportsTheLastEnteredFirstAndLeavingKeepsTheOthersOrder)
{
   h2dSceneObject* a = place(1, 1, 2, 2);
   h2dSceneObject* b = place(3, 1, 2, 2);
   h2dSceneObject* c = place(5, 1, 2, 2);
   h2dSceneObject* d = place(7, 1, 2, 2);
   EXPECT_EQ(area(0, 0, 9.5f, 9.5f), (Found{d, c, b, a}));
   graph->removeFromScene(b);
   EXPECT_EQ(area(0, 0, 9.5f, 9.5f), (Found{d, c, a}));
   // Moved away and back, the object enters the bin again, after the others.
   move(a, 101, 101, 2, 2);
   move(a, 1, 1, 2, 2);
   EXPECT_EQ(area(0, 0, 9.5f, 9.5f), (Found{a, d, c}));
}

TEST_F(SceneContainer, AnObjectWrappingOntoItsOwnFirstBinLeavesItWhole)
{
   h2dSceneObject* other = place(1, 1, 2, 2);
   // From 5 across the seam to 44: its first and last columns are the same bin.
   h2dSceneObject* wrapping = place(5, 5, 39, 2);
   EXPECT_EQ(area(0, 0, 9.5f, 9.5f), (Found{wrapping, other}));
   graph->removeFromScene(wrapping);
   EXPECT_EQ(area(0, 0, 9.5f, 9.5f), Found{other});
   h2dSceneObject* later = place(3, 3, 2, 2);
   EXPECT_EQ(area(0, 0, 9.5f, 9.5f), (Found{later, other}));
}

TEST_F(SceneContainer, AReportThatRemovesItsObjectStillHearsOfTheRestOfTheBin)
{
   h2dSceneObject* a = place(1, 1, 2, 2);
   h2dSceneObject* b = place(3, 1, 2, 2);
   h2dSceneObject* c = place(5, 1, 2, 2);
   struct Removing
   {
      h2dSceneGraph* graph;
      Found found;
   } removing{graph, {}};
   const auto removeEach = [](h2dSceneObject* object, void* user) {
      Removing& r = *static_cast<Removing*>(user);
      r.found.push_back(object);
      r.graph->removeFromScene(object);
   };
   EXPECT_EQ(container().findObjects(RectF(0, 0, 9.5f, 9.5f), ~0u, ~0u, false, false, removeEach, &removing), 3u);
   EXPECT_EQ(removing.found, (Found{c, b, a}));
   EXPECT_TRUE(area(0, 0, 9.5f, 9.5f).empty());
}

TEST_F(SceneContainer, SweptMovementsFindCandidatesAlongTheirWay)
{
   h2dSceneObject* mover = place(0, 0, 4, 4);
   h2dSceneObject* behind = place(-8, 0, 2, 4);
   h2dSceneObject* ahead = place(6, 0, 2, 4);
   RectF swept;
   Found found;
   EXPECT_EQ(container().findPotentialCollisions(mover, 0.1f, collect, &found, swept), 0u) << "sends nothing";


   mover->setCollisionActiveSend(true);
   mover->getPhysics().setLinearVelocity(h2dVector(-100, 0));
   EXPECT_EQ(container().findPotentialCollisions(mover, 0.1f, collect, &found, swept), 1u);
   EXPECT_EQ(found, Found{behind}) << "swept backwards";
   EXPECT_FLOAT_EQ(swept.point.x, -10.0f);
   EXPECT_FLOAT_EQ(swept.extent.x, 14.0f);

   // Forward-only bodies sweep along their facing: right at 90 degrees.
   found.clear();
   mover->getPhysics().setForwardOnly(true);
   mover->getPhysics().setRotation(90.0f);
   EXPECT_EQ(container().findPotentialCollisions(mover, 0.1f, collect, &found, swept), 1u);
   EXPECT_EQ(found, Found{ahead});

   // Only the layers and groups the mover collides with.
   found.clear();
   mover->setCollisionLayers(1u << 7);
   EXPECT_EQ(container().findPotentialCollisions(mover, 0.1f, collect, &found, swept), 0u);
}

TEST_F(SceneContainer, TheSequenceKeyWrapsWithoutSkippingObjects)
{
   h2dSceneObject* first = place(0, 0, 4, 4);
   h2dSceneObject* second = place(20, 20, 4, 4);
   const U32 firstKey = container().getSequenceKey();
   EXPECT_EQ(point(1, 1), Found{first});
   container().setSequenceKey(0xFFFFFFFFu);
   EXPECT_EQ(point(21, 21), Found{second});
   EXPECT_EQ(container().getSequenceKey(), firstKey) << "the sequence starts again";
   EXPECT_EQ(point(1, 1), Found{first}) << "its old key is not taken for this query's";
   h2dSceneObject* fresh = place(30, 30, 4, 4);
   container().setSequenceKey(0xFFFFFFFFu);
   point(21, 21);
   EXPECT_EQ(point(31, 31), Found{fresh});
}

TEST_F(SceneContainer, LinesFindTheBodiesTheyMeetAcrossBinsAndTheSeam)
{
   h2dSceneObject* a = place(5, 5, 4, 4);
   h2dSceneObject* b = place(25, 25, 4, 4);
   h2dSceneObject* c = place(45, 45, 4, 4);
   h2dSceneObject* off = place(5, 40, 4, 4);
   const struct
   {
      h2dVector start, end;
      Found expected;
   } lines[] = {
      {{0, 0}, {50, 50}, {a, b, c}},   // diagonal, across the seam
      {{50, 50}, {0, 0}, {a, b, c}},   // drawn the other way
      {{7, -100}, {7, 100}, {a, off}}, // one column, longer than the grid
      {{-300, 7}, {300, 7.5f}, {a}},   // longer than the grid in x
      {{30, 0}, {40, 10}, {}},
   };
   for (const auto& line : lines)
   {
      Found found;
      const bool any =
         container().findLineObjects(line.start, line.end, ~0u, ~0u, false, collect, &found);
      EXPECT_EQ(any, !line.expected.empty());
      std::sort(found.begin(), found.end());
      Found expected = line.expected;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(found, expected) << line.start.x << " " << line.start.y;
   }
   Found found;
   container().findLineObjects(h2dVector(0, 7), h2dVector(20, 7), ~0u, ~0u, false, collect, &found);
   EXPECT_NEAR(a->getContainerEntry().mPickTime, 0.25f, 1e-4f);
   EXPECT_NEAR(a->getContainerEntry().mPickNormal.x, -1.0f, 1e-4f);
}

TEST_F(SceneContainer, LayoutsFromOutsideAreChecked)
{
   const struct
   {
      F32 binSize;
      U32 binCount;
   } bad[] = {{0.0f, 4}, {-5.0f, 4}, {NAN, 4}, {INFINITY, 4}, {10.0f, 0}, {10.0f, 5000}, {3e38f, 1000}};
   for (const auto& layout : bad)
   {
      startConsoleCapture();
      EXPECT_FALSE(container().initialise(graph, layout.binSize, layout.binCount));
      EXPECT_NE(takeConsoleCapture().find("h2dSceneContainer::initialise() - Invalid bin size"), std::string::npos);
      EXPECT_FLOAT_EQ(container().getBinSize(), 10.0f);
      EXPECT_EQ(container().getBinCount(), 4u);
   }
   EXPECT_TRUE(container().initialise(graph, 5.0f, 8));
   EXPECT_FLOAT_EQ(container().getTotalSize(), 40.0f);
}

TEST_F(SceneContainer, QueriesSeeWhatFieldsAndSettersChangeInTheScene)
{
   h2dSceneObject* box = place(0, 0, 4, 4);
   h2dSceneObject* other = place(0, 0, 4, 4);
   box->setDataField(StringTable::insert("Visible"), nullptr, "0");
   EXPECT_EQ(area(0, 0, 2, 2), Found{other}) << "hidden through its field";
   box->setDataField(StringTable::insert("Visible"), nullptr, "1");
   other->setDataField(StringTable::insert("Enabled"), nullptr, "0");
   EXPECT_EQ(area(0, 0, 2, 2), Found{box}) << "disabled through its field";
   other->setEnabled(true);
   box->setGraphGroup(4);
   Found found;
   container().findObjects(RectF(0, 0, 2, 2), ~0u, 1u << 4, false, false, collect, &found);
   EXPECT_EQ(found, Found{box});

   // An object that leaves the scene frees its record for the next one, which starts afresh.
   graph->removeFromScene(box);
   EXPECT_EQ(area(0, 0, 2, 2), Found{other});
   h2dSceneObject* next = place(20, 20, 4, 4);
   EXPECT_EQ(area(20, 20, 2, 2), Found{next});
   EXPECT_EQ(area(0, 0, 2, 2, true), Found{other});
   graph->addToScene(box, false);
   move(box, 1, 1, 4, 4);
   EXPECT_EQ(area(0, 0, 2, 2).size(), 2u);
   EXPECT_EQ(area(20, 20, 2, 2), Found{next});
}

namespace
{
// The order a query reports in, worked out from the objects' bounds and the order they entered
// their bins: the bins under the area row by row, in each bin the last entered first, each
// object once, those whose bounds overlap the area. The grid is 32 bins of one unit, and every
// bound lies inside it.
class EnteringOrder
{
public:
   void entered(h2dSceneObject* object) { mEntered[object] = ++mCount; }
   void left(h2dSceneObject* object) { mEntered.erase(object); }

   Found expected(const RectF& area) const
   {
      const auto bins = [](F32 low, F32 high) { return std::make_pair(S32(std::floor(low)), S32(std::floor(high))); };
      const auto columns = bins(area.point.x, area.point.x + area.extent.x);
      const auto rows = bins(area.point.y, area.point.y + area.extent.y);
      std::set<h2dSceneObject*> seen;
      Found found;
      for (S32 row = rows.first; row <= rows.second; ++row)
         for (S32 column = columns.first; column <= columns.second; ++column)
         {
            std::vector<std::pair<U64, h2dSceneObject*>> bin;
            for (const auto& [object, order] : mEntered)
            {
               const F32* b = object->getCollisionBounds();
               const auto c = bins(b[0], b[0] + b[2]), r = bins(b[1], b[1] + b[3]);
               if (c.first <= column && column <= c.second && r.first <= row && row <= r.second)
                  bin.emplace_back(order, object);
            }
            std::sort(bin.rbegin(), bin.rend());
            for (const auto& [order, object] : bin)
            {
               if (!seen.insert(object).second)
                  continue;
               const F32* b = object->getCollisionBounds();
               if (b[0] < area.point.x + area.extent.x && area.point.x < b[0] + b[2] &&
                   b[1] < area.point.y + area.extent.y && area.point.y < b[1] + b[3])
                  found.push_back(object);
            }
         }
      return found;
   }

private:
   std::map<h2dSceneObject*, U64> mEntered;
   U64 mCount = 0;
};

bool isLarge(h2dSceneObject* object)
{
   return object->getContainerEntry().mPlace == h2dContainerEntry::InLargeList;
}
} // namespace

// Objects small and large placed, moved and removed at random: every query reports what the
// bins would, in their order.
TEST_F(SceneContainer, LargeObjectsAreMetInEachBinUnderThemInTheOrderTheBinsWouldHoldThem)
{
   graph->initialise(1.0f, 32);
   ASSERT_EQ(container().getBinCount(), 32u);
   std::mt19937 random(103);
   const auto uniform = [&](F32 low, F32 high) { return std::uniform_real_distribution<F32>(low, high)(random); };
   EnteringOrder order;
   std::vector<h2dSceneObject*> live;
   // Small ones up to 10 x 10 bins; large ones 17 x 17 bins or more, over MaxBinsPerObject.
   const auto placeAt = [&](h2dSceneObject* object) {
      const bool large = random() % 3 == 0;
      const F32 width = large ? uniform(17.0f, 28.0f) : uniform(0.3f, 9.0f);
      const F32 height = large ? uniform(17.0f, 28.0f) : uniform(0.3f, 9.0f);
      const U32 before[4] = {object->getContainerEntry().mBinRange[0], object->getContainerEntry().mBinRange[1],
                             object->getContainerEntry().mBinRange[2], object->getContainerEntry().mBinRange[3]};
      const bool wasIn = object->getSceneGraph() != nullptr;
      const F32 x = uniform(0.1f, 31.8f - width), y = uniform(0.1f, 31.8f - height);
      if (wasIn)
         move(object, x, y, width, height);
      else
      {
         move(object, x, y, width, height);
         graph->addToScene(object, false);
      }
      const U32* after = object->getContainerEntry().mBinRange;
      // A move within the same bins does not enter them again.
      if (!wasIn || !std::equal(before, before + 4, after))
         order.entered(object);
      EXPECT_EQ(isLarge(object), large) << width << " x " << height;
   };
   for (U32 i = 0; i < 60; ++i)
   {
      live.push_back(objects.add(new h2dSceneObject));
      placeAt(live.back());
   }
   U32 largeQueries = 0;
   for (U32 step = 0; step < 400; ++step)
   {
      h2dSceneObject* chosen = live[random() % live.size()];
      switch (random() % 4)
      {
      case 0:
         placeAt(chosen);
         break;
      case 1:
         graph->removeFromScene(chosen);
         order.left(chosen);
         placeAt(chosen);
         break;
      default:
         break;
      }
      const F32 width = uniform(0.2f, 20.0f), height = uniform(0.2f, 20.0f);
      const RectF query(uniform(0.05f, 31.9f - width), uniform(0.05f, 31.9f - height), width, height);
      const Found expected = order.expected(query);
      largeQueries += std::any_of(expected.begin(), expected.end(), isLarge);
      ASSERT_EQ(area(query.point.x, query.point.y, width, height), expected)
         << "step " << step << " area " << query.point.x << ", " << query.point.y << " " << width << " x " << height;
      const h2dVector at(query.point.x, query.point.y);
      ASSERT_EQ(point(at.x, at.y), order.expected(RectF(at.x, at.y, 1.0f, 1.0f))) << "step " << step;
   }
   EXPECT_GT(largeQueries, 100u);
}

// A report that removes every object it hears of still hears of the rest in the bins' order, and
// objects a report adds are heard of in the bins the walk reaches after, where they are the last
// entered.
TEST_F(SceneContainer, ReportsThatChangeTheSceneMeetLargeObjectsAsTheBinsWould)
{
   graph->initialise(1.0f, 32);
   ASSERT_EQ(container().getBinCount(), 32u);
   EnteringOrder order;
   std::vector<h2dSceneObject*> placed;
   const F32 boxes[][4] = {{0.5f, 0.5f, 20, 20}, {1.5f, 0.5f, 2, 2}, {0.2f, 0.2f, 25, 12.5f},
                           {5.5f, 1.5f, 1, 1},   {2.5f, 2.5f, 22, 22}, {0.7f, 3.2f, 1.5f, 1}};
   for (const auto& box : boxes)
   {
      placed.push_back(place(box[0], box[1], box[2], box[3]));
      order.entered(placed.back());
   }
   ASSERT_TRUE(isLarge(placed[0]) && isLarge(placed[2]) && isLarge(placed[4]) && !isLarge(placed[1]));
   const RectF query(0.1f, 0.1f, 8.0f, 8.0f);
   const Found expected = order.expected(query);
   ASSERT_EQ(expected.size(), placed.size());

   struct Changing
   {
      std::function<void(h2dSceneObject*)> onReport;
      Found found;
   } changing;
   const auto report = [](h2dSceneObject* object, void* user) {
      Changing& c = *static_cast<Changing*>(user);
      c.found.push_back(object);
      c.onReport(object);
   };
   changing.onReport = [&](h2dSceneObject* object) { graph->removeFromScene(object); };
   EXPECT_EQ(container().findObjects(query, ~0u, ~0u, false, false, report, &changing), placed.size());
   EXPECT_EQ(changing.found, expected);
   EXPECT_TRUE(area(0, 0, 31.9f, 31.9f).empty());

   for (h2dSceneObject* object : placed)
   {
      graph->addToScene(object, false);
      order.entered(object);
   }
   // Added while the walk is in the first bin, over rows it reaches later: a large one and a
   // small one, heard of there before the objects that entered earlier.
   std::vector<h2dSceneObject*> added;
   changing.found.clear();
   changing.onReport = [&](h2dSceneObject*) {
      if (!added.empty())
         return;
      added = {place(0.3f, 5.2f, 24, 20), place(0.4f, 5.3f, 1, 1)};
      for (h2dSceneObject* object : added)
         order.entered(object);
   };
   container().findObjects(query, ~0u, ~0u, false, false, report, &changing);
   ASSERT_TRUE(isLarge(added[0]) && !isLarge(added[1]));
   EXPECT_EQ(changing.found, order.expected(query));
   EXPECT_EQ(changing.found.size(), placed.size() + 2);
}

// A scene file whose objects each lie over 1024 x 1023 bins of the largest grid, short of the
// whole grid one way: in the bins they would take 4 MB each. Kept once each, the load takes
// memory by their count, and picks and collisions still find every one of them.
TEST_F(SceneContainer, ASceneOfObjectsOverNearlyTheWholeGridLoadsSmallAndFindsThemAll)
{
   graph->initialise(1.0f, h2dSceneContainer::MaxBinCount);
   constexpr U32 Count = 200;
   for (U32 i = 0; i < Count; ++i)
      ASSERT_TRUE(isLarge(place(0.25f, 0.25f, 1023.5f, 1022.5f)));
   std::vector<U8> file(4 << 20);
   MemStream out(U32(file.size()), file.data());
   ASSERT_TRUE(graph->saveStream(out, graph->nextSerialiseKey(), 1));
   file.resize(out.getPosition());
   EXPECT_LT(file.size(), 64u << 10);

   h2dSceneGraph* loaded = objects.add(new h2dSceneGraph);
   const auto load = [&] {
      MemStream in(U32(file.size()), file.data(), true, false);
      return loaded->loadSceneStream(in);
   };
   // In the bins, the objects took 4 MB each and seconds to load; now what the load takes beyond
   // the grid's own 16 MB (and the sanitizers' bookkeeping) is the objects'.
   EXPECT_PEAK_MEMORY_WITHIN(96 << 20, [&] { load(); });
   const auto start = std::chrono::steady_clock::now();
   ASSERT_TRUE(load());
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(InstrumentedSlowdown));
   ASSERT_EQ(loaded->getSceneContainer().getBinCount(), h2dSceneContainer::MaxBinCount);

   const struct
   {
      const char* what;
      std::function<U32()> pick;
   } picks[] = {
      {"a point", [&] { return loaded->pickPoint(h2dVector(512, 300), ~0u, ~0u, false, nullptr); }},
      {"a point at the far corner", [&] { return loaded->pickPoint(h2dVector(1023, 1022), ~0u, ~0u, false, nullptr); }},
      {"a rectangle", [&] { return loaded->pickRect(h2dVector(10, 10), h2dVector(110, 110), ~0u, ~0u, false, nullptr); }},
      {"a line", [&] { return loaded->pickLine(h2dVector(-300, 40), h2dVector(700, 90), ~0u, ~0u, false, nullptr); }},
      {"a radius across an edge", [&] { return loaded->pickRadius(h2dVector(1023.75f, 500), 50, ~0u, ~0u, false, nullptr); }},
   };
   for (const auto& pick : picks)
   {
      const auto picked = std::chrono::steady_clock::now();
      EXPECT_EQ(pick.pick(), Count) << pick.what;
      EXPECT_LT(std::chrono::steady_clock::now() - picked, std::chrono::seconds(InstrumentedSlowdown)) << pick.what;
   }
   // Outside the objects, nothing.
   EXPECT_EQ(loaded->pickPoint(h2dVector(1023.9f, 1023.5f), ~0u, ~0u, false, nullptr), 0u);

   // A body sweeping across them has every one for a candidate.
   h2dSceneObject* mover = objects.add(new h2dSceneObject);
   mover->getPhysics().setSize(h2dVector(2, 2));
   mover->getPhysics().setPosition(h2dVector(400, 400));
   loaded->addToScene(mover, false);
   mover->setCollisionActiveSend(true);
   mover->getPhysics().setLinearVelocity(h2dVector(100, 0));
   Found found;
   RectF swept;
   EXPECT_EQ(loaded->getSceneContainer().findPotentialCollisions(mover, 0.5f, collect, &found, swept), Count);
}

// Many large objects spread over the largest grid: a query over the whole grid meets each at the
// first bin under it and looks at it no more, so its work is the bins' and the objects', not
// their product.
TEST_F(SceneContainer, AQueryOverTheWholeGridMeetsManyLargeObjectsOnce)
{
   graph->initialise(1.0f, h2dSceneContainer::MaxBinCount);
   constexpr U32 Count = 3000;
   constexpr F32 Side = 16.5f;
   std::vector<h2dSceneObject*> placed;
   for (U32 i = 0; i < Count; ++i)
   {
      placed.push_back(place(F32((i * 37) % 1000) + 0.25f, F32((i * 91) % 1000) + 0.25f, Side, Side));
      ASSERT_TRUE(isLarge(placed.back()));
   }
   const auto countWhere = [&](const std::function<bool(F32 x, F32 y)>& meets) {
      return U32(std::count_if(placed.begin(), placed.end(), [&](h2dSceneObject* object) {
         return meets(object->getCollisionBounds()[0], object->getCollisionBounds()[1]);
      }));
   };
   const auto line = [&](h2dVector from, h2dVector to) {
      Found found;
      container().findLineObjects(from, to, ~0u, ~0u, false, collect, &found);
      return U32(found.size());
   };
   const struct
   {
      const char* what;
      std::function<U32()> query;
      U32 found;
   } queries[] = {
      {"the whole grid", [&] { return U32(area(0.1f, 0.1f, 1023.8f, 1023.8f).size()); }, Count},
      {"a pick of the whole grid",
       [&] { return graph->pickRect(h2dVector(0.1f, 0.1f), h2dVector(1023.9f, 1023.9f), ~0u, ~0u, false, nullptr); },
       Count},
      // Along one row, walked as a block of bins.
      {"a line longer than the grid", [&] { return line(h2dVector(-2000, 8), h2dVector(3000, 8)); },
       countWhere([](F32, F32 y) { return y < 8.0f; })},
      // Column by column.
      {"the grid's diagonal", [&] { return line(h2dVector(0.1f, 0.1f), h2dVector(1023.9f, 1023.9f)); },
       countWhere([&](F32 x, F32 y) { return std::fabs(x - y) < Side; })},
   };
   for (const auto& q : queries)
   {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(q.query(), q.found) << q.what;
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(InstrumentedSlowdown)) << q.what;
   }
   // A tick's collision queries, one for each object, each gathering only the large objects
   // over its own rows.
   for (h2dSceneObject* object : placed)
      object->setCollisionActiveSend(true);
   std::vector<U32> candidates;
   const auto start = std::chrono::steady_clock::now();
   for (h2dSceneObject* object : placed)
   {
      Found found;
      RectF swept;
      candidates.push_back(container().findPotentialCollisions(object, 0.0f, collect, &found, swept));
   }
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(InstrumentedSlowdown));
   for (U32 i = 0; i < Count; ++i)
   {
      // Every object its bounds overlap but itself.
      const F32* a = placed[i]->getCollisionBounds();
      ASSERT_EQ(candidates[i], countWhere([&](F32 x, F32 y) {
                                  return x < a[0] + Side && a[0] < x + Side && y < a[1] + Side && a[1] < y + Side;
                               }) - 1) << "object " << i;
   }
}
