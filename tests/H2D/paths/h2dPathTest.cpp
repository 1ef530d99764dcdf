// Tests of the path: nodes and the area around them, attaching with its refusals, following a
// ring over ticks in each follow mode and path type with the script callbacks, per-object
// settings, node removal, deleted objects and the path written as fields and read back.
#include "H2D/paths/h2dPath.h"
#include "H2D/scene/h2dSceneGraph.h"

#include "console/console.h"
#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using ObjectModel::call;

namespace
{
// Runs a path in a live scene graph, almost wholly through its console methods, and checks what
// scripts would see. SetUp defines three script callbacks that append short records to one global
// variable. The ticking helpers clear that variable, advance the graph and return the records, so
// a test compares the exact order of arrivals as text. Movers are found by object name, so each
// one a test attaches needs a name the console can look up. The variable outlives a test, which is
// why it is cleared before use.
class Path : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      Con::setVariable("PathTest::seen", "");
      // Each record ends in a semicolon, so several callbacks in one tick stay apart: arriving at
      // node 3 as the end node adds "reach 3 1;".
      Con::evaluate("function h2dPath::onReachNode(%this, %obj, %node, %end) { $PathTest::seen = $PathTest::seen @ "
                    "\"reach \" @ %node @ \" \" @ %end @ \";\"; }"
                    "function h2dPath::onPathFinished(%this, %obj, %node) { $PathTest::seen = $PathTest::seen @ "
                    "\"finished \" @ %node @ \";\"; }"
                    "function h2dPath::onUpdatePath(%this, %obj, %from, %to) { $PathTest::seen = $PathTest::seen "
                    "@ \"update \" @ %from @ \" > \" @ %to @ \";\"; }");
      graph = objects.add(new h2dSceneGraph);
      // The name lets the refusal test pass this path to its own attachObject.
      path = objects.add(new h2dPath, "TestPath");
      graph->addToScene(path, false);
   }

   h2dSceneObject* addMover(const char* name = "Mover")
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject, name);
      graph->addToScene(object, false);
      return object;
   }

   // A square ring of the given side from (0, 0), clockwise on screen.
   void addSquare(F32 side)
   {
      // std::to_string writes six decimals, so a side of 20 gives "20.000000 0". The nodes get
      // indices 0 to 3 in this order, which the expected callback texts rely on.
      call(path, "addNode", "0 0");
      call(path, "addNode", (std::to_string(side) + " 0").c_str());
      call(path, "addNode", (std::to_string(side) + " " + std::to_string(side)).c_str());
      call(path, "addNode", ("0 " + std::to_string(side)).c_str());
   }

   // Returns only what the callbacks wrote during these ticks. Anything recorded earlier, such as
   // while attaching, is dropped, so successive calls give successive stretches of the run.
   std::string ticks(U32 count)
   {
      Con::setVariable("PathTest::seen", "");
      for (U32 i = 0; i < count; ++i)
         graph->processTick();
      return Con::getVariable("PathTest::seen");
   }

   // Ticks until the callbacks seen since the call hold text, at most max ticks.
   std::string ticksUntil(const std::string& text, U32 max = 100)
   {
      Con::setVariable("PathTest::seen", "");
      std::string seen;
      // The search covers everything gathered since the call, and the loop ends after the tick
      // that completes the text. If the text never comes, the caller gets what was seen up to max
      // ticks and its comparison shows the difference.
      for (U32 i = 0; i < max && seen.find(text) == std::string::npos; ++i)
      {
         graph->processTick();
         seen = Con::getVariable("PathTest::seen");
      }
      return seen;
   }

   // An empty result means that the run printed nothing, which is how a silent refusal is checked.
   static std::string warnings(const std::function<void()>& run) { return consoleOutputOf(run); }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dPath* path = nullptr;
};
} // namespace

TEST_F(Path, TheAreaFitsTheNodes)
{
   call(path, "addNode", "5 7");
   // A lone node has no extent, so the area is 10 x 10 centred on it.
   EXPECT_EQ(path->getPhysics().getSize(), h2dVector(10, 10));
   EXPECT_EQ(path->getPhysics().getPosition(), h2dVector(5, 7));
   call(path, "addNode", "8 7");
   // The nodes now span 3 x 0 units, yet each side of the area is 4. The centre is the middle of
   // the span, (5 + 8) / 2 = 6.5. With the third node the height follows the real span, 27 - 7 =
   // 20, while the width stays 4.
   EXPECT_EQ(path->getPhysics().getSize(), h2dVector(4, 4));
   EXPECT_EQ(path->getPhysics().getPosition(), h2dVector(6.5f, 7));
   call(path, "addNode", "8 27");
   EXPECT_EQ(path->getPhysics().getSize(), h2dVector(4, 20));
   EXPECT_EQ(path->getPhysics().getPosition(), h2dVector(6.5f, 17));
   // Moving the path carries its nodes; the area keeps its place around them.
   path->setPosition(h2dVector(16.5f, 17));
   // The centre moved from x 6.5 to 16.5, so node 0 goes from x 5 to 15. The text holds x, y,
   // rotation and weight.
   EXPECT_EQ(std::string(call(path, "getNode", "0")), "15.000000 7.000000 0.000000 10.000000");
}

TEST_F(Path, AddNodeTakesLocationWeightAndRotation)
{
   // An empty path answers all zeros, even for the weight, which is 10 for a node added without
   // one.
   EXPECT_EQ(std::string(call(path, "getNode", "0")), "0.000000 0.000000 0.000000 0.000000");
   EXPECT_EQ(std::string(call(path, "addNode", "1 2")), "1");
   // Index -1 appends. The weight comes before the rotation here, but getNode prints the rotation
   // first, hence "45 5" below. The result is the new node count.
   EXPECT_EQ(std::string(call(path, "addNode", "10 10", "-1", "5", "45")), "2");
   // Index 0 inserts at the front and moves the other nodes up by one.
   EXPECT_EQ(std::string(call(path, "addNode", "3 4", "0")), "3");
   EXPECT_EQ(std::string(call(path, "getNode", "0")), "3.000000 4.000000 0.000000 10.000000");
   EXPECT_EQ(std::string(call(path, "getNode", "1")), "1.000000 2.000000 0.000000 10.000000");
   EXPECT_EQ(std::string(call(path, "getNode", "2")), "10.000000 10.000000 45.000000 5.000000");
   // An index out of range answers with node 0.
   EXPECT_EQ(std::string(call(path, "getNode", "7")), "3.000000 4.000000 0.000000 10.000000");
   EXPECT_EQ(std::string(call(path, "getNodeCount")), "3");
   EXPECT_EQ(std::string(call(path, "removeNode", "0")), "2");
   // Removing an index out of range changes nothing and still returns the count.
   EXPECT_EQ(std::string(call(path, "removeNode", "9")), "2");
}

TEST_F(Path, LoopsEndWithOneFinishedCallbackAndTheObjectStops)
{
   addSquare(20);
   h2dSceneObject* mover = addMover();
   call(path, "attachObject", "Mover", "100", "1", "0", "0", "WRAP", "2", "1");
   EXPECT_EQ(std::string(call(mover, "getAttachedToPath")), std::to_string(path->getId()));
   // Start and end are both node 0, so the first arrival already carries the end flag and uses up
   // one of the two loops. One lap later the run is over, and that last arrival is reported as
   // finished, not as reached.
   EXPECT_EQ(ticks(200), "reach 0 1;reach 1 0;reach 2 0;reach 3 0;finished 0;");
   EXPECT_TRUE(mover->getPhysics().getLinearVelocity().isZero());
   EXPECT_LT((mover->getPhysics().getPosition() - h2dVector(0, 0)).len(), 3.5f);
   // A finished object sends no more callbacks but stays attached.
   EXPECT_EQ(ticks(20), "");
   EXPECT_EQ(std::string(call(path, "getAttachedObjectCount")), "1");
}

TEST_F(Path, ReverseTurnsBackAtTheEndAndSwapsStartAndEnd)
{
   // The fifth node lies beyond end node 3, so turning back at node 3 shows that the object's own
   // end node decides, not the last node of the path.
   for (const char* node : {"0 0", "20 0", "40 0", "60 0", "30 30"})
      call(path, "addNode", node);
   h2dSceneObject* mover = addMover();
   call(path, "attachObject", "Mover", "100", "1", "0", "3", "REVERSE", "0", "1");
   EXPECT_EQ(ticksUntil("reach 3 1;"), "reach 0 0;reach 1 0;reach 2 0;reach 3 1;");
   // At the turn the two ends change places, so node 0 is the end on the way back and its arrival
   // carries the flag.
   EXPECT_EQ(std::string(call(path, "getStartNode", "Mover")), "3");
   EXPECT_EQ(std::string(call(path, "getEndNode", "Mover")), "0");
   EXPECT_EQ(std::string(call(path, "getMoveForward", "Mover")), "0");
   EXPECT_LT(mover->getPhysics().getLinearVelocity().x, 0.0f);
   EXPECT_EQ(ticksUntil("reach 0 1;"), "reach 2 0;reach 1 0;reach 0 1;");
   EXPECT_EQ(std::string(call(path, "getMoveForward", "Mover")), "1");
   EXPECT_GT(mover->getPhysics().getLinearVelocity().x, 0.0f);
}

TEST_F(Path, RestartPutsTheObjectBackOnItsStartNode)
{
   for (const char* node : {"0 0", "20 0", "40 0", "60 0"})
      call(path, "addNode", node);
   h2dSceneObject* mover = addMover();
   call(path, "attachObject", "Mover", "100", "1", "1", "2", "RESTART", "0", "1");
   // Reaching end node 2 is reported as node 1 with the end flag set, because the object has by
   // then been put back on its start node at x = 20.
   EXPECT_EQ(ticksUntil("reach 1 1;"), "reach 1 0;reach 1 1;");
   EXPECT_LT(mover->getPhysics().getPosition().x, 24.0f);
   EXPECT_GT(mover->getPhysics().getLinearVelocity().x, 0.0f);
}

TEST_F(Path, CurvedTypesVisitEveryNodeInOrder)
{
   for (const char* type : {"BEZIER", "CATMULL"})
   {
      call(path, "clear");
      addSquare(40);
      call(path, "setPathType", type);
      EXPECT_EQ(std::string(call(path, "getPathType")), type);
      // Named after the type, so that each pass attaches a mover of its own.
      h2dSceneObject* mover = addMover(type);
      call(path, "attachObject", type, "100", "1", "0", "0", "WRAP", "2", "1");
      // A quarter of the way along the first side the curve has left the straight line.
      ticks(4);
      EXPECT_GT(std::abs(mover->getPhysics().getPosition().y), 0.1f) << type;
      // The arrival at node 0 fell into the four ticks above, so the list starts with node 1.
      EXPECT_EQ(ticks(300), "reach 1 0;reach 2 0;reach 3 0;finished 0;") << type;
      EXPECT_LT(mover->getPhysics().getPosition().len(), 4.0f) << type;
   }
}

TEST_F(Path, CustomPathsLeaveTheMovementToTheScript)
{
   call(path, "addNode", "0 0");
   call(path, "addNode", "10 0");
   call(path, "setPathType", "custom");
   h2dSceneObject* mover = addMover();
   call(path, "attachObject", "Mover", "1", "1", "0", "1", "WRAP", "0", "1");
   // The path reports the segment on every tick and moves nothing. The first tick also reports the
   // arrival at node 0, ahead of its update.
   EXPECT_EQ(ticks(2), "reach 0 0;update 0.000000 0.000000 > 10.000000 0.000000;"
                       "update 0.000000 0.000000 > 10.000000 0.000000;");
   EXPECT_EQ(mover->getPhysics().getPosition(), h2dVector(0, 0));
   // The test plays the script's part: 0.01 units from node 1 is close enough to count as
   // arriving, and the same tick already reports the next segment, wrapped back to node 0.
   mover->setPosition(h2dVector(9.99f, 0));
   EXPECT_EQ(ticks(1), "reach 1 1;update 10.000000 0.000000 > 0.000000 0.000000;");
}

TEST_F(Path, AttachingIsRefusedForBadArgumentsAndObjectsOnAnotherPath)
{
   addSquare(20);
   h2dSceneObject* mover = addMover();
   EXPECT_EQ(warnings([&] { call(path, "attachObject", "Nobody", "10"); }),
             "Invalid h2dSceneObject passed to Path::attachObject.\n");
   EXPECT_EQ(warnings([&] { call(path, "attachObject", "TestPath", "10"); }),
             "h2dPath::attachObject - Can't attach to self!\n");
   // With no end node given the message shows 0, the default.
   EXPECT_EQ(warnings([&] { call(path, "attachObject", "Mover", "10", "1", "7"); }),
             "h2dPath::attachObject - Invalid start node (7) or end node (0); the path has 4 nodes.\n");
   // -2 is refused, although -1 is accepted as an end node and stands for the last one.
   EXPECT_EQ(warnings([&] { call(path, "attachObject", "Mover", "10", "1", "0", "-2"); }),
             "h2dPath::attachObject - Invalid start node (0) or end node (-2); the path has 4 nodes.\n");
   EXPECT_EQ(std::string(call(path, "getAttachedObjectCount")), "0");

   h2dPath* other = objects.add(new h2dPath);
   graph->addToScene(other, false);
   call(other, "addNode", "0 0");
   call(other, "attachObject", "Mover", "10");
   // An object on another path is refused without any message, so only the count and the object's
   // own link tell that nothing happened.
   EXPECT_EQ(warnings([&] { call(path, "attachObject", "Mover", "10"); }), "");
   EXPECT_EQ(std::string(call(path, "getAttachedObjectCount")), "0");
   EXPECT_EQ(mover->getAttachedToPath(), other);
   EXPECT_EQ(warnings([&] { call(path, "detachObject", "Nobody"); }), "Invalid object passed to h2dPath::detachObject.\n");
}

TEST_F(Path, SettersRestartTheRunAndGettersAnswerDefaultsForStrangers)
{
   addSquare(20);
   h2dSceneObject* mover = addMover();
   call(path, "attachObject", "Mover", "100", "1", "0", "-1", "WRAP", "0", "1");
   ticks(5);
   EXPECT_GT(mover->getPhysics().getPosition().x, 5.0f);
   // Changing the speed puts the object back on its start node.
   call(path, "setSpeed", "Mover", "50");
   EXPECT_EQ(mover->getPhysics().getPosition(), h2dVector(0, 0));
   EXPECT_EQ(std::string(call(path, "getSpeed", "Mover")), "50");
   call(path, "setStartNode", "Mover", "2");
   EXPECT_EQ(mover->getPhysics().getPosition(), h2dVector(20, 20));
   // A start node out of range is ignored and the old one stays.
   call(path, "setStartNode", "Mover", "9");
   EXPECT_EQ(std::string(call(path, "getStartNode", "Mover")), "2");
   call(path, "setLoops", "Mover", "3");
   // Mode names are taken in any case here and read back in capitals.
   call(path, "setFollowMode", "Mover", "restart");
   call(path, "setRotationOffset", "Mover", "90");
   call(path, "setOrient", "Mover", "0");
   call(path, "setMoveForward", "Mover", "0");
   EXPECT_EQ(std::string(call(path, "getLoops", "Mover")), "3");
   EXPECT_EQ(std::string(call(path, "getFollowMode", "Mover")), "RESTART");
   EXPECT_EQ(std::string(call(path, "getRotationOffset", "Mover")), "90");
   EXPECT_EQ(std::string(call(path, "getOrient", "Mover")), "0");
   EXPECT_EQ(std::string(call(path, "getMoveForward", "Mover")), "0");
   EXPECT_EQ(std::string(call(path, "getAttachedObject", "0")), std::to_string(mover->getId()));
   EXPECT_EQ(std::string(call(path, "getAttachedObject", "1")), "0");

   // This object exists but was never attached, so the getters answer fixed defaults: -1 for the
   // node and the loops, 0 for the speed and WRAP for the mode.
   addMover("Stranger");
   EXPECT_EQ(std::string(call(path, "getStartNode", "Stranger")), "-1");
   EXPECT_EQ(std::string(call(path, "getLoops", "Stranger")), "-1");
   EXPECT_EQ(std::string(call(path, "getSpeed", "Stranger")), "0");
   EXPECT_EQ(std::string(call(path, "getFollowMode", "Stranger")), "WRAP");
}

TEST_F(Path, RemovingNodesKeepsIndicesInRangeAndTheLastDetachesAll)
{
   addSquare(20);
   h2dSceneObject* mover = addMover();
   // End node -1 becomes the last node, 3, so both ends point at the node removed next.
   call(path, "attachObject", "Mover", "10", "1", "3", "-1");
   call(path, "removeNode", "3");
   // With three nodes left, a start of 3 falls back to 0 and an end of 3 to the new last node, 2.
   EXPECT_EQ(std::string(call(path, "getStartNode", "Mover")), "0");
   EXPECT_EQ(std::string(call(path, "getEndNode", "Mover")), "2");
   // The remaining nodes move down after each removal, so index 0 twice takes two different nodes
   // and leaves one.
   for (const char* index : {"0", "0"})
      call(path, "removeNode", index);
   EXPECT_EQ(warnings([&] { call(path, "removeNode", "0"); }), "h2dPath has no nodes. Detaching all objects.\n");
   EXPECT_EQ(std::string(call(path, "getAttachedObjectCount")), "0");
   EXPECT_EQ(mover->getAttachedToPath(), nullptr);
}

TEST_F(Path, ADeletedObjectLeavesThePath)
{
   addSquare(20);
   h2dSceneObject* mover = addMover();
   call(path, "attachObject", "Mover", "10");
   // Deleted while attached: the path has to drop its entry itself, or the ticks below would work
   // on a dead object.
   mover->deleteObject();
   EXPECT_EQ(std::string(call(path, "getAttachedObjectCount")), "0");
   EXPECT_EQ(ticks(3), "");
}

TEST_F(Path, FieldsWrittenForAScenePutNodesAndObjectsBack)
{
   addSquare(20);
   h2dSceneObject* mover = addMover();
   // The written object line names the mover by this mount ID, not by its object name.
   mover->setDataField(StringTable::insert("mountID"), nullptr, "7");
   call(path, "attachObject", "Mover", "25", "0", "1", "3", "REVERSE", "4");
   call(path, "setRotationOffset", "Mover", "30");

   h2dPath* copy = objects.add(new h2dPath);
   graph->addToScene(copy, false);
   std::string objectLine;
   {
      std::vector<U8> bytes(8192);
      MemStream stream(U32(bytes.size()), bytes.data());
      path->writeFields(stream, 0);
      const std::string text(reinterpret_cast<const char*>(bytes.data()), stream.getPosition());
      EXPECT_NE(text.find("nodeCount = \"4\""), std::string::npos) << text;
      // In order: mount ID 7, start 1, end 3, speed 25, -1 for moving backwards, 1, rotation
      // offset 30, loops 4 and the mode.
      EXPECT_NE(text.find("7 1 3 25.000000 -1 1 30.000000 4 REVERSE"), std::string::npos) << text;
   }
   // The node fields exist only while writing, so reading one afterwards gives nothing.
   EXPECT_EQ(std::string(path->getDataField(StringTable::insert("nodeCount"), nullptr)), "");

   copy->setDataField(StringTable::insert("nodeCount"), nullptr, "2");
   copy->setDataField(StringTable::insert("node"), "0", "1 2 0 10");
   copy->setDataField(StringTable::insert("node"), "1", "1 2 0 10");
   copy->setDataField(StringTable::insert("objectCount"), nullptr, "1");
   // This line has eight values, one fewer than the written form, as it lacks the rotation offset.
   // Loops must still come out as 3.
   copy->setDataField(StringTable::insert("object"), "0", "7 0 1 12 1 1 3 WRAP");
   // The mover must leave the first path, since a path refuses an object that is attached to
   // another.
   path->detachObject(mover);
   copy->addNode(h2dVector(5, 5), 0, 10, -1);
   // Turns the stored fields into nodes and attachments. The node added directly stays at index 0,
   // so the mover starts at (5, 5), and the used fields are emptied.
   copy->performPostInit();
   EXPECT_EQ(copy->getNodeCount(), 2u);
   EXPECT_EQ(std::string(call(copy, "getSpeed", "Mover")), "12");
   EXPECT_EQ(std::string(call(copy, "getLoops", "Mover")), "3");
   EXPECT_EQ(mover->getPhysics().getPosition(), h2dVector(5, 5));
   EXPECT_EQ(std::string(copy->getDataField(StringTable::insert("object"), "0")), "");
}
