// Tests of the scene window's camera: the views of a fresh window and under zoom and limits,
// camera moves with their easing and history, mounting on an object, and shake decay.
#include <gtest/gtest.h>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

namespace
{
// Each test drives one window of 640 by 480 pixels. Its fresh camera covers 100 by 75 world units,
// the same 4:3 shape, so a pixel is 100 / 640 = 75 / 480 = 0.15625 units on both axes.
class SceneWindowCamera : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      window = objects.add(new h2dSceneWindow);
      window->resize(Point2I(0, 0), Point2I(640, 480));
   }

   // The view the window shows now: min x, min y, max x, max y.
   std::vector<F32> view()
   {
      // Works on a copy: calculateCameraView writes the zoomed and limited view into the camera it
      // is handed, so the results do not land in the window's own camera.
      h2dCameraView camera = window->getCurrentCamera();
      window->calculateCameraView(camera);
      return {camera.viewMin[0], camera.viewMin[1], camera.viewMax[0], camera.viewMax[1]};
   }

   void setArea(F32 x, F32 y, F32 width, F32 height)
   {
      const F32 area[4] = {x, y, width, height};
      window->setCurrentCameraArea(area);
   }

   void moveTo(F32 x, F32 y, F32 seconds)
   {
      // x and y are the centre and the size is that of a fresh camera, so a move to (100, 50)
      // gives an area that starts at (50, 12.5). This only sets the target; startCameraMove then
      // travels to it from the current camera.
      window->setTargetCameraPosition(x, y, 100.0f, 75.0f);
      window->startCameraMove(seconds);
   }

   ObjectModel::Objects objects;
   h2dSceneWindow* window = nullptr;
};

using View = std::vector<F32>;

TEST_F(SceneWindowCamera, AFreshWindowAndZoom)
{
   EXPECT_EQ(view(), (View{-50.0f, -37.5f, 50.0f, 37.5f}));
   window->setCurrentCameraZoom(2.0f);
   EXPECT_EQ(view(), (View{-25.0f, -18.75f, 25.0f, 18.75f}));
   h2dCameraView camera = window->getCurrentCamera();
   window->calculateCameraView(camera);
   EXPECT_FLOAT_EQ(camera.viewScale[0], 50.0f / 640.0f);
}

TEST_F(SceneWindowCamera, ViewLimitsMoveOrCentreTheView)
{
   window->setViewLimitOn(100, 100, 0, 0);
   setArea(-10, 0, 40, 30);
   EXPECT_EQ(view(), (View{0, 0, 40, 30})) << "moved to start at the limit";
   // An area of 40 by 30 would reach 120 on both axes, so it is pushed back by 20 to start at 60
   // and 70, with its size kept.
   setArea(80, 90, 40, 30);
   EXPECT_EQ(view(), (View{60, 70, 100, 100})) << "moved back inside the far corner";
   // No shift can fit a width of 140 into 100, so x is centred: 50 - 70 = -20 up to 120. The
   // height of 30 still fits, and y stays put.
   setArea(0, 0, 140, 30);
   EXPECT_EQ(view(), (View{-20, 0, 120, 30})) << "wider than the limits: centred on 50";
   window->setViewLimitOff();
   // The limits had shaped only the calculated view: the stored area is still the one set last,
   // and it shows again unchanged.
   EXPECT_EQ(view(), (View{0, 0, 140, 30}));
}

TEST_F(SceneWindowCamera, WindowAndWorldPointsConvertBothWays)
{
   const h2dVector world = window->windowToScenePoint(h2dVector(320, 240));
   EXPECT_FLOAT_EQ(world.x, 0.0f);
   EXPECT_FLOAT_EQ(world.y, 0.0f);
   const h2dVector corner = window->sceneToWindowPoint(h2dVector(50.0f, 37.5f));
   EXPECT_FLOAT_EQ(corner.x, 640.0f);
   EXPECT_FLOAT_EQ(corner.y, 480.0f);
}

TEST_F(SceneWindowCamera, AMoveOfNoTimeJumpsAndAMoveToTheSameViewIsNone)
{
   moveTo(0, 0, 1.0f);
   EXPECT_FALSE(window->getIsCameraMoving());
   EXPECT_TRUE(window->getCameraHistory().empty());
   moveTo(100, 50, 0.0f);
   EXPECT_FALSE(window->getIsCameraMoving());
   EXPECT_EQ(view(), (View{50, 12.5f, 150, 87.5f}));
   ASSERT_EQ(window->getCameraHistory().size(), 1u);
   EXPECT_FLOAT_EQ(window->getCameraHistory()[0].area[0], -50.0f);
}

TEST_F(SceneWindowCamera, MovesEaseOverTicksInEachMode)
{
   struct Case
   {
      S32 mode;
      F32 atHalf; // the corner's x at half the move, going from -50 to 50
   };
   // The corner travels 100 units. Half way in time the linear and sigmoid curves have both
   // covered 50 of them, the square curve already 75, hence -50 + 75 = 25.
   const Case cases[] = {{H2D_CAMERA_LINEAR, 0.0f}, {H2D_CAMERA_SIGMOID, 0.0f}, {H2D_CAMERA_SQUARE, 25.0f}};
   for (const Case& c : cases)
   {
      setArea(-50, -37.5f, 100, 75);
      window->setCameraInterpolationMode(c.mode);
      moveTo(100, 0, 0.32f);
      // A move of ten ticks: after six the drawn time, a tick behind, is at its half.
      for (U32 tick = 0; tick < 6; tick++)
         window->processTick();
      EXPECT_NEAR(window->getCurrentCamera().area[0], c.atHalf, 0.01f) << "mode " << c.mode;
      window->interpolateTick(0.0f);
      EXPECT_TRUE(window->getIsCameraMoving());
      for (U32 tick = 0; tick < 6; tick++)
         window->processTick();
      EXPECT_FALSE(window->getIsCameraMoving()) << "complete from t = 1";
      EXPECT_FLOAT_EQ(window->getCurrentCamera().area[0], 50.0f);
   }
}

TEST_F(SceneWindowCamera, HistoryKeepsSixtyFourAndUndoGoesBack)
{
   // Each jump stores the camera it leaves, so 65 moves store the centres 0 to 64. With room for
   // 64, the entry for 0 drops out, and the first one left is centre 1, whose area starts at 1 -
   // 50 = -49.
   for (U32 move = 1; move <= 65; move++)
      moveTo(F32(move), 0, 0.0f);
   EXPECT_EQ(window->getCameraHistory().size(), 64u);
   EXPECT_FLOAT_EQ(window->getCameraHistory()[0].area[0], 1.0f - 50.0f) << "the oldest entry went";
   // Undo takes the newest entry, centre 64, and removes it. The jump back is not recorded itself,
   // or the size would not fall to 63.
   window->undoCameraMove(0.0f);
   EXPECT_FLOAT_EQ(window->getCurrentCamera().area[0], 64.0f - 50.0f);
   EXPECT_EQ(window->getCameraHistory().size(), 63u);
   window->undoCameraMove(1.0f);
   EXPECT_TRUE(window->getIsCameraMoving());
   // Stopping part-way gives up the target as well: it becomes the current camera, so no
   // unfinished move stays behind in it.
   window->stopCameraMove();
   EXPECT_FALSE(window->getIsCameraMoving());
   EXPECT_FLOAT_EQ(window->getTargetCamera().area[0], window->getCurrentCamera().area[0]);
}

TEST_F(SceneWindowCamera, ShakeLosesItsMagnitudeEvenlyAndStops)
{
   // The sign of the magnitude is dropped. Over one second, 10 fades by 10 * 0.032 = 0.32 per
   // tick.
   window->startCameraShake(-10.0f, 1.0f);
   EXPECT_FLOAT_EQ(window->getShakeMagnitude(), 10.0f);
   U32 ticks = 0;
   while (window->getIsCameraShaking() && ticks < 100)
   {
      window->processTick();
      ticks++;
      // After 31 ticks 0.08 is left. The 32nd, at 1.024 seconds, passes the end and stops the
      // shake, so the straight line is compared only while the shake lasts.
      if (window->getIsCameraShaking())
      {
         EXPECT_NEAR(window->getShakeMagnitude(), 10.0f - 0.32f * F32(ticks), 1e-4f) << "tick " << ticks;
      }
   }
   EXPECT_EQ(ticks, 32u);
}

class SceneWindowMount : public SceneWindowCamera
{
protected:
   void SetUp() override
   {
      SceneWindowCamera::SetUp();
      graph = objects.add(new h2dSceneGraph);
      window->setSceneGraph(graph);
      target = objects.add(new h2dSceneObject);
      target->getPhysics().setSize(h2dVector(10, 10));
      target->getPhysics().setPosition(h2dVector(200, 100));
      graph->addToScene(target, false);
   }

   h2dVector centre() const
   {
      const F32* area = window->getCurrentCamera().area;
      return h2dVector(area[0] + area[2] * 0.5f, area[1] + area[3] * 0.5f);
   }

   h2dSceneGraph* graph = nullptr;
   h2dSceneObject* target = nullptr;
};

TEST_F(SceneWindowMount, ARigidMountKeepsThePointCentred)
{
   // Local units run from the object's centre to its edge: offset 1 on a size of 10 is 5 world
   // units, 200 + 5 = 205. Force 0 makes the mount rigid, and the last argument sends the camera
   // there at once.
   window->mount(target, h2dVector(1, 0), 0.0f, true);
   EXPECT_FLOAT_EQ(centre().x, 205.0f) << "the offset is in local units";
   // 31.25 units a second over a tick of 0.032 seconds is one unit per tick.
   target->getPhysics().setLinearVelocity(h2dVector(31.25f, 0));
   for (U32 tick = 1; tick <= 3; tick++)
   {
      graph->processTick();
      window->interpolateMount(0.0f);
      EXPECT_NEAR(centre().x, 205.0f + F32(tick), 1e-3f) << "tick " << tick;
   }
}

TEST_F(SceneWindowMount, AMountForceCoversItsShareEachTick)
{
   // The camera is not sent to the mount, so it starts from its old place. Force 5 times 0.032
   // seconds is a share of 0.16: a distance of 200 would shrink by 32 in the first tick.
   window->mount(target, h2dVector(0, 0), 5.0f, false);
   const F32 start = centre().x;
   graph->processTick();
   window->interpolateMount(0.0f);
   EXPECT_NEAR(centre().x - start, (200.0f - start) * 0.16f, 1e-3f);
}

TEST_F(SceneWindowMount, CameraCommandsAreRefusedWhileMounted)
{
   window->mount(target, h2dVector(0, 0), 0.0f, true);
   startConsoleCapture();
   setArea(0, 0, 10, 10);
   EXPECT_NE(takeConsoleCapture().find(
                "h2dSceneWindow::setCurrentCameraArea - Cannot use this command when camera is mounted!"),
             std::string::npos);
   EXPECT_FLOAT_EQ(centre().x, 200.0f);
   target->deleteObject();
   EXPECT_FALSE(window->getIsCameraMounted()) << "a deleted object lets the camera go";
   setArea(0, 0, 10, 10);
   EXPECT_FLOAT_EQ(centre().x, 5.0f);
}

TEST_F(SceneWindowMount, RemovingTheGraphDetachesTheWindow)
{
   // The graph goes before the window here, so the window must not keep a pointer to it.
   graph->deleteObject();
   EXPECT_EQ(window->getSceneGraph(), nullptr);
}
} // namespace

namespace
{
// The script methods, called as scripts call them, with what each answers and prints.
TEST_F(SceneWindowCamera, ScriptMethodsTakeTheirArgumentForms)
{
   struct Case
   {
      std::vector<const char*> call; // method and arguments
      const char* result;
      // When empty, the printed output is not compared.
      const char* message;
   };
   // The rows run in order on one window, and later rows read the state earlier ones left. At zoom
   // 2 the 64 by 48 area shows 32 by 24, so world point (16, 12) is the window's far corner and x
   // = 17 lies outside. Layers 0 and 3 make the mask 1 + 8 = 9, with 40 skipped; groups 1 and 2
   // make 2 + 4 = 6, which setRenderMasks with one argument leaves alone.
   const Case cases[] = {
      {{"setCurrentCameraArea", "10 20 -10 -20"}, "", ""},
      {{"getCurrentCameraArea"}, "-10.000000 -20.000000 10.000000 20.000000", ""},
      {{"setCurrentCameraArea", "0 0", "40 30"}, "", ""},
      {{"getCurrentCameraSize"}, "40.000000 30.000000", ""},
      {{"setCurrentCameraArea", "0", "0", "4", "3"}, "", ""},
      {{"getCurrentCameraPosition"}, "2.000000 1.500000", ""},
      {{"setCurrentCameraArea", "0 0 1"}, "", "h2dSceneWindow::setCurrentCameraArea() - Invalid number of parameters!"},
      {{"getCurrentCameraSize"}, "4.000000 3.000000", ""},
      {{"setCurrentCameraPosition", "10 10"}, "", ""},
      {{"getCurrentCameraArea"}, "8.000000 8.500000 12.000000 11.500000", ""},
      {{"setCurrentCameraPosition", "0", "0", "64", "48"}, "", ""},
      {{"setCurrentCameraZoom", "2"}, "", ""},
      {{"getCurrentCameraZoom"}, "2", ""},
      {{"getWorldPoint", "320 240"}, "0.000000 0.000000", ""},
      {{"getWindowPoint", "16", "12"}, "640.000000 480.000000", ""},
      {{"getWorldPoint", "1 2 3"}, "", "h2dSceneWindow::getWorldPoint() - Invalid number of parameters!"},
      {{"getIsWindowPoint", "15 11"}, "1", ""},
      {{"getIsWindowPoint", "17 0"}, "0", ""},
      {{"setRenderLayers", "0 3 40"}, "", "h2dSceneWindow::setRenderLayers() - Invalid layer specified (40); skipped!"},
      {{"getRenderLayerMask"}, "9", ""},
      {{"setRenderGroups", "1", "2"}, "", ""},
      {{"getRenderGroupMask"}, "6", ""},
      {{"setRenderGroups", ""}, "", "h2dSceneWindow::setRenderGroups() - Invalid number of parameters!"},
      {{"setRenderMasks", "5"}, "", ""},
      {{"getRenderLayerMask"}, "5", ""},
      {{"getRenderGroupMask"}, "6", ""},
      {{"setTargetCameraPosition", "100 100"}, "", ""},
      {{"startCameraMove", "0"}, "", ""},
      {{"getCurrentCameraPosition"}, "100.000000 100.000000", ""},
      {{"undoCameraMove", "0"}, "", ""},
      {{"getCurrentCameraPosition"}, "0.000000 0.000000", ""},
      {{"setCameraInterpolationMode", "nonsense"}, "", ""},
      {{"startCameraShake", "3", "1"}, "", ""},
      {{"getIsCameraMoving"}, "0", ""},
      {{"mount", "noSuchObject"}, "", "h2dSceneWindow::mount() - Couldn't find/Invalid object 'noSuchObject'."},
      {{"setSceneGraph", "noSuchGraph"}, "", "h2dSceneWindow::setSceneGraph() - Couldn't find object 'noSuchGraph'."},
      {{"getSceneGraph"}, "", ""},
      {{"setDontRenderObject", "noSuchObject"}, "1", ""},
      {{"getDontRenderObject"}, "0", ""},
      {{"setViewLimitOn", "0 0"}, "", "h2dSceneWindow::setViewLimitOn() - Invalid number of parameters!"},
      {{"getCanvasPoint", "12.7 5"}, "12 5", ""},
      {{"setDebugBanner", "DejaVu Sans Mono", "10", "1 1"}, "",
       "h2dSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three elements! "
       "(1 1)"},
      {{"setDebugBanner", "DejaVu Sans Mono", "10", "1 1 1", "0.5"}, "",
       "h2dSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at least three elements! "
       "(0.5)"},
   };
   for (const Case& c : cases)
   {
      // The method's name comes first and the second slot is kept free, so the script arguments
      // start at the third.
      std::vector<const char*> argv = {c.call[0], ""};
      argv.insert(argv.end(), c.call.begin() + 1, c.call.end());
      startConsoleCapture();
      EXPECT_STREQ(Con::execute(window, S32(argv.size()), argv.data()), c.result) << c.call[0];
      const std::string printed = takeConsoleCapture();
      if (c.message[0])
      {
         EXPECT_NE(printed.find(c.message), std::string::npos) << c.call[0] << " printed: " << printed;
      }
   }
}

TEST_F(SceneWindowCamera, ResizingTellsTheWindowsScript)
{
   Con::evaluate("function h2dSceneWindow::onExtentChange(%this, %bounds) { $sceneWindowBounds = %bounds; }");
   window->resize(Point2I(4, 8), Point2I(320, 200));
   EXPECT_STREQ(Con::getVariable("$sceneWindowBounds"), "4 8 320 200");
}

TEST_F(SceneWindowMount, MountFromScriptWithOffsetForms)
{
   const std::string id = target->getIdString();
   // The offset is given as two arguments here and as one string below. Offset (0, 1) is 5 units
   // on a size of 10, so the centre is at 100 + 5 = 105.
   ObjectModel::call(window, "mount", id.c_str(), "0", "1");
   EXPECT_TRUE(window->getIsCameraMounted());
   EXPECT_FLOAT_EQ(centre().y, 105.0f);
   // Offset "-1 0" would centre y on 100; with the last argument false the camera stays at 105, as
   // no tick has run since.
   ObjectModel::call(window, "mount", id.c_str(), "-1 0", "0", "false");
   EXPECT_FLOAT_EQ(centre().y, 105.0f) << "not sent to the mount";
   startConsoleCapture();
   ObjectModel::call(window, "mount", id.c_str(), "1 2 3");
   EXPECT_NE(takeConsoleCapture().find("h2dSceneWindow::mount() - Invalid number of parameters!"), std::string::npos);
   ObjectModel::call(window, "dismount");
   EXPECT_FALSE(window->getIsCameraMounted());
}
} // namespace
