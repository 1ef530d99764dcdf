// Animation threads: key-frame choice, wrap and clamp with triggers, visibility snapping, node
// transforms from key values, transitions, and the detail and alpha settings of an instance.
#include <cmath>

#include "shapeInstanceFixture.h"
#include "support/consoleCapture.h"
#include "ts/tsShapeTestSupport.h"
#include "ts/tsThread.h"
#include "ts/tsTransform.h"

namespace
{
using ShapeWriter::ShapeModel;

// The chain with path tracking on its "wave" sequence, so that advancing fires its triggers.
ShapeModel trackedChain(U32 firstTriggerState)
{
   ShapeModel model = ShapeWriter::chain();
   model.sequences[0].flags |= TSShape::Sequence::MakePath;
   model.triggers[0].state = firstTriggerState;
   return model;
}

// One object whose visibility goes from 0 to 1 over two key frames.
ShapeModel blinkingObject()
{
   ShapeModel model = ShapeWriter::cube();
   TSShape::Sequence blink;
   blink.nameIndex = model.addName("blink");
   blink.numKeyframes = 2;
   blink.duration = 1.0f;
   blink.visMatters.set(0);
   blink.baseObjectState = S32(model.objectStates.size());
   model.objectStates.push_back({0.0f, 0, 0});
   model.objectStates.push_back({1.0f, 0, 0});
   model.sequences.push_back(blink);
   return model;
}

using ThreadTest = ShapeInstanceFixture;
} // namespace

TEST(TSThreadKeyframes, TenKeysNonCyclicAndCyclic)
{
   struct Case
   {
      F32 pos;
      bool cyclic;
      S32 key1, key2;
      F32 fraction;
   };
   const Case cases[] = {
      {1.0f, false, 9, 9, 0.0f}, {0.5f, false, 4, 5, 0.5f}, {0.0f, false, 0, 1, 0.0f},
      {0.95f, true, 9, 0, 0.5f}, {0.0f, true, 0, 1, 0.0f},  {0.5f, true, 5, 6, 0.0f},
   };
   for (const Case& c : cases)
   {
      const TSKeyframes keys = TSThread::chooseKeyframes(c.pos, 10, c.cyclic);
      EXPECT_EQ(keys.key1, c.key1) << c.pos << (c.cyclic ? " cyclic" : "");
      EXPECT_EQ(keys.key2, c.key2) << c.pos << (c.cyclic ? " cyclic" : "");
      EXPECT_NEAR(keys.fraction, c.fraction, 1e-5f) << c.pos << (c.cyclic ? " cyclic" : "");
   }
}

TEST_F(ThreadTest, WrapFiresTriggersAlongThePath)
{
   // Trigger 1 at 0.25 turns bit 1 on, trigger 2 at 0.75 turns bit 2 off.
   const U32 on1 = TSShape::Trigger::StateOn | 1;
   struct Case
   {
      U32 firstTriggerState;
      F32 start, delta, end;
      U32 statesBefore, statesAfter;
   };
   const Case cases[] = {
      // Forward across the end: 0.6 -> 1 passes 0.75, 0 -> 0.4 passes 0.25.
      {on1, 0.6f, 0.8f, 0.4f, 2, 1},
      // Forward inside the sequence past nothing.
      {on1, 0.3f, 0.2f, 0.5f, 2, 2},
      // Backward over 0.25 applies trigger 1 as it is...
      {on1, 0.5f, -0.4f, 0.1f, 0, 1},
      // ...or inverted when it asks for it.
      {on1 | TSShape::Trigger::InvertOnReverse, 0.5f, -0.4f, 0.1f, 1, 0},
      // Backward across the start: 0.1 -> 0 passes nothing, 1 -> 0.7 passes 0.75 (turning 2 off).
      {on1, 0.1f, -0.4f, 0.7f, 2, 0},
   };
   S32 index = 0;
   for (const Case& c : cases)
   {
      const std::string name = "chain" + std::to_string(index++);
      TSShapeInstance* instance = instanceOf(trackedChain(c.firstTriggerState), name.c_str());
      ASSERT_NE(instance, nullptr);
      TSThread* thread = instance->addThread();
      instance->setSequence(thread, 0, c.start);
      instance->setTriggerStateBit(~0u, false);
      instance->setTriggerStateBit(c.statesBefore, true);
      instance->advanceTime(c.delta, thread);
      EXPECT_NEAR(thread->getPos(), c.end, 1e-5f) << c.start << " + " << c.delta;
      EXPECT_EQ(instance->getTriggerStates(), c.statesAfter) << c.start << " + " << c.delta;
   }
}

TEST_F(ThreadTest, NonCyclicSequencesClamp)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::chain());
   TSThread* thread = instance->addThread();
   instance->setSequence(thread, 1, 0.25f);
   // "grow" lasts half a second.
   instance->advanceTime(1.0f, thread);
   EXPECT_EQ(thread->getPos(), 1.0f);
   instance->advanceTime(-2.0f, thread);
   EXPECT_EQ(thread->getPos(), 0.0f);
}

TEST_F(ThreadTest, CyclicSequenceAtTheEndStaysBelowOne)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::chain());
   TSThread* thread = instance->addThread();
   instance->setSequence(thread, 0, 1.0f);
   EXPECT_FLOAT_EQ(thread->getPos(), 0.9999f);
}

TEST_F(ThreadTest, TriggerStatesReadAndClear)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::chain());
   instance->setTriggerStateBit(1, true);
   EXPECT_TRUE(instance->getTriggerState(1, false));
   EXPECT_TRUE(instance->getTriggerState(1, true));
   EXPECT_FALSE(instance->getTriggerState(1, true));
   EXPECT_FALSE(instance->getTriggerState(33, true));
}

TEST_F(ThreadTest, VisibilitySnapsBetweenFarApartKeys)
{
   struct Case
   {
      F32 pos;
      F32 visible;
   };
   // Two keys: the fraction is the position.
   const Case cases[] = {{0.5f, 1.0f}, {0.49f, 0.0f}, {0.9f, 1.0f}, {0.0f, 0.0f}};
   TSShapeInstance* instance = instanceOf(blinkingObject());
   TSThread* thread = instance->addThread();
   for (const Case& c : cases)
   {
      instance->setSequence(thread, 0, c.pos);
      instance->animate();
      EXPECT_EQ(instance->getMeshObjects()[0].visible, c.visible) << c.pos;
   }
}

TEST_F(ThreadTest, NodesTakeTheirKeyValues)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::chain());
   TSThread* thread = instance->addThread();
   // Four cyclic keys: 0.25 is key 1 exactly; the mid node (member 0) moves to (0, 1, 0) turned by
   // the key's rotation, the tip (member 1) to (1, 1, 0) under the mid node.
   instance->setSequence(thread, 0, 0.25f);
   instance->animate();
   const Vector<MatrixF>& transforms = instance->getNodeTransforms();
   MatrixF mid;
   TSTransform::setMatrix(TSTransform::toQuat(ShapeWriter::quat16(0, 0, 0.1f, 1)), Point3F(0, 1, 0), mid);
   for (S32 i = 0; i < 16; i++)
      EXPECT_NEAR(transforms[1].m[i], mid.m[i], 2e-3f) << i;
   Point3F tip;
   mid.mulP(Point3F(1, 1, 0), tip);
   const Point3F tipPosition = transforms[2].getPosition();
   // The interpolation normalises with an approximate inverse square root.
   EXPECT_NEAR(tipPosition.x, tip.x, 5e-3f);
   EXPECT_NEAR(tipPosition.y, tip.y, 5e-3f);
   EXPECT_NEAR(tipPosition.z, tip.z, 5e-3f);
}

TEST_F(ThreadTest, TransitionMovesFromThePoseAndZeroDurationIsImmediate)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::chain());
   TSThread* thread = instance->addThread();
   instance->setSequence(thread, 0, 0.0f);
   instance->animate();
   // Half way through a one-second transition to key 2, the mid node is half way from (0, 0, 0)
   // to (0, 2, 0); the transition does not move the new sequence's position.
   instance->transitionToSequence(thread, 0, 0.5f, 1.0f, false);
   EXPECT_TRUE(thread->isInTransition());
   instance->advanceTime(0.5f, thread);
   instance->animate();
   EXPECT_NEAR(instance->getNodeTransforms()[1].getPosition().y, 1.0f, 1e-4f);
   EXPECT_FLOAT_EQ(thread->getPos(), 0.5f);
   instance->advanceTime(0.6f, thread);
   EXPECT_FALSE(thread->isInTransition());

   instance->transitionToSequence(thread, 0, 0.75f, 0.0f, true);
   EXPECT_FALSE(thread->isInTransition());
   instance->animate();
   EXPECT_NEAR(instance->getNodeTransforms()[1].getPosition().y, 3.0f, 1e-4f);
}

TEST_F(ThreadTest, DetailAndAlphaSettings)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::chain());
   instance->setCurrentDetail(3, 1.7f);
   EXPECT_EQ(instance->getCurrentIntraDetail(), 1.0f);
   instance->setCurrentDetail(0, -0.5f);
   EXPECT_EQ(instance->getCurrentIntraDetail(), 0.0f);
   struct Case
   {
      F32 alpha;
      bool translucent;
   };
   for (const Case& c : {Case{0.99f, false}, Case{0.98f, true}, Case{1.0f, false}, Case{0.0f, true}})
   {
      instance->setAlpha(c.alpha);
      EXPECT_EQ(instance->isAlphaTranslucent(), c.translucent) << c.alpha;
   }
}

TEST_F(ThreadTest, ShapesWithoutSequencesGetNoThread)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::cube());
   EXPECT_EQ(instance->addThread(), nullptr);
}

TEST(TSThreadLoad, SequencesWithoutKeysOrDurationAreRefused)
{
   EngineStart::startConsole();
   for (F32 duration : {0.0f, -1.0f})
   {
      ShapeModel model = ShapeWriter::chain();
      model.sequences[0].duration = duration;
      EXPECT_EQ(ShapeTestSupport::load(ShapeWriter::write(model, 24)), nullptr) << duration;
   }
   ShapeModel model = ShapeWriter::chain();
   model.sequences[1].numKeyframes = 0;
   EXPECT_EQ(ShapeTestSupport::load(ShapeWriter::write(model, 24)), nullptr);
}

TEST_F(ThreadTest, CollisionMeshesNeedColNames)
{
   ShapeModel model = ShapeWriter::cube();
   model.addDetail("Collision-1", 0, 0, -1.0f);
   startConsoleCapture();
   ASSERT_NE(instanceOf(model, "crate"), nullptr);
   const std::string printed = takeConsoleCapture();
   EXPECT_NE(printed.find("crate.dts - Collision mesh names should start with Col or LOSCol, encountered 'cube' in "
                          "detail level 1"),
             std::string::npos)
      << printed;
}
