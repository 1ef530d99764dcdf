// 3D shape objects in a scene drawn by a scene window on Mesa under a virtual X server: a cube
// the shape writer makes (its material a red picture beside it) fills the object's screen
// rectangle, and its scale, rotation, offset and skin show; the Direct3D device draws only the
// overlays. Also the object's vector setters, spin, animations and their triggers, detail
// levels, fields, copies and stream level. Each drawing test saves its frame as a PNG.
#include <gtest/gtest.h>

#include "H2D/display/scene/sceneDisplayFixture.h"
#include "H2D/shape3d/h2dShape3D.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <string>
#include <vector>

using SceneDisplay::mentions;

namespace
{
// Loads generated shape files into one h2dShape3D and checks it through drawn pixels, script
// results and console text. The fixture writes the shapes and pictures, starts the scene and
// places mShape; call() then runs script methods on that object, while render() followed by
// expectPixels() reads back a frame. Most methods refuse to work before setShape() has succeeded,
// so tests load a shape first unless the refusal is what they check. Within a test the steps build
// on the state left by earlier ones. Ticks of mGraph drive spin, animation and triggers, while a
// stored detail level takes effect when the object is drawn.
constexpr U32 Black = 0x000000, Red = 0xFF0000, Blue = 0x0000FF, Purple = 0x800080;

// The cube with two sequences turning nothing: "pulse", cyclic, which sets triggers 3 and 7
// early in its one second, and "once", which is not cyclic.
ShapeWriter::ShapeModel animatedCube()
{
   ShapeWriter::ShapeModel model = ShapeWriter::cube();
   TSShape::Sequence pulse;
   pulse.nameIndex = model.addName("pulse");
   pulse.numKeyframes = 2;
   pulse.duration = 1.0f;
   pulse.flags = TSShape::Sequence::Cyclic | TSShape::Sequence::MakePath;
   // Only node 0 has rotation keyframes, so each sequence needs one rotation per keyframe, two in
   // all.
   pulse.rotationMatters.set(0);
   pulse.firstTrigger = 0;
   pulse.numTriggers = 2;
   // Copied before the changes below, so "once" shares the duration, the keyframe count and the
   // rotating node of "pulse".
   TSShape::Sequence once = pulse;
   once.nameIndex = model.addName("once");
   once.flags = TSShape::Sequence::MakePath;
   // The keyframes of "pulse" take rotations 0 and 1, so those of "once" start at 2.
   once.baseRotation = 2;
   once.numTriggers = 0;
   model.sequences = {pulse, once};
   // Two sequences of two keyframes need 4 rotations. All are the identity, so playing a sequence
   // leaves the cube's picture unchanged.
   model.nodeRotations.assign(4, ShapeWriter::quat16(0, 0, 0, 1));
   // The bit is one less than the number reported: 1u << 2 is trigger 3 and 1u << 6 is trigger 7.
   // The positions 0.01 and 0.02 of a one second sequence both lie inside the first tick of 32 ms.
   model.triggers = {{TSShape::Trigger::StateOn | 1u << 2, 0.01f}, {TSShape::Trigger::StateOn | 1u << 6, 0.02f}};
   return model;
}

// A picture of one colour, so a drawn pixel tells which picture the material uses, wherever on the
// face it lies.
GBitmap* plainPicture(U32 colour)
{
   return SceneDisplay::picture(4, 4, [colour](U32, U32) { return colour; });
}

// Gives each test a fresh scene with one shapeless h2dShape3D in it, and helpers that reach the
// object by its id through the script engine.
class Shape3DDisplay : public SceneDisplayTest<>
{
protected:
   void SetUp() override
   {
      SceneDisplayTest::SetUp();
      // A fatal failure in the base SetUp returns only from that function, so it has to be looked
      // for here before its window and files are used.
      if (HasFatalFailure())
         return;
      // The shape file type has to be known to the resource manager before a test loads a .dts
      // file.
      registerShapeResourceTypes();
      // Held as a string of its own, so that setting the variable during a test cannot change the
      // value TearDown puts back.
      mDisplayDevice = Con::getVariable("$pref::Video::displayDevice");
      mImages.writeImage("shapes/stone.png", plainPicture(Red));
      // The picture the skin test expects after setSkin(blue, any); it lies in a folder named
      // after the skin set.
      mImages.writeImage("shapes/blue/blue.png", plainPicture(Blue));
      mImages.writeFile("shapes/cube.dts", ShapeWriter::write(ShapeWriter::cube(), 24));
      mImages.writeFile("shapes/animated.dts", ShapeWriter::write(animatedCube(), 24));
      ASSERT_FALSE(HasFatalFailure());

      startScene(SceneDisplay::GlobalTileMap::Dropped);
      ASSERT_FALSE(HasFatalFailure());
      // One world unit a pixel, the origin at the window's centre: the object covers world
      // (-50, -50) to (50, 50), pixels (110, 70) to (210, 170).
      mWindow->setCurrentCameraPosition(0, 0, F32(Width), F32(Height));
      mShape = addShape();
   }

   void TearDown() override
   {
      // A test that draws as another device leaves the next one drawing as before.
      Con::setVariable("$pref::Video::displayDevice", mDisplayDevice.c_str());
      SceneDisplayTest::TearDown();
   }

   // Every object added here covers the same 100 x 100 rectangle round the origin, so the tests
   // that add further ones compare their state and draw no frame.
   h2dShape3D* addShape()
   {
      return placed(new h2dShape3D, h2dVector(100, 100), h2dVector(0, 0));
   }

   // Runs script; what the console printed.
   static std::string printed(const std::string& script)
   {
      return SceneDisplay::consoleOf([&] { Con::evaluate(script.c_str()); });
   }

   // A method call on the object through the script engine: its result and what it printed.
   std::string call(const std::string& method, std::string* console = nullptr)
   {
      // Capture starts before the script runs and is taken after it even when the caller passes no
      // console, so it never stays on for the next call.
      startConsoleCapture();
      // For the method "setShapeScale(2)" the script is "return <id>.setShapeScale(2);". The
      // result is copied at once, before other console work can touch the returned text.
      const std::string result =
         Con::evaluate(("return " + std::string(mShape->getIdString()) + "." + method + ";").c_str());
      const std::string text = takeConsoleCapture();
      if (console)
         *console = text;
      return result;
   }

   h2dShape3D* mShape = nullptr;
   std::string mDisplayDevice;
};

// Where the "2DS3" level starts: after the scene object's level, found as its header bytes.
size_t levelAt(const std::vector<U8>& bytes)
{
   // Built from iterators, the string keeps zero bytes, so the search runs through the whole
   // record and not just up to the first zero. The result is npos when the header is absent.
   return std::string(bytes.begin(), bytes.end()).find("2DS3");
}
} // namespace

// Draws the same object four times, changing one setting after another, so each frame starts from
// the settings of the one before.
TEST_F(Shape3DDisplay, TheShapeFillsTheObjectsScreenRectangleWithItsScaleRotationAndOffset)
{
   ASSERT_TRUE(mShape->setShape("shapes/cube.dts"));
   // The cube's bounds fill the rectangle.
   render("shape3DCube.png");
   // The probes lie 3 pixels inside the edges and 4 outside: 110 + 3 = 113 and 210 - 3 = 207 are
   // red, 106 and 214 are black. The gap keeps edge rounding out of the result.
   expectPixels({{113, 73, Red, "top-left inside"},     {207, 167, Red, "bottom-right inside"},
                 {160, 120, Red, "centre"},              {106, 120, Black, "left of the object"},
                 {214, 120, Black, "right of the object"}, {160, 66, Black, "above the object"},
                 {160, 174, Black, "below the object"}});

   // Half the scale: the central half of the rectangle, pixels (135, 95) to (185, 145).
   call("setShapeScale(0.5)");
   render("shape3DCubeHalf.png");
   expectPixels({{138, 98, Red, "half's top-left"}, {182, 142, Red, "half's bottom-right"},
                 {130, 120, Black, "left of the half"}, {190, 120, Black, "right of the half"},
                 {160, 90, Black, "above the half"}, {160, 150, Black, "below the half"}});

   // Offset x 50 over an object 100 wide moves the shape by half a unit of its own, a quarter
   // of the rectangle at half scale: red from pixel 122.5 to 172.5.
   call("setShapeOffset(50, 0, 0)");
   render("shape3DCubeOffset.png");
   // A positive x offset shows as a move to the left: the half's edges at 135 and 185 both go down
   // by 12.5. So 125 is now red though it was outside before, and 176 is now black though it was
   // inside.
   expectPixels({{125, 120, Red, "moved half's left"}, {169, 120, Red, "moved half's right"},
                 {119, 120, Black, "left of the moved half"}, {176, 120, Black, "right of the moved half"}});

   // Turned 45 degrees about the view axis (the script's z, stored as y): a diamond whose
   // corners reach past the rectangle, which clips them; the rectangle's corners stay black.
   call("setShapeOffset(0, 0, 0)");
   // The offset and the scale are put back first, so the next frame shows the rotation alone.
   call("setShapeScale(1)");
   call("setShapeRotation(0, 0, 45)");
   render("shape3DCubeTurned.png");
   // The turned corners reach 50 * 1.414 = 70.7 pixels from the centre. Pixel (100, 120) is 60
   // away, inside the diamond, so only the clipping keeps it black. The corner (113, 73) is 47 +
   // 47 = 94 away along the axes, past the diamond's 70.7, so it is black without clipping.
   expectPixels({{160, 120, Red, "centre"},       {113, 120, Red, "left edge's middle"},
                 {160, 167, Red, "bottom edge's middle"}, {113, 73, Black, "top-left corner"},
                 {207, 167, Black, "bottom-right corner"}, {100, 120, Black, "left of the object"}});
}

TEST_F(Shape3DDisplay, ASkinSetPointsTheMaterialsAtItsPicture)
{
   // Without a shape there are no materials to change, so the call only warns and names both
   // arguments.
   EXPECT_TRUE(mentions(printed(std::string(mShape->getIdString()) + ".setSkin(blue, any);"),
                        "h2dShape3D::setSkin() - Cannot set skin without a shape! SkinSet:blue/SkinName:any"));
   ASSERT_TRUE(mShape->setShape("shapes/cube.dts"));
   EXPECT_EQ(call("setSkin(blue, any)"), "1");
   render("shape3DCubeSkinned.png");
   // The unskinned cube is red at these points, so blue shows that the material's picture was
   // exchanged and not merely tinted or dropped.
   expectPixels({{160, 120, Blue, "centre"}, {113, 73, Blue, "top-left inside"}});
}

TEST_F(Shape3DDisplay, OnTheDirect3DDeviceOnlyTheOverlaysAreDrawn)
{
   ASSERT_TRUE(mShape->setShape("shapes/cube.dts"));
   // The sort point's purple cross over the centre, 20 pixels each way along the diagonals.
   mShape->setDebugModes(1u << 7);
   render("shape3DWithOverlay.png");
   // The same two pixels are read under both devices. The first shows the overlay and the second
   // only the shape, so red turning black there means that the shape alone is left out.
   expectPixels({{150, 110, Purple, "cross"}, {180, 100, Red, "shape beside the cross"}});

   // The device is looked up while drawing: changing the variable is enough, with no new window or
   // scene.
   Con::setVariable("$pref::Video::displayDevice", "d3d");
   render("shape3DOnDirect3D.png");
   expectPixels({{150, 110, Purple, "cross"}, {180, 100, Black, "no shape beside the cross"}});
}

TEST_F(Shape3DDisplay, VectorSettersTakeDegreesAndStoreTheirLastTwoComponentsExchanged)
{
   struct Case
   {
      const char* set;
      const char* get;
      const char* expected;
   };
   // In setShapeAngularVelocity(180, 0, 90) the 180 becomes pi and stays first, while 0 and 90
   // change places and give "3.141593 1.570796 0.000000". Offsets and scales are exchanged in the
   // same way but not converted, and a single scale value fills all three components.
   const Case cases[] = {
      {"setShapeRotation(0, 90, 0)", "getShapeRotation()", "0.000000 0.000000 1.570796"},
      {"setShapeRotation(\"0 90 0\")", "getShapeRotation()", "0.000000 0.000000 1.570796"},
      {"setShapeAngularVelocity(180, 0, 90)", "getShapeAngularVelocity()", "3.141593 1.570796 0.000000"},
      {"setShapeOffset(\"1 2 3\")", "getShapeOffset()", "1.000000 3.000000 2.000000"},
      {"setShapeScale(2)", "getShapeScale()", "2.000000 2.000000 2.000000"},
      {"setShapeScale(1, 2, 3)", "getShapeScale()", "1.000000 3.000000 2.000000"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.set);
      std::string console;
      EXPECT_EQ(call(c.set, &console), "1");
      EXPECT_EQ(console, "");
      EXPECT_EQ(call(c.get), c.expected);
   }
   // The rotation (0, 90, 0) about the stored z axis, as an axis and an angle.
   call("setShapeRotation(0, 90, 0)");
   F32 axisX, axisY, axisZ, angle;
   // All four numbers must be read before they are compared, as the variables hold nothing defined
   // until then.
   ASSERT_EQ(std::sscanf(call("getShapeAngularRotation()").c_str(), "%f %f %f %f", &axisX, &axisY, &axisZ, &angle), 4);
   EXPECT_EQ(axisX, 0.0f);
   EXPECT_EQ(axisY, 0.0f);
   // The quarter turn comes back as a positive angle about the negative z axis.
   EXPECT_FLOAT_EQ(axisZ, -1.0f);
   EXPECT_FLOAT_EQ(angle, 1.570796f);

   struct Refusal
   {
      const char* call;
      const char* warning;
   };
   // Two numbers are too few, whether in one string or as separate arguments, and a string cannot
   // be mixed with further arguments. A scale component of 0 is refused like a negative one.
   const Refusal refusals[] = {
      {"setShapeRotation(\"0 90\")", "h2dShape3D::setShapeRotation() - Invalid number of parameters!"},
      {"setShapeRotation(0, 90)", "h2dShape3D::setShapeRotation() - Invalid number of parameters!"},
      {"setShapeAngularVelocity(1)", "h2dShape3D::setShapeAngularVelocity() - Invalid number of parameters!"},
      {"setShapeOffset(\"1 2\", 3, 4)", "h2dShape3D::setShapeOffset() - Invalid number of parameters!"},
      {"setShapeScale(1, 2)", "h2dShape3D::setShapeScale() - Invalid number of parameters!"},
      {"setShapeScale(\"1 2\")", "h2dShape3D::setShapeScale() - Invalid number of parameters!"},
      {"setShapeScale(1, 0, 1)", "h2dShape3D::setShapeScale() - Scale components cannot be negative!"},
      {"setShapeScale(-1)", "h2dShape3D::setShapeScale() - Scale components cannot be negative!"},
   };
   for (const Refusal& refusal : refusals)
   {
      SCOPED_TRACE(refusal.call);
      std::string console;
      EXPECT_EQ(call(refusal.call, &console), "0");
      EXPECT_TRUE(mentions(console, refusal.warning)) << console;
   }
   // The refused calls left the values of the last accepted ones in place, with no component
   // partly written.
   EXPECT_EQ(call("getShapeRotation()"), "0.000000 0.000000 1.570796");
   EXPECT_EQ(call("getShapeOffset()"), "1.000000 3.000000 2.000000");
   EXPECT_EQ(call("getShapeScale()"), "1.000000 3.000000 2.000000");
}

TEST_F(Shape3DDisplay, SpinsByItsAngularVelocityEveryTickAndKeepsNo2DRotation)
{
   // Without a shape nothing turns.
   call("setShapeAngularVelocity(0, 0, 90)");
   // The velocity is already set, so the missing shape is the only thing that keeps the
   // orientation at the identity during this tick.
   mGraph->processTick();
   EXPECT_EQ(mShape->getOrientation(), Quaternion());

   ASSERT_TRUE(mShape->setShape("shapes/cube.dts"));
   // A 2D rotation given on purpose, so that the tick has something to reset to 0.
   mShape->setRotation(30);
   // The velocity set before the shape was loaded is still there: loading does not clear it.
   EXPECT_EQ(call("getShapeAngularVelocity()"), "0.000000 1.570796 0.000000");
   mGraph->processTick();
   // 90 degrees a second for 32 ms: 2.88 degrees about the stored y axis.
   AxisAngleF turned;
   turned.setQuaternion(mShape->getOrientation());
   // 90 * 0.032 = 2.88 degrees. The sign is dropped because a turn by -a about an axis equals a
   // turn by a about the opposite axis, and either form may come out of the quaternion.
   EXPECT_NEAR(std::fabs(turned.angle), 2.88 * M_PI / 180.0, 1e-5);
   EXPECT_NEAR(std::fabs(turned.axis.y), 1.0, 1e-4);
   EXPECT_EQ(mShape->getPhysics().getRotation(), 0.0f);

   // Components of at most 0.01 radians a second do not spin.
   mShape->setOrientation(Quaternion());
   // Two components lie exactly on the limit, one of them negative, so the limit itself counts as
   // not spinning and is compared by size, not by sign.
   mShape->setShapeAngularVelocity(Point3F(0.01f, -0.01f, 0.005f));
   EXPECT_FALSE(mShape->getSpinning());
   mGraph->processTick();
   EXPECT_EQ(mShape->getOrientation(), Quaternion());
}

TEST_F(Shape3DDisplay, AnimationsPlayByNameOrIndexWithTheirStartPositionsChecked)
{
   struct Case
   {
      const char* call;
      const char* result;
      F32 position;
      const char* message; // null when nothing is printed
   };
   ASSERT_TRUE(mShape->setShape("shapes/animated.dts"));
   ASSERT_NE(mShape->getAnimationThread(), nullptr);
   // The order matters to the checks after the loop: the third case is the last play by name, and
   // the fifth leaves sequence 0 in a 0.2 transition. A cyclic sequence cannot start at 1, so it
   // is held at 0.9999, while "once" may. ONCE finds "once", so names match without regard to
   // case.
   const Case cases[] = {
      {"playAnimation(pulse, 1.0)", "1", 0.9999f,
       "h2dShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!"},
      {"playAnimation(ONCE, 1.0)", "1", 1.0f, nullptr},
      {"playAnimation(pulse, -0.5)", "1", 0.0f, "h2dShape3D::playAnimation() - Cannot set start-time to <0!"},
      {"playAnimationSequence(1, 0.25)", "1", 0.25f, nullptr},
      {"playAnimationSequence(0, 0.5, 0.2)", "1", 0.5f, nullptr},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.call);
      std::string console;
      EXPECT_EQ(call(c.call, &console), c.result);
      // A case without a message must print nothing at all, so an unexpected warning fails the
      // test too.
      EXPECT_EQ(c.message ? mentions(console, c.message) : console.empty(), true) << console;
      EXPECT_FLOAT_EQ(mShape->getAnimationThread()->getPos(), c.position);
   }
   // The name is that of the last play by name.
   EXPECT_STREQ(mShape->getAnimationName(), "pulse");
   // The last accepted play passed a transition time, so the thread is still blending towards its
   // sequence.
   EXPECT_TRUE(mShape->getAnimationThread()->isInTransition());

   const Case refusals[] = {
      {"playAnimation(nothing)", "0", 0.5f,
       "h2dShape3D::playAnimationName() - Attempt to play invalid sequence name 'nothing'."},
      {"playAnimationSequence(-1)", "0", 0.5f,
       "h2dShape3D::playAnimationSequence() - Attempt to play animation sequence -1; object only has 2 animation "
       "sequences!"},
      {"playAnimationSequence(2)", "0", 0.5f,
       "h2dShape3D::playAnimationSequence() - Attempt to play animation sequence 2; object only has 2 animation "
       "sequences!"},
   };
   for (const Case& c : refusals)
   {
      SCOPED_TRACE(c.call);
      std::string console;
      EXPECT_EQ(call(c.call, &console), c.result);
      EXPECT_TRUE(mentions(console, c.message)) << console;
      // The last accepted play chose sequence 0, and a refused call must leave the thread on it.
      EXPECT_EQ(mShape->getAnimationThread()->getSequenceIndex(), 0);
   }
   EXPECT_EQ(call("setTimeScale(2)"), "1");
   EXPECT_FLOAT_EQ(mShape->getAnimationThread()->getTimeScale(), 2.0f);
}

TEST_F(Shape3DDisplay, WithoutAShapeOrItsAnimationsTheMethodsSayWhy)
{
   struct Case
   {
      const char* call;
      const char* result;
      const char* message;
   };
   // Most calls return "0" without a shape, but the texture list returns an empty string, as its
   // result is text.
   const Case withoutShape[] = {
      {"playAnimation(pulse)", "0", "h2dShape3D::playAnimation() - Cannot play animation without valid shape!"},
      {"playAnimationSequence(0)", "0",
       "h2dShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!"},
      {"setTimeScale(1)", "0", "h2dShape3D::setTimeScale() - Cannot set time-scale without valid shape!"},
      {"setTriggerActive(1)", "0", "h2dShape3D::setTriggerActive() - Cannot set trigger status without valid shape!"},
      {"setDetailLevel(0)", "0", "h2dShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!"},
      {"getDetailLevelCount()", "0",
       "h2dShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!"},
      {"getCurrentDetailLevel()", "0",
       "h2dShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!"},
      {"getCurrentIntraDetailLevel()", "0",
       "h2dShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!"},
      {"getTextureFileList()", "",
       "h2dShape3D::getTextureFileList() - Cannot get a texture list from an invalid shape"},
   };
   for (const Case& c : withoutShape)
   {
      SCOPED_TRACE(c.call);
      std::string console;
      EXPECT_EQ(call(c.call, &console), c.result);
      EXPECT_TRUE(mentions(console, c.message)) << console;
   }

   // A shape without sequences loads, but has no animations to play.
   ASSERT_TRUE(mShape->setShape("shapes/cube.dts"));
   // The thread exists only for a shape with sequences, so callers have to check it for null even
   // after setShape() succeeds.
   EXPECT_EQ(mShape->getAnimationThread(), nullptr);
   const Case withoutAnimations[] = {
      {"playAnimation(pulse)", "0", "h2dShape3D::playAnimation() - Cannot play animation; shape has no animations!"},
      {"playAnimationSequence(0)", "0",
       "h2dShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!"},
      {"setTimeScale(1)", "0", "h2dShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!"},
   };
   for (const Case& c : withoutAnimations)
   {
      SCOPED_TRACE(c.call);
      std::string console;
      EXPECT_EQ(call(c.call, &console), c.result);
      EXPECT_TRUE(mentions(console, c.message)) << console;
   }

   // A missing file leaves the object without a shape; the field keeps the last file loaded.
   const std::string loadedFile = mShape->getDataField(StringTable::insert("shape"), nullptr);
   std::string console;
   EXPECT_EQ(call("setShape(\"shapes/missing.dts\")", &console), "0");
   EXPECT_TRUE(mentions(console, "h2dShape3D::setShape() - Could not load shape 'shapes/missing.dts'.")) << console;
   // The cube was loaded until now, so a failed load also removes the shape the object had.
   EXPECT_EQ(mShape->getShapeInstance(), nullptr);
   EXPECT_EQ(mShape->getDataField(StringTable::insert("shape"), nullptr), loadedFile);
   EXPECT_TRUE(mentions(loadedFile, "shapes/cube.dts"));
   // Nothing is drawn without a shape.
   render("shape3DNone.png");
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u);
}

TEST_F(Shape3DDisplay, DetailLevelsAreCheckedAndReachTheInstanceAtTheNextDraw)
{
   ASSERT_TRUE(mShape->setShape("shapes/cube.dts"));
   EXPECT_EQ(call("getDetailLevelCount()"), "1");
   EXPECT_EQ(call("getCurrentIntraDetailLevel()"), "1");
   struct Refusal
   {
      const char* call;
      const char* message;
   };
   // The cube has one detail level, so 0 is the only valid number, and 1 and -1 test both sides of
   // it. The last case has a valid level and is refused for its intra-detail alone.
   const Refusal refusals[] = {
      {"setDetailLevel(1)", "h2dShape3D::setDetailLevel() - Cannot set detail (1); valid detail levels are 0 to 0!"},
      {"setDetailLevel(-1)", "h2dShape3D::setDetailLevel() - Cannot set detail (-1); valid detail levels are 0 to 0!"},
      {"setDetailLevel(0, 1.5)",
       "h2dShape3D::setDetailLevel() - Cannot set intra-detail (1.500000); must be in the range 0.0 to 1.0!"},
   };
   for (const Refusal& refusal : refusals)
   {
      SCOPED_TRACE(refusal.call);
      std::string console;
      EXPECT_EQ(call(refusal.call, &console), "0");
      EXPECT_TRUE(mentions(console, refusal.message)) << console;
   }
   EXPECT_EQ(call("setDetailLevel(0, 0.25)"), "1");
   // Still 1: the setter only stores the level in the object, and the shape instance gets it when
   // the object is next drawn.
   EXPECT_EQ(call("getCurrentIntraDetailLevel()"), "1");
   render("shape3DDetail.png");
   // The frame in between handed the stored 0.25 to the instance.
   EXPECT_EQ(call("getCurrentIntraDetailLevel()"), "0.25");
   EXPECT_EQ(call("getCurrentDetailLevel()"), "0");
}

TEST_F(Shape3DDisplay, TriggersAreReportedInNumberOrderOnlyWhileActive)
{
   // The script callback appends each trigger number and a space to a global, so the text shows
   // both which triggers were reported and in what order.
   Con::evaluate("function h2dShape3D::onAnimationTrigger(%this, %n) { $Shape3DTest::triggers = "
                 "$Shape3DTest::triggers @ %n @ \" \"; }");
   ASSERT_TRUE(mShape->setShape("shapes/animated.dts"));
   ASSERT_TRUE(mShape->playAnimation("pulse", 0, 0));
   mGraph->processTick();
   // The tick passed both triggers, but nothing calls the script while the flag is off.
   EXPECT_STREQ(Con::getVariable("$Shape3DTest::triggers"), "");
   // The states the tick set are cleared when the flag is set.
   ASSERT_NE(mShape->getShapeInstance()->getTriggerStates(), 0u);
   // If the states collected so far stayed set, switching the flag on would report triggers that
   // fired before it.
   ASSERT_TRUE(mShape->setTriggerActive(true));
   EXPECT_EQ(mShape->getShapeInstance()->getTriggerStates(), 0u);

   // Played from 0 again, so that the next tick passes positions 0.01 and 0.02 once more.
   ASSERT_TRUE(mShape->playAnimation("pulse", 0, 0));
   mGraph->processTick();
   EXPECT_STREQ(Con::getVariable("$Shape3DTest::triggers"), "3 7 ");
   // The reporting tick leaves no state set, so a trigger is not reported twice for one passing.
   EXPECT_EQ(mShape->getShapeInstance()->getTriggerStates(), 0u);
}

TEST_F(Shape3DDisplay, FieldsActThroughTheSettersAndTheDefaultDatablockKnowsTheirDefaults)
{
   Con::evaluate("new h2dSceneObjectDatablock(shapeDefaults); setDefaultSceneObjectDatablock(shapeDefaults);");
   // Made only now that shapeDefaults is the default datablock; the default field values are then
   // read from that datablock.
   h2dShape3D* shape = addShape();
   SimObject* defaults = Sim::findObject("shapeDefaults");
   ASSERT_NE(defaults, nullptr);
   EXPECT_STREQ(defaults->getDataField(StringTable::insert("shapeScale"), nullptr), "1 1 1");
   EXPECT_STREQ(defaults->getDataField(StringTable::insert("intraDetailLevel"), nullptr), "1");

   // Sets a field by name with a text value, as a script or an object's body does, so the value
   // passes through the field's own setter.
   const auto set = [&](const char* field, const char* value) {
      shape->setDataField(StringTable::insert(field), nullptr, value);
   };
   set("shape", "shapes/animated.dts");
   ASSERT_NE(shape->getShapeInstance(), nullptr);
   set("animation", "once");
   // The shape was set first because an animation name can only be played on a loaded shape.
   EXPECT_STREQ(shape->getAnimationName(), "once");
   set("shapeRotation", "0 0 1.5");
   // Fields take the stored values as they are, in radians and in stored order, unlike the script
   // method, which takes degrees and exchanges the last two components.
   EXPECT_EQ(shape->getShapeRotation(), Point3F(0, 0, 1.5f));
   set("shapeAngularVelocity", "0 2");
   // Two numbers do not make a vector, so the velocity stays at its initial zero.
   EXPECT_EQ(shape->getShapeAngularVelocity(), Point3F(0, 0, 0));
   set("shapeOffset", "1 2 3");
   EXPECT_EQ(shape->getShapeOffset(), Point3F(1, 2, 3));
   set("shapeScale", "1 2 3");
   startConsoleCapture();
   set("shapeScale", "1 0 3");
   EXPECT_TRUE(mentions(takeConsoleCapture(), "h2dShape3D::setShapeScale() - Scale components cannot be negative!"));
   // The refused "1 0 3" changes no component, so the earlier scale stands, and the field read
   // below agrees with it.
   EXPECT_EQ(shape->getShapeScale(), Point3F(1, 2, 3));
   EXPECT_STREQ(shape->getDataField(StringTable::insert("shapeScale"), nullptr), "1 2 3");

   // A copy takes the shape, vectors and animation name.
   h2dShape3D* copy = addShape();
   shape->copyTo(copy);
   ASSERT_NE(copy->getShapeInstance(), nullptr);
   EXPECT_STREQ(copy->getShapeFile(), shape->getShapeFile());
   EXPECT_STREQ(copy->getAnimationName(), "once");
   // Index 1 is "once": the copy plays the animation on its own thread and does not just take over
   // the name.
   EXPECT_EQ(copy->getAnimationThread()->getSequenceIndex(), 1);
   EXPECT_EQ(copy->getShapeRotation(), Point3F(0, 0, 1.5f));
   EXPECT_EQ(copy->getShapeOffset(), Point3F(1, 2, 3));
   EXPECT_EQ(copy->getShapeScale(), Point3F(1, 2, 3));
   // The default is cleared before its datablock is deleted, so that no later object looks up a
   // default that is gone.
   h2dSceneObjectDatablock::setDefault(nullptr);
   defaults->deleteObject();
}

TEST_F(Shape3DDisplay, TheStreamLevelKeepsTheShapeSettingsButNotTheEulerAngles)
{
   ASSERT_TRUE(mShape->setShape("shapes/animated.dts"));
   // The trigger flag and the detail level are refused without a shape, so they come after
   // setShape().
   ASSERT_TRUE(mShape->setTriggerActive(true));
   ASSERT_TRUE(mShape->setDetailLevel(0, 0.5f));
   call("setShapeRotation(10, 20, 30)");
   call("setShapeAngularVelocity(0, 45, 0)");
   call("setShapeOffset(1, 2, 3)");
   call("setShapeScale(0.5, 1, 2)");
   const std::vector<U8> bytes = saved(*mShape);
   const size_t level = levelAt(bytes);
   ASSERT_NE(level, std::string::npos);
   EXPECT_EQ(bytes[level + 4], 1u);
   // Header, version, the name, flag, level and intra-detail, then 13 F32 values.
   EXPECT_EQ(bytes.size(), level + 8 + 1 + std::strlen(mShape->getShapeFile()) + 1 + 4 + 4 + 13 * 4);

   h2dShape3D* copy = addShape();
   ASSERT_TRUE(loaded(*copy, bytes));
   ASSERT_NE(copy->getShapeInstance(), nullptr);
   EXPECT_STREQ(copy->getShapeFile(), mShape->getShapeFile());
   EXPECT_TRUE(copy->getTriggerActive());
   EXPECT_EQ(copy->getStoredDetailLevel(), 0);
   EXPECT_FLOAT_EQ(copy->getStoredIntraDetail(), 0.5f);
   const Quaternion& from = mShape->getOrientation();
   const Quaternion& to = copy->getOrientation();
   EXPECT_NEAR(to.x, from.x, 1e-6);
   EXPECT_NEAR(to.y, from.y, 1e-6);
   EXPECT_NEAR(to.z, from.z, 1e-6);
   EXPECT_NEAR(to.w, from.w, 1e-6);
   // The 45 was the second argument and is stored as z, the one component here that is not 0.
   EXPECT_NEAR(copy->getShapeAngularVelocity().z, mShape->getShapeAngularVelocity().z, 1e-6);
   EXPECT_EQ(copy->getShapeOffset(), mShape->getShapeOffset());
   EXPECT_EQ(copy->getShapeScale(), mShape->getShapeScale());
   // The orientation is restored from its quaternion, but the angles it was set with are not in
   // the record, so the copy reports zeros for them.
   EXPECT_EQ(copy->getShapeRotation(), Point3F(0, 0, 0));
   const std::vector<U8> again = saved(*copy);
   // Only the bytes from this level on are compared, with the start looked up separately in each
   // record.
   EXPECT_EQ(std::string(again.begin() + levelAt(again), again.end()), std::string(bytes.begin() + level, bytes.end()));

   // A short record changes nothing of this level.
   h2dShape3D* shortened = addShape();
   // One byte short cuts into the last scale value. The shape name before it was complete, yet it
   // is not applied either: the level is read whole before anything is set.
   EXPECT_FALSE(loaded(*shortened, std::vector<U8>(bytes.begin(), bytes.end() - 1)));
   EXPECT_EQ(shortened->getShapeInstance(), nullptr);
   EXPECT_EQ(shortened->getShapeScale(), Point3F(1, 1, 1));

   // A scale of 0 in the stream is refused as the setter refuses it.
   std::vector<U8> zeroScale = bytes;
   // The scale is the last 12 bytes of the record, so this overwrites its x, turning 0.5 into 0.
   std::memset(zeroScale.data() + zeroScale.size() - 12, 0, 4);
   h2dShape3D* refused = addShape();
   startConsoleCapture();
   // The load itself still succeeds; only the refused scale keeps its default of 1.
   ASSERT_TRUE(loaded(*refused, zeroScale));
   EXPECT_TRUE(mentions(takeConsoleCapture(), "h2dShape3D::setShapeScale() - Scale components cannot be negative!"));
   EXPECT_EQ(refused->getShapeScale(), Point3F(1, 1, 1));

   // An object without a shape says so for each setter and stays without one.
   h2dShape3D* empty = addShape();
   h2dShape3D* emptyCopy = addShape();
   startConsoleCapture();
   // The empty name is written and read like any other, so loading calls the setters, and each
   // refuses in its usual way.
   ASSERT_TRUE(loaded(*emptyCopy, saved(*empty)));
   const std::string console = takeConsoleCapture();
   EXPECT_TRUE(mentions(console, "h2dShape3D::setShape() - Could not load shape ''.")) << console;
   EXPECT_TRUE(mentions(console, "h2dShape3D::setTriggerActive() - Cannot set trigger status without valid shape!"));
   EXPECT_TRUE(mentions(console, "h2dShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!"));
   EXPECT_EQ(emptyCopy->getShapeInstance(), nullptr);
}

TEST_F(Shape3DDisplay, TheTextureListNamesTheMaterialsPictures)
{
   ASSERT_TRUE(mShape->setShape("shapes/cube.dts"));
   const std::string list = call("getTextureFileList()");
   // The list may put a longer path before the name, so only its end is compared. The size is
   // checked first, because the subtraction would wrap round on a shorter list.
   EXPECT_TRUE(list.size() > std::strlen("shapes/stone.png") &&
               list.compare(list.size() - std::strlen("shapes/stone.png"), std::string::npos, "shapes/stone.png") == 0)
      << list;
   EXPECT_EQ(list.find('\t'), std::string::npos) << list;
}

TEST_F(Shape3DDisplay, ASceneFileOfAShapeLoadsAndDrawsItAgain)
{
   ASSERT_TRUE(mShape->setShape("shapes/cube.dts"));
   call("setShapeScale(0.5)");
   call("setShapeRotation(0, 0, 45)");
   // The scene is saved to memory and loaded back into the same graph, which replaces the object
   // mShape points to.
   ASSERT_TRUE(loadedScene(savedScene()));
   // The replaced object goes at this tick.
   mGraph->processTick();
   ASSERT_EQ(mGraph->getSceneObjectCount(), 1u);
   // Fetched from the scene because mShape still points to the replaced object, which the tick
   // removed.
   h2dShape3D* loadedShape = dynamic_cast<h2dShape3D*>(mGraph->getSceneObject(0));
   ASSERT_NE(loadedShape, nullptr);
   ASSERT_NE(loadedShape->getShapeInstance(), nullptr);

   // The half-size cube turned to a diamond reaching 0.71 of the rectangle's half width.
   render("shape3DSceneLoaded.png");
   // The half cube's corners now reach 25 * 1.414 = 35.4 pixels from the centre. (130, 120) is 30
   // away and red, where an unturned half cube would be black, and (136, 96) is 24 + 24 = 48 away
   // along the axes and black, where it would be red. So both the scale and the rotation came
   // back.
   expectPixels({{160, 120, Red, "centre"},         {130, 120, Red, "diamond's left point"},
                 {160, 150, Red, "diamond's bottom point"}, {136, 96, Black, "outside the diamond's edge"},
                 {122, 120, Black, "left of the diamond"}});
}
