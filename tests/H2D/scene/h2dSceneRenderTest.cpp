// Tests of drawing a scene over a recording GL library: the order layers and objects are drawn
// in for each sort mode, the draw-order commands and their messages, the render statistics, and
// the quad batch's draw records and its bounds.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "H2D/scene/colouredQuadObject.h"
#include "H2D/scene/h2dQuadBatch.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "gl/glBinding.h"
#include "gl/glRecordingModule.h"
#include "platform/profiler.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "H2D/scene/sceneGraphWithoutTileMap.h"

namespace
{
// Fixture around one graph whose GL calls go to a recording library instead of a driver. A test
// adds objects by tag, calls drawView() and compares the tags it returns, which run from the
// rearmost object to the frontmost. The recorded calls are shared by all tests in the process, so
// drawView() clears them before each view.
class SceneRender : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      unbindGLLibrary();
      GLRecording::registerModule("sceneRenderGLU", "wgl");
      GLRecording::registerModule("sceneRenderGL", "wgl");
      // The two libraries are found by the names registered just above, so registration has to
      // come first. If binding fails, the fatal assertion ends SetUp with graph still null, and
      // gtest then skips the test body.
      ASSERT_TRUE(bindGLLibrary("sceneRenderGL", "sceneRenderGLU"));
      graph = addSceneGraphWithoutTileMap(objects);
   }
   // The fixture's members are destroyed after this runs, so objects is torn down with no GL
   // library bound.
   void TearDown() override { unbindGLLibrary(); }

   // An object on the layer; its red channel (tag / 100) names it in the recorded calls.
   ColouredQuadObject* add(U32 tag, U32 layer, F32 x = 0, F32 y = 0, F32 size = 10)
   {
      ColouredQuadObject* object = objects.add(new ColouredQuadObject(F32(tag) / 100.0f, 0.0f, 0.0f));
      object->setLayer(layer);
      object->place(x, y, size, size);
      graph->addToScene(object, false);
      return object;
   }

   // The tags of the objects in the order the last view drew them.
   std::vector<U32> drawnTags()
   {
      std::vector<U32> tags;
      for (const std::string& call : GLRecording::calls())
      {
         F32 red, green, blue, alpha;
         // Tag 29 is recorded as red 0.29; times 100 plus 0.5, cut to an integer, gives 29 even if
         // the product lands just below it. White is skipped because the view sets it itself when
         // it finishes. The objects have green and blue at 0, so no tag is lost that way.
         if (std::sscanf(call.c_str(), "glColor4f %f %f %f %f", &red, &green, &blue, &alpha) == 4 &&
             !(red == 1.0f && green == 1.0f && blue == 1.0f))
            tags.push_back(U32(red * 100.0f + 0.5f));
      }
      return tags;
   }

   std::vector<U32> drawView(RectF view = RectF(-100, -100, 200, 200))
   {
      GLRecording::clear();
      graph->renderView(view, ~0u, ~0u, stats);
      return drawnTags();
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   // Passed to renderView() by each drawView(), so expectations on it speak of the latest view.
   h2dDebugStats stats;
};

using Tags = std::vector<U32>;

TEST_F(SceneRender, BackLayersFirstAndWithinALayerBySerialKey)
{
   add(1, 0);
   add(2, 31);
   add(3, 0);
   add(4, 5);
   // Layers are drawn from 31 down to 0: tag 2 (layer 31), tag 4 (layer 5), then tags 1 and 3,
   // which share layer 0 and keep the order they were added in.
   EXPECT_EQ(drawView(), (Tags{2, 4, 1, 3})) << "layer 31 first, layer 0 last; the later added in front";
   EXPECT_EQ(stats.objectsPotentialRender, 4u);
   EXPECT_EQ(stats.objectsActualRender, 4u);
   EXPECT_EQ(stats.objectsLayerSorted, 2u) << "only the layer with two objects is sorted";
   EXPECT_FLOAT_EQ(stats.objectsHitPercRender, 100.0f);
   const std::vector<std::string>& calls = GLRecording::calls();
   // The size is unsigned, so size() - 2 would wrap round on a shorter list; the fatal check ends
   // the test before that index is used.
   ASSERT_GE(calls.size(), 2u);
   EXPECT_EQ(calls[calls.size() - 2], "glDisable 3042") << "blending off after the last layer";
   EXPECT_EQ(calls.back(), "glColor4f 1 1 1 1");
}

TEST_F(SceneRender, EarlierAddedInFrontWithoutLastInFrontSorting)
{
   // The graph is set up again while it is still empty, so both objects get their place under the
   // new setting. The same two calls to add() would otherwise draw as {1, 2}.
   graph->initialise(20.0f, 256, true, false);
   add(1, 3);
   add(2, 3);
   EXPECT_EQ(drawView(), (Tags{2, 1}));
}

TEST_F(SceneRender, PositionSortModesOrderByTheSortPoint)
{
   struct Case
   {
      h2dSceneGraph::LayerSortMode mode;
      Tags expected;
   };
   // Tag 1 is low on the screen and left, tag 2 high and right, tag 3 in between; the sort
   // point at the bottom edge puts tag 3 (size 30) lowest of all.
   add(1, 7, -40, 20, 10);
   add(2, 7, 40, -20, 10);
   ColouredQuadObject* tall = add(3, 7, 0, 0, 30);
   // Tag 3 spans y 0 to 30. Its middle, 15, would fall between tag 2 (-20 to -10) and tag 1 (20 to
   // 30), while the bottom edge gives 30 and moves it past tag 1. X keeps the middle, also 15,
   // between the other two.
   tall->setSortPoint(h2dVector(0, 1));
   const Case cases[] = {{h2dSceneGraph::SortYAxis, {2, 1, 3}},
                         {h2dSceneGraph::SortNegativeYAxis, {3, 1, 2}},
                         {h2dSceneGraph::SortXAxis, {1, 3, 2}},
                         {h2dSceneGraph::SortNegativeXAxis, {2, 3, 1}},
                         {h2dSceneGraph::SortNormal, {1, 2, 3}}};
   // One scene is drawn under each mode in turn. SortNormal comes last on purpose of the check:
   // {1, 2, 3} shows that the position sorts before it left the serial order untouched.
   for (const Case& c : cases)
   {
      graph->setLayerSortMode(7, c.mode);
      EXPECT_EQ(drawView(), c.expected) << "mode " << S32(c.mode);
   }
}

// Any order kept from one drawing to the next must give way when an object moves, when the mode
// changes and when a serial key changes. Each of these is followed by a view here, and the
// unchanged redraws check that a repeated sort gives the same result.
TEST_F(SceneRender, ALayerDrawnAgainFollowsWhatChangedSinceItsLastDrawing)
{
   // Enough objects on one layer for the large-layer sort, tag 80 at the top and tag 1 lowest.
   std::vector<ColouredQuadObject*> quads;
   for (U32 tag = 1; tag <= 80; tag++)
      quads.push_back(add(tag, 3, 0, F32(40 - S32(tag)) * 2.0f, 1));
   Tags upward, byKey;
   // The unsigned counter stops at 0, after tag 1. The tags sit 2 units apart, from y -80 for tag
   // 80 to y 78 for tag 1, so no two share a sort value and all lie inside the default view.
   for (U32 tag = 80; tag >= 1; tag--)
      upward.push_back(tag);
   for (U32 tag = 1; tag <= 80; tag++)
      byKey.push_back(tag);
   graph->setLayerSortMode(3, h2dSceneGraph::SortYAxis);
   EXPECT_EQ(drawView(), upward);
   EXPECT_EQ(drawView(), upward) << "drawn again unchanged";

   // Index 79 is tag 80. At y 90 it is below tag 1 at 78 yet still inside the view, which ends at
   // 100, so the order changes but the number drawn does not.
   quads[79]->place(0, 90, 1, 1);
   Tags moved(upward.begin() + 1, upward.end());
   moved.push_back(80);
   EXPECT_EQ(drawView(), moved) << "the top object moved to the bottom";
   EXPECT_EQ(drawView(), moved);

   graph->setLayerSortMode(3, h2dSceneGraph::SortNormal);
   EXPECT_EQ(drawView(), byKey) << "the same objects in another mode";
   EXPECT_TRUE(graph->setLayerDrawOrder(quads[0], h2dSceneGraph::DrawOrderFront));
   Tags fronted(byKey.begin() + 1, byKey.end());
   fronted.push_back(1);
   EXPECT_EQ(drawView(), fronted) << "serial keys changed by a draw-order command";
   // Bringing tag 1 to the front changed serial keys only, so sorting by position gives the order
   // from before that command, with tag 80 still last.
   graph->setLayerSortMode(3, h2dSceneGraph::SortYAxis);
   EXPECT_EQ(drawView(), moved) << "back to the first mode";
}

TEST_F(SceneRender, TheSortModeFieldTakesTheModeNames)
{
   // The layer number is part of the field name, so the array index argument stays null.
   graph->setDataField(StringTable::insert("layerSortMode4"), nullptr, "-X Axis");
   EXPECT_EQ(graph->getLayerSortMode(4), h2dSceneGraph::SortNegativeXAxis);
   EXPECT_STREQ(graph->getDataField(StringTable::insert("layerSortMode4"), nullptr), "-X Axis");
}

TEST_F(SceneRender, ObjectsOutsideTheViewAreNotDrawn)
{
   add(1, 0, 0, 0, 10);
   add(2, 0, 500, 500, 10);
   // The view covers -5 to 15 on both axes. Tag 2 begins at 500 and is left out before the
   // potential count is taken, which is why that count is 1 and not 2.
   EXPECT_EQ(drawView(RectF(-5, -5, 20, 20)), (Tags{1}));
   EXPECT_EQ(stats.objectsPotentialRender, 1u);
   EXPECT_EQ(drawView(RectF(1000, 1000, 20, 20)), Tags{});
   // With no candidates the hit percentage is reported as 100, so zero drawn out of zero does not
   // become a division by zero.
   EXPECT_FLOAT_EQ(stats.objectsHitPercRender, 100.0f);
   EXPECT_TRUE(GLRecording::calls().empty()) << "an empty view touches no GL state";
}

TEST_F(SceneRender, EachDrawnObjectIsAProfilerRegionWhileProfilingIsOn)
{
   ASSERT_NE(gProfiler, nullptr);
   // The switch helper below relies on its own region being the outermost. With another region
   // still open, its pop would not end the outermost one and the change would not take effect.
   ASSERT_EQ(gProfiler->getStackDepth(), 0u);
   gProfiler->reset();
   add(1, 0);
   add(2, 0);
   add(3, 4);
   add(4, 4, 500, 500);
   // Looks the region up by name in the profiler's linked list of blocks and returns null if it is
   // not there. The block is found even though the first view runs with profiling off; only its
   // count stays 0.
   const auto objectRegion = []() -> const ProfilerBlock* {
      for (const ProfilerBlock* walk = ProfilerBlock::getFirst(); walk; walk = walk->mNextBlock)
         if (std::strcmp(walk->mName, "H2D_h2dSceneGraph_renderObjects") == 0)
            return walk;
      return nullptr;
   };
   drawView(RectF(-5, -5, 20, 20));
   const ProfilerBlock* region = objectRegion();
   ASSERT_NE(region, nullptr);
   EXPECT_EQ(region->mInvokeCount, 0u) << "profiling is off";
   // A switch takes effect where the outermost region next ends.
   static ProfilerBlock outermost("SceneRenderTestOutermost");
   // enable() alone does not change what the next view records. Pushing and popping an otherwise
   // unused region supplies the end of an outermost region, so the new state holds before
   // drawView() is called.
   const auto switchProfiling = [](bool on) {
      gProfiler->enable(on);
      gProfiler->push(&outermost);
      gProfiler->pop();
   };
   switchProfiling(true);
   drawView(RectF(-5, -5, 20, 20));
   // Four objects were added, but tag 4 at 500 is outside the view, so one view adds 3 and the
   // next brings the total to 6.
   EXPECT_EQ(region->mInvokeCount, 3u) << "one region per drawn object";
   drawView(RectF(-5, -5, 20, 20));
   EXPECT_EQ(region->mInvokeCount, 6u);
   switchProfiling(false);
   drawView(RectF(-5, -5, 20, 20));
   EXPECT_EQ(region->mInvokeCount, 6u);
   EXPECT_EQ(gProfiler->getStackDepth(), 0u);
   // The profiler is global; resetting it keeps these counts out of later tests.
   gProfiler->reset();
}

TEST_F(SceneRender, LayerDrawOrderCommands)
{
   ColouredQuadObject* a = add(1, 2);
   EXPECT_FALSE(graph->setLayerDrawOrder(a, h2dSceneGraph::DrawOrderFront)) << "a scene of one object";
   ColouredQuadObject* b = add(2, 2);
   ColouredQuadObject* c = add(3, 2);
   // The steps build on each other: each starts from the order the previous one left, so inserting
   // or moving a row changes what later rows expect. The result is false when the object is
   // already as far as the command can take it, and the order then stays as it was.
   struct Step
   {
      ColouredQuadObject* object;
      h2dSceneGraph::DrawOrderCommand command;
      bool result;
      Tags order;
   };
   const Step steps[] = {
      {c, h2dSceneGraph::DrawOrderFront, false, {1, 2, 3}},   {a, h2dSceneGraph::DrawOrderFront, true, {2, 3, 1}},
      {a, h2dSceneGraph::DrawOrderBack, true, {1, 2, 3}},     {a, h2dSceneGraph::DrawOrderBack, false, {1, 2, 3}},
      {a, h2dSceneGraph::DrawOrderForward, true, {2, 1, 3}},  {a, h2dSceneGraph::DrawOrderForward, true, {2, 3, 1}},
      {a, h2dSceneGraph::DrawOrderForward, false, {2, 3, 1}}, {a, h2dSceneGraph::DrawOrderBackward, true, {2, 1, 3}},
      {b, h2dSceneGraph::DrawOrderBackward, false, {2, 1, 3}},
   };
   for (const Step& step : steps)
   {
      EXPECT_EQ(graph->setLayerDrawOrder(step.object, step.command), step.result)
         << "object " << step.object->red() << " command " << S32(step.command);
      EXPECT_EQ(drawView(), step.order);
   }
}

TEST_F(SceneRender, SceneDrawOrderCommandsCrossLayers)
{
   ColouredQuadObject* front = add(1, 0);
   ColouredQuadObject* middle = add(2, 5);
   add(3, 5);
   EXPECT_FALSE(graph->setSceneDrawOrder(front, h2dSceneGraph::DrawOrderForward)) << "frontmost of layer 0";
   // Front means the front of layer 0, so the object leaves layer 5 and lands before tag 1, which
   // was frontmost until now.
   EXPECT_TRUE(graph->setSceneDrawOrder(middle, h2dSceneGraph::DrawOrderFront));
   EXPECT_EQ(middle->getLayer(), 0u);
   EXPECT_EQ(drawView(), (Tags{3, 1, 2}));

   EXPECT_TRUE(graph->setSceneDrawOrder(middle, h2dSceneGraph::DrawOrderBackward));
   EXPECT_EQ(drawView(), (Tags{3, 2, 1}));
   // At the back of layer 0 it goes on through the empty layers to the first with another
   // object, entering at its front and then taking its step backward there.
   EXPECT_TRUE(graph->setSceneDrawOrder(middle, h2dSceneGraph::DrawOrderBackward));
   EXPECT_EQ(middle->getLayer(), 5u);
   EXPECT_EQ(drawView(), (Tags{2, 3, 1}));
   EXPECT_TRUE(graph->setSceneDrawOrder(middle, h2dSceneGraph::DrawOrderBack));
   EXPECT_EQ(middle->getLayer(), 31u);
   // The picture is the same as before the command, since tag 2 was already drawn first from layer
   // 5. Only the layer number shows the move to 31.
   EXPECT_EQ(drawView(), (Tags{2, 3, 1}));
}

TEST_F(SceneRender, ScriptFormsWarnOnBadObjectsAndCommands)
{
   ColouredQuadObject* a = add(1, 0);
   add(2, 0);
   h2dSceneGraph* other = addSceneGraphWithoutTileMap(objects);
   struct Case
   {
      SimObject* graph;
      const char* method;
      const char* object;
      const char* command;
      const char* result;
      std::string message;
   };
   // The rows below hold bare pointers into this string, so it has to outlive the loop.
   const std::string id = a->getIdString();
   const Case cases[] = {
      {graph, "setLayerDrawOrder", "noSuchObject", "FRONT", "0",
       "h2dSceneGraph::setLayerDrawOrder - Couldn't find/Invalid object 'noSuchObject'."},
      {graph, "setSceneDrawOrder", id.c_str(), "UPWARD", "0",
       "h2dSceneGraph::setSceneDrawOrder - Invalid Draw-Order Command! 'UPWARD'."},
      {other, "setLayerDrawOrder", id.c_str(), "front", "0",
       "h2dSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '" + id + "'."},
      {graph, "setLayerDrawOrder", id.c_str(), "front", "1", ""},
   };
   for (const Case& c : cases)
   {
      // Capture restarts for each row, so a message from one row cannot satisfy the next. The last
      // row's empty message is found in any text, which leaves that row to be decided by its
      // result.
      startConsoleCapture();
      EXPECT_STREQ(ObjectModel::call(c.graph, c.method, c.object, c.command), c.result) << c.method << " " << c.command;
      EXPECT_NE(takeConsoleCapture().find(c.message), std::string::npos) << c.message;
   }
}

// The quad batch over the recording library, its draws answered by a check of the indices.
class QuadBatch : public SceneRender
{
protected:
   // Searching backwards from position 0 can match only at the start of the call, so this is a
   // prefix test. The calls keep their recorded order.
   static std::vector<std::string> callsNamed(const char* name)
   {
      std::vector<std::string> found;
      for (const std::string& call : GLRecording::calls())
         if (call.rfind(name, 0) == 0)
            found.push_back(call);
      return found;
   }

   void queue(h2dQuadBatch& batch, U32 count, U32 texture)
   {
      for (U32 i = 0; i < count; i++)
         batch.queueQuad(corners, texture, 0, 0, 1, 1);
   }

   // The corners run round the outline: top-left, top-right, bottom-right, bottom-left. The batch
   // stores its vertices in a different order, as the vertex test below spells out.
   h2dVector corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
};

TEST_F(QuadBatch, OneRecordPerRunOfATexture)
{
   h2dQuadBatch batch;
   queue(batch, 2, 7);
   queue(batch, 1, 9);
   queue(batch, 1, 7);
   GLRecording::clear();
   batch.flush(false);
   // Texture 7 is bound twice because its second run is not merged with the first; merging would
   // draw that quad before the one with texture 9.
   EXPECT_EQ(callsNamed("glBindTexture"), (std::vector<std::string>{"glBindTexture 3553 7", "glBindTexture 3553 9",
                                                                    "glBindTexture 3553 7"}));
   EXPECT_EQ(callsNamed("glDrawElements"),
             (std::vector<std::string>{"glDrawElements 4 12 5123 p", "glDrawElements 4 6 5123 p",
                                       "glDrawElements 4 6 5123 p"}));
   ASSERT_EQ(batch.getDrawRecords().size(), 3u);
   // The first record holds 2 quads of 4 vertices, so the second starts at vertex 8. At 6 indices
   // a quad, its draw has 12 indices and the others 6.
   EXPECT_EQ(batch.getDrawRecords()[1].firstVertex, 8u);
   EXPECT_EQ(batch.getQueuedCount(), 4u) << "kept without reset";
   batch.flush(true);
   EXPECT_EQ(batch.getQueuedCount(), 0u);
   EXPECT_TRUE(batch.getDrawRecords().empty());
   GLRecording::clear();
   batch.flush(true);
   EXPECT_TRUE(GLRecording::calls().empty()) << "an empty queue draws nothing";
}

TEST_F(QuadBatch, LongQueuesStayInsideTheIndexAndVertexBuffers)
{
   // 1030 quads: the storage takes 1023 in a round, a draw covers at most 228.
   h2dQuadBatch batch;
   queue(batch, 1030, 3);
   GLRecording::clear();
   batch.flush(true);
   const std::vector<std::string> draws = callsNamed("glDrawElements");
   // The first round's 1023 quads split into four draws of 228 (1368 indices each) and one of 111
   // (666). The second round draws the remaining 7 (42).
   std::vector<std::string> expected(4, "glDrawElements 4 1368 5123 p");
   expected.push_back("glDrawElements 4 666 5123 p");
   expected.push_back("glDrawElements 4 42 5123 p");
   EXPECT_EQ(draws, expected);
   // The highest index is 228 * 4 - 1 = 911, so quads further on can be reached only by moving the
   // vertex pointer forward for each draw. An index past that would read beyond the quads of the
   // draw.
   const U16* indices = h2dQuadBatch::getSharedIndices();
   EXPECT_EQ(*std::max_element(indices, indices + h2dQuadBatch::IndexCount), 911)
      << "the indices never reach past the 228 quads they cover";
   EXPECT_EQ((std::vector<U16>(indices + 6, indices + 12)), (std::vector<U16>{4, 5, 6, 5, 6, 7}));
}

// What the draws of a batch read: the vertex array they were last given and, for each index
// drawn, the vertex {x, y, u, v} there at the time of the draw.
struct DrawnVertices
{
   // Static because GL entry points are plain functions with no object to carry state. Both
   // members therefore keep their contents between tests.
   static inline const F32* array = nullptr;
   // Grows with every draw, so a test clears it before each flush it wants to look at.
   static inline std::vector<F32> read;

   static void vertexPointer(GLint, GLenum, GLsizei, const GLvoid* pointer)
   {
      array = static_cast<const F32*>(pointer);
   }
   static void drawElements(GLenum, GLsizei count, GLenum, const GLvoid* indices)
   {
      const U16* index = static_cast<const U16*>(indices);
      // Assumes four tightly packed floats a vertex, so index 5 reads floats 20 to 23. The values
      // are copied during the draw because the storage may be refilled for a later round.
      for (GLsizei i = 0; i < count; i++)
         read.insert(read.end(), array + index[i] * 4, array + index[i] * 4 + 4);
   }
};

TEST_F(QuadBatch, EveryDrawReadsTheVerticesOfItsOwnQuads)
{
   // SetUp bound the plain recording library. It is released so that a module whose two vertex
   // functions are replaced can be bound in its place; TearDown unbinds this one as usual.
   unbindGLLibrary();
   GLRecording::registerModule(
      "quadBatchVerticesGL", "wgl", {},
      {{"glVertexPointer", reinterpret_cast<FARPROC>(&DrawnVertices::vertexPointer)},
       {"glDrawElements", reinterpret_cast<FARPROC>(&DrawnVertices::drawElements)}});
   ASSERT_TRUE(bindGLLibrary("quadBatchVerticesGL", "sceneRenderGLU"));
   // 1030 quads, each at its own place, in runs of one texture that break the records inside
   // and across the rounds.
   h2dQuadBatch batch;
   std::vector<F32> expected;
   for (U32 quad = 0; quad < 1030; quad++)
   {
      const F32 x = F32(quad), y = F32(quad % 7);
      const h2dVector placed[4] = {{x, y}, {x + 0.5f, y}, {x + 0.5f, y + 2}, {x, y + 2}};
      const F32 uMin = 0.25f, vMin = F32(quad % 3) / 4, uMax = 0.75f, vMax = 1.0f;
      // Textures change every 100 quads, so the last run covers quads 1000 to 1029 and is cut at
      // 1023 by the end of the first round. Coordinates are whole numbers, halves and quarters,
      // which floats hold exactly, so the lists can be compared for equality.
      batch.queueQuad(placed, 1 + quad / 100, uMin, vMin, uMax, vMax);
      // Two triangles over top-left, bottom-left, top-right and bottom-right.
      const F32 tl[4] = {x, y, uMin, vMin}, bl[4] = {x, y + 2, uMin, vMax}, tr[4] = {x + 0.5f, y, uMax, vMin},
                br[4] = {x + 0.5f, y + 2, uMax, vMax};
      for (const F32* vertex : {tl, bl, tr, bl, tr, br})
         expected.insert(expected.end(), vertex, vertex + 4);
   }
   DrawnVertices::read.clear();
   batch.flush(false);
   EXPECT_EQ(DrawnVertices::read, expected);
   DrawnVertices::read.clear();
   // The second flush must find the queued quads intact, although the first one already went
   // through two rounds of storage.
   batch.flush(true);
   EXPECT_EQ(DrawnVertices::read, expected) << "drawn again the same";
}

TEST_F(QuadBatch, FlushAllVisitsTheRegisteredBatches)
{
   h2dQuadBatch first, second, unregistered;
   h2dQuadBatch::registerBatch(&first);
   h2dQuadBatch::registerBatch(&second);
   queue(first, 1, 1);
   queue(second, 1, 2);
   queue(unregistered, 1, 3);
   GLRecording::clear();
   h2dQuadBatch::flushAll(true);
   EXPECT_EQ(callsNamed("glBindTexture"),
             (std::vector<std::string>{"glBindTexture 3553 1", "glBindTexture 3553 2"}));
   EXPECT_EQ(unregistered.getQueuedCount(), 1u);
   // The registry is shared and holds pointers to these locals, so they must be taken out before
   // the test returns. The checks above are non-fatal, so a failure still reaches these calls.
   h2dQuadBatch::unregisterBatch(&first);
   h2dQuadBatch::unregisterBatch(&second);
}
} // namespace
