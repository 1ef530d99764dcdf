// Animations over a four-frame image map: frame positions at their times (cycling, not cycling,
// reversed, ping-pong), frame lists and start frames, merged time, auto restore, the
// controller's stream level and its hold on the image map; and the animated sprite's callbacks.
#include "H2D/display/images/imageMapFixture.h"

#include "H2D/images/h2dAnimationController.h"
#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/scene/h2dDebugStats.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/sprites/h2dAnimatedSprite.h"
#include "core/memStream.h"
#include "support/consoleCapture.h"

#include <cmath>

namespace
{
// Gives each test a valid strip of four 32 x 32 frames, registered as stripMap, and a helper that
// registers animations over it. The tests drive a controller by hand with elapsed seconds, then
// read back its frame, time and finished state. Animations are played by name, so a datablock must
// be registered before a controller or a sprite can play it.
class Animation : public ImageMapFixture
{
protected:
   void SetUp() override
   {
      ImageMapFixture::SetUp();
      // A fatal assertion in the base SetUp only returns from that function, so the derived one
      // has to look for it before building on what the base prepares.
      if (HasFatalFailure())
         return;
      const std::string file = writeImage("strip.png", 128, 32, pattern);
      mImageMap = makeImageMap("stripMap", [&](h2dImageMapDatablock* map) {
         setField(map, "imageName", file.c_str());
         setField(map, "imageMode", "CELL");
         setField(map, "cellWidth", "32");
         setField(map, "cellHeight", "32");
      });
      // 128 / 32 gives four columns and 32 / 32 one row, so the frames are 0 to 3; the positions
      // expected by the tests rest on this count.
      ASSERT_NE(mImageMap, nullptr);
      ASSERT_EQ(mImageMap->getFrameCount(), 4u);
   }

   // Sets the fields before registration, because registration checks the image map and the
   // frames: bad ones make registerObject fail and the result null. The given fields come after
   // imageMap, so a test can replace stripMap with another name.
   h2dAnimationDatablock* makeAnimation(const char* name, std::vector<std::pair<const char*, const char*>> fields)
   {
      h2dAnimationDatablock* animation = new h2dAnimationDatablock;
      setField(animation, "imageMap", "stripMap");
      for (const auto& [field, value] : fields)
         setField(animation, field, value);
      animation->assignName(name);
      if (!animation->registerObject())
      {
         // An object that failed to register has not been handed to the tracker, so it is deleted
         // here.
         delete animation;
         return nullptr;
      }
      mObjects->track(animation);
      return animation;
   }

   h2dImageMapDatablock* mImageMap = nullptr;
};

// One update and what must hold after it. The elapsed seconds add up over the steps of a case.
struct Step
{
   F32 elapsed;
   U32 position;
   bool finished;
};

struct PlayCase
{
   const char* name;
   std::vector<std::pair<const char*, const char*>> fields;
   std::vector<Step> steps;
};

TEST_F(Animation, PositionsAtTheirTimes)
{
   // With no animationTime set, the four frames share one second, 0.25 s each. Cycling: 1.1 s in
   // total wraps to 0.1 s, frame 0. Not cycling: 1.1 s is past the end and holds frame 3.
   // Reversed: 0.1, 0.35 and 0.85 s count down through 3, 2 and 0. Ping-pong lasts two seconds, so
   // 1.0 s is only the turning point, 1.5 s is frame 2 on the way back, and 2.1 s is finished.
   const PlayCase cases[] = {
      {"cycling", {}, {{0.0f, 0, false}, {0.5f, 2, false}, {0.25f, 3, false}, {0.35f, 0, false}}},
      {"not cycling", {{"animationCycle", "0"}}, {{0.5f, 2, false}, {0.6f, 3, true}, {1.0f, 3, true}}},
      {"reversed", {{"animationReverse", "1"}}, {{0.1f, 3, false}, {0.25f, 2, false}, {0.5f, 0, false}}},
      {"ping-pong",
       {{"animationCycle", "0"}, {"animationPingPong", "1"}},
       {{0.5f, 2, false}, {0.5f, 3, false}, {0.5f, 2, false}, {0.6f, 3, true}}},
   };
   for (const PlayCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      ASSERT_NE(makeAnimation("walk", c.fields), nullptr);
      // A new controller for each case, so no time or state carries over from the one before.
      h2dAnimationController controller;
      // After the name come auto restore, the start frame, where -1 leaves the choice to the
      // datablock, and merged time.
      ASSERT_TRUE(controller.playAnimation("walk", false, -1, false));
      U32 step = 0;
      for (const Step& s : c.steps)
      {
         controller.updateAnimation(s.elapsed);
         EXPECT_EQ(controller.getFrameIndex(), s.position) << "step " << step;
         EXPECT_EQ(controller.getFinished(), s.finished) << "step " << step;
         step++;
      }
      // Each case registers its animation as walk, so this one has to go before the next takes the
      // name. The controller still refers to it at this point.
      Sim::findObject("walk")->deleteObject();
   }
}

TEST_F(Animation, FinishedAnimationKeepsItsLastFrame)
{
   ASSERT_NE(makeAnimation("once", {{"animationCycle", "0"}}), nullptr);
   h2dAnimationController controller;
   ASSERT_TRUE(controller.playAnimation("once", false, -1, false));
   controller.updateAnimation(1.0f);
   EXPECT_TRUE(controller.getFinished());
   // The time rests in the middle of the last frame: 3.5 x 0.25 = 0.875. At exactly 1.0 s, a
   // division by 0.25 would give 4, one past the last frame.
   EXPECT_FLOAT_EQ(controller.getAnimationTime(), 0.875f);
   EXPECT_EQ(controller.getFrameIndex(), 3u);
   const h2dOutputFrame& last = mImageMap->getFrameInfo(3);
   // Coordinates, page rectangle and texture all have to come from frame 3 of the image map, so
   // that a finished animation can still be drawn.
   EXPECT_FLOAT_EQ(controller.getTexCoords()[0], last.texLeft);
   EXPECT_EQ(controller.getFrameRect()[0], last.pageX);
   EXPECT_EQ(controller.getFrameTextureHandle().getGLName(), mImageMap->getFrameTextureHandle(3).getGLName());
   EXPECT_FALSE(controller.updateAnimation(0.1f));
}

TEST_F(Animation, FrameListsSkipFramesTheImageMapLacks)
{
   startConsoleCapture();
   // Spaces, tabs and newlines all separate entries. 9 and -1 lie outside 0 to 3 and are dropped
   // with a warning; the later entries move up, which leaves 0, 2, 3.
   h2dAnimationDatablock* animation = makeAnimation("picked", {{"animationFrames", "0 2\t9 -1\n3"}});
   const std::string console = takeConsoleCapture();
   ASSERT_NE(animation, nullptr);
   EXPECT_EQ(animation->getFrameList().size(), 3u);
   EXPECT_EQ(animation->getFrameList()[1], 2u);
   EXPECT_EQ(animation->getFrameList()[2], 3u);
   EXPECT_NE(console.find("Skipping invalid frame #9 for animation (picked) using imageMap (stripMap) which only has "
                          "frame(s) #0 to #3!"),
             std::string::npos);
   EXPECT_NE(console.find("Skipping invalid frame #-1"), std::string::npos);

   startConsoleCapture();
   // When skipping leaves nothing, as with 7 and 8 here, registration fails and the helper returns
   // null.
   EXPECT_EQ(makeAnimation("none", {{"animationFrames", "7 8"}}), nullptr);
   EXPECT_NE(takeConsoleCapture().find("Animation has no valid frames!"), std::string::npos);
   startConsoleCapture();
   // This value replaces the stripMap that the helper sets first.
   EXPECT_EQ(makeAnimation("noMap", {{"imageMap", "nowhere"}}), nullptr);
   EXPECT_NE(takeConsoleCapture().find("ImageMap Datablock is invalid, cannot create animation! (UNKNOWN!)"),
             std::string::npos);
}

TEST_F(Animation, StartFramesAndMergedTime)
{
   // Start frame 7 is beyond the last frame, 3. The first play warns and sets the datablock's own
   // start frame to 0, so the second play finds a valid one and says nothing.
   h2dAnimationDatablock* animation = makeAnimation("walk", {{"startFrame", "7"}});
   ASSERT_NE(makeAnimation("run", {{"animationTime", "2"}}), nullptr);
   h2dAnimationController controller;
   startConsoleCapture();
   ASSERT_TRUE(controller.playAnimation("walk", false, -1, false));
   ASSERT_TRUE(controller.playAnimation("walk", false, -1, false));
   std::string console = takeConsoleCapture();
   const std::string warning = "Animation Start-Frame Invalid; Starting at frame#0! (frame#7 of 3 in walk)";
   EXPECT_NE(console.find(warning), std::string::npos);
   // The first and the last place found are the same, so two plays printed the warning once.
   EXPECT_EQ(console.find(warning), console.rfind(warning));
   EXPECT_EQ(animation->getStartFrame(), 0);

   startConsoleCapture();
   // A start frame given in the call is checked separately and has its own message; 9 falls back
   // to frame 0 too.
   ASSERT_TRUE(controller.playAnimation("walk", false, 9, false));
   EXPECT_NE(takeConsoleCapture().find("Specified Start-Frame Invalid! (frame#9 of 3 in walk)"), std::string::npos);
   EXPECT_EQ(controller.getFrameIndex(), 0u);
   ASSERT_TRUE(controller.playAnimation("walk", false, 2, false));
   // The start frame is turned into a time: 2 x 0.25 = 0.5 s.
   EXPECT_FLOAT_EQ(controller.getAnimationTime(), 0.5f);

   // Half-way through walk, run starts half-way through its own two seconds.
   ASSERT_TRUE(controller.playAnimation("run", false, -1, true));
   // The fraction is carried over, not the seconds. run has 0.5 s for each frame, so 1.0 s is
   // frame 2, the same frame walk was showing.
   EXPECT_FLOAT_EQ(controller.getAnimationTime(), 1.0f);
   EXPECT_EQ(controller.getFrameIndex(), 2u);
   // A name that finds no animation is refused without disturbing the current one.
   EXPECT_FALSE(controller.playAnimation("nothing", false, -1, false));
   EXPECT_STREQ(controller.getAnimationName(), "run");
}

TEST_F(Animation, AutoRestoreReturnsToThePreviousAnimation)
{
   ASSERT_NE(makeAnimation("walk", {}), nullptr);
   ASSERT_NE(makeAnimation("wave", {{"animationCycle", "0"}, {"animationTime", "0.5"}}), nullptr);
   h2dAnimationController controller;
   ASSERT_TRUE(controller.playAnimation("walk", false, -1, false));
   ASSERT_TRUE(controller.playAnimation("wave", true, -1, false));
   // 0.6 s runs past wave's 0.5 s. The return to walk happens within this same update, so the
   // controller does not show up as finished in between.
   controller.updateAnimation(0.6f);
   EXPECT_STREQ(controller.getAnimationName(), "walk");
   EXPECT_FALSE(controller.getFinished());
   EXPECT_EQ(controller.getFrameIndex(), 0u);
}

TEST_F(Animation, ControllerHoldsItsImageMapAndStreamsItsState)
{
   ASSERT_NE(makeAnimation("walk", {}), nullptr);
   // Later counts are compared with this one, so holders that were there before the controller do
   // not matter.
   const U32 users = mImageMap->getReferenceCount();
   // Two records share the buffer: an idle controller's at offset 0 and a playing one's at 16. The
   // first has to fit into 16 bytes, or the second save would overwrite its end.
   U8 buffer[512] = {};
   {
      // The scope ends the controller before the count is read again, so its destructor has to let
      // go of the image map.
      h2dAnimationController controller;
      MemStream empty(sizeof(buffer), buffer);
      ASSERT_TRUE(controller.saveStream(empty, 1));
      // Starting at frame 2, 0.5 s in, tells a restart at 0 after loading from a time that was
      // restored.
      ASSERT_TRUE(controller.playAnimation("walk", false, 2, false));
      EXPECT_EQ(mImageMap->getReferenceCount(), users + 1);
      MemStream playing(sizeof(buffer) - 16, buffer + 16);
      ASSERT_TRUE(controller.saveStream(playing, 2));
   }
   EXPECT_EQ(mImageMap->getReferenceCount(), users);

   struct Case
   {
      U32 offset;
      bool finished;
   };
   // The idle record loads as finished and without a name, the playing one as unfinished and with
   // walk.
   for (const Case& c : {Case{0, true}, Case{16, false}})
   {
      MemStream in(sizeof(buffer) - c.offset, buffer + c.offset);
      h2dAnimationController loaded;
      ASSERT_TRUE(loaded.loadStream(in));
      EXPECT_EQ(loaded.getFinished(), c.finished);
      EXPECT_STREQ(loaded.getAnimationName(), c.finished ? "" : "walk");
      // A loaded animation restarts at its normal start.
      EXPECT_FLOAT_EQ(loaded.getAnimationTime(), 0.0f);
   }

   // Both records have been read by now. Changing the first byte of the idle one is enough for the
   // header check to refuse it.
   buffer[0] = 'X';
   MemStream bad(sizeof(buffer), buffer);
   h2dAnimationController rejected;
   startConsoleCapture();
   EXPECT_FALSE(rejected.loadStream(bad));
   EXPECT_NE(takeConsoleCapture().find("h2dAnimationController::loadStream() - Invalid Stream Header ID!"),
             std::string::npos);
}

// Adds a registered sprite and script callbacks that record what it reports: two counters, and a
// string to which each changed frame is appended as a digit. The ticks go straight to the sprite,
// so it needs no scene.
class AnimatedSprite : public Animation
{
protected:
   void SetUp() override
   {
      Animation::SetUp();
      if (HasFatalFailure())
         return;
      Con::evaluate("function h2dAnimatedSprite::onAnimationEnd(%this) { $spriteEnds++; }"
                    "function h2dAnimatedSprite::onAnimationStart(%this) { $spriteStarts++; }"
                    "function h2dAnimatedSprite::onFrameChange(%this, %frame) { $spriteFrames = $spriteFrames @ %frame; }");
      // Script variables are global, so each test sets them back before its sprite exists.
      Con::setVariable("$spriteEnds", "0");
      Con::setVariable("$spriteStarts", "0");
      Con::setVariable("$spriteFrames", "");
      mSprite = new h2dAnimatedSprite;
      ASSERT_TRUE(mSprite->registerObject());
      mObjects->track(mSprite);
   }

   // Advances the sprite by ticks of 0.125 s, a value that floats hold exactly, so eight add up to
   // one second without rounding. A frame of a one-second animation lasts two ticks.
   void tick(U32 count)
   {
      h2dDebugStats stats;
      for (U32 i = 0; i < count; i++)
         mSprite->integrateObject(0.0f, 0.125f, stats);
   }

   h2dAnimatedSprite* mSprite = nullptr;
};

TEST_F(AnimatedSprite, AnimationEndArrivesOnceAfterTheLastFrame)
{
   ASSERT_NE(makeAnimation("once", {{"animationCycle", "0"}}), nullptr);
   // A sprite that has not played anything must not report an end.
   tick(3);
   EXPECT_EQ(Con::getIntVariable("$spriteEnds"), 0);
   EXPECT_STREQ(ObjectModel::call(mSprite, "playAnimation", "once"), "1");
   // The start is reported within the call, before any tick.
   EXPECT_EQ(Con::getIntVariable("$spriteStarts"), 1);
   // Eight ticks of 0.125 s end the second; the next tick reports it, and later ones do not.
   tick(8);
   EXPECT_STREQ(ObjectModel::call(mSprite, "getIsAnimationFinished"), "1");
   EXPECT_EQ(Con::getIntVariable("$spriteEnds"), 0);
   tick(1);
   EXPECT_EQ(Con::getIntVariable("$spriteEnds"), 1);
   tick(4);
   EXPECT_EQ(Con::getIntVariable("$spriteEnds"), 1);
   EXPECT_STREQ(ObjectModel::call(mSprite, "getAnimationFrame"), "3");

   // Writing the field plays the animation as the method does, so the start count rises at once.
   // Twelve ticks cover the eight to the end, the one that reports it and three more, yet the end
   // is counted just once.
   mSprite->setDataField(StringTable::insert("animationName"), nullptr, "once");
   EXPECT_STREQ(mSprite->getDataField(StringTable::insert("animationName"), nullptr), "once");
   EXPECT_EQ(Con::getIntVariable("$spriteStarts"), 2);
   tick(12);
   EXPECT_EQ(Con::getIntVariable("$spriteEnds"), 2);
   EXPECT_EQ(Con::getIntVariable("$spriteStarts"), 2);
}

TEST_F(AnimatedSprite, FrameChangesAreReportedOnRequest)
{
   ASSERT_NE(makeAnimation("walk", {}), nullptr);
   ASSERT_NE(makeAnimation("back", {{"animationReverse", "1"}}), nullptr);
   ObjectModel::call(mSprite, "setAnimation", "walk");
   // This full second also brings walk back to frame 0, so the next eight ticks, with reporting
   // on, give 1, 2, 3 and then 0 at the wrap.
   tick(8);
   EXPECT_STREQ(Con::getVariable("$spriteFrames"), "");
   ObjectModel::call(mSprite, "setFrameChangeCallback", "1");
   tick(8);
   EXPECT_STREQ(Con::getVariable("$spriteFrames"), "1230");
   Con::setVariable("$spriteFrames", "");
   ObjectModel::call(mSprite, "setAnimation", "back");
   // Going backwards begins on frame 3, and that change from walk's frame 0 is reported as well.
   tick(8);
   EXPECT_STREQ(Con::getVariable("$spriteFrames"), "3210");
   EXPECT_STREQ(ObjectModel::call(mSprite, "getAnimation"), "back");
   EXPECT_STREQ(ObjectModel::call(mSprite, "playAnimation", "missing"), "0");
   EXPECT_EQ(Con::getIntVariable("$spriteEnds"), 0);
}

// The animation end's callback deleting its own sprite and another object of the scene, in both
// orders, during the scene's tick: both go and the scene goes on. The scene deletion tests cover
// the other kinds of callback.
TEST_F(AnimatedSprite, AnEndCallbackMayDeleteItsSpriteAndAnotherObject)
{
   ASSERT_NE(makeAnimation("brief", {{"animationCycle", "0"}, {"animationTime", "0.1"}}), nullptr);
   for (const char* deletions : {"Other.delete(); %this.delete();", "%this.delete(); Other.delete();"})
   {
      SCOPED_TRACE(deletions);
      // The doubled percent sign comes out of the formatting as one. The deletions are inserted as
      // an argument, so their %this needs no doubling. Each round defines the function anew with
      // its own order.
      Con::evaluatef("function Doomed::onAnimationEnd(%%this) { $doomedEnds++; %s }", deletions);
      Con::setVariable("$doomedEnds", "0");
      h2dSceneGraph* graph = new h2dSceneGraph;
      ASSERT_TRUE(graph->registerObject());
      mObjects->track(graph);
      // Taken before the three objects are added; at the end the bystander accounts for the one
      // more than this.
      const U32 baseline = graph->getSceneObjectCount();
      h2dAnimatedSprite* doomed = new h2dAnimatedSprite;
      doomed->assignName("Doomed");
      ASSERT_TRUE(doomed->registerObject());
      mObjects->track(doomed);
      h2dSceneObject* other = new h2dSceneObject;
      other->assignName("Other");
      ASSERT_TRUE(other->registerObject());
      mObjects->track(other);
      h2dSceneObject* bystander = new h2dSceneObject;
      ASSERT_TRUE(bystander->registerObject());
      mObjects->track(bystander);
      // The cast gives the list a single element type; without it the type could not be deduced
      // from different pointers.
      for (h2dSceneObject* object : {static_cast<h2dSceneObject*>(doomed), other, bystander})
         graph->addToScene(object, false);
      bystander->getPhysics().setLinearVelocity(h2dVector(10, 0));
      // The ids are taken while the objects exist. Once the callback has run, the pointers dangle,
      // and only a lookup by id can tell whether the objects are gone.
      const SimObjectId doomedId = doomed->getId();
      const SimObjectId otherId = other->getId();
      EXPECT_STREQ(ObjectModel::call(doomed, "playAnimation", "brief"), "1");
      // The lookup ends the loop once the sprite is deleted; the limit of 20 ticks stops it if the
      // callback does not come.
      for (U32 tick = 0; tick < 20 && Sim::findObject(doomedId); tick++)
         graph->processTick();
      EXPECT_EQ(Con::getIntVariable("$doomedEnds"), 1);
      EXPECT_EQ(Sim::findObject(doomedId), nullptr);
      EXPECT_EQ(Sim::findObject(otherId), nullptr);
      EXPECT_EQ(graph->getSceneObjectCount(), baseline + 1);
      // The bystander moves at 10 along x, so a greater x after one more tick shows that the scene
      // still updates what is left.
      const F32 before = bystander->getPhysics().getPosition().x;
      graph->processTick();
      EXPECT_GT(bystander->getPhysics().getPosition().x, before);
   }
   // Replaces the deleting body with an empty one, so the function does not go on deleting objects
   // after this test.
   Con::evaluate("function Doomed::onAnimationEnd(%this) {}");
}
} // namespace
