// Real input on an X server: xdotool clicks on a scene object shown by a scene window, and the
// press travels the whole road (window messages, the game's dispatch, the canvas, the scene
// window's pick) to the object's script callback with its world point and click count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "console/console.h"
#include "game/demoGame.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/platformWindow.h"
#include "platformWin32/winWindowCreation.h"
#include "support/simStart.h"
#include "support/windowTestSupport.h"
#include "winapi/winWindow.h"

namespace
{
// Set as the platform's window title before the main window is created, then used by the tests to
// look up the X window id that xdotool needs, so both uses must share this one string.
constexpr const char* Title = "Scene Window Real Input Test";

// Each test gets its own simulation, native window, canvas and script-built scene. Input arrives
// only as real or platform cursor events, and the tests learn of it through script variables that
// the callbacks append to.
class SceneWindowRealInput : public testing::Test
{
protected:
   void SetUp() override
   {
      // A failed assertion here or further down ends SetUp and skips the test body, but TearDown
      // still runs, so it can meet a setup that stopped halfway.
      ASSERT_TRUE(std::getenv("DISPLAY")) << "these tests need an X server";
      WindowTest::resetWindowState();
      mSim = std::make_unique<SimStarted>();
      Platform::init();
      Platform::setWindowTitle(Title);
      winState.appWindow = Platform::createMainWindow(400, 300, false);
      ASSERT_TRUE(winState.appWindow);
      ShowWindow(winState.appWindow, SW_SHOW);
      Platform::setWindowSize(400, 300);

      // Registered as "Canvas" because the script below calls Canvas.setContent by that name;
      // TearDown deletes it.
      GuiCanvas* canvas = new GuiCanvas;
      ASSERT_TRUE(canvas->registerObject("Canvas"));
      GuiCanvas::setCanvas(canvas);
      // The window shows the world from (-50, -37.5) to (50, 37.5) at 4 pixels a unit; the
      // object covers (-5, -5) to (5, 5), pixels 180 to 220 across and 130 to 170 down.
      Con::evaluate("new GuiControlProfile(GuiDefaultProfile);"
                    "new GuiControlProfile(SceneProfile) { modal = true; };"
                    "new h2dSceneGraph(ClickScene);"
                    "new h2dSceneWindow(ClickWindow) { profile = SceneProfile; position = \"0 0\";"
                    "  extent = \"400 300\";"
                    "  useObjectMouseEvents = true; useWindowMouseEvents = false; };"
                    "ClickWindow.setSceneGraph(ClickScene);"
                    "new h2dSceneObject(ClickTarget);"
                    "ClickTarget.addToScene(ClickScene);"
                    "ClickTarget.setSize(10, 10);"
                    "ClickTarget.setUseMouseEvents(true);"
                    "Canvas.setContent(ClickWindow);"
                    "$clickLog = \"\";"
                    "function ClickTarget::onMouseDown(%this, %modifier, %point, %clicks) {"
                    "  $clickLog = $clickLog @ %point @ \" c\" @ %clicks @ \";\"; }",
                    false);
      // Gives the new window and its content time to process their first messages before a test
      // sends input.
      pumpFor(300);
   }

   // Undoes SetUp in reverse: the canvas goes while the platform is still up, and the simulation
   // ends last.
   void TearDown() override
   {
      WindowTest::deleteCanvas();
      Platform::shutdown();
      mSim.reset();
   }

   void pumpFor(U32 milliseconds) { WindowTest::pumpFor(mGame, milliseconds); }

   // Copies the value, so a result already taken stays the same when a later callback extends the
   // log.
   static std::string clickLog() { return Con::getVariable("$clickLog"); }

   std::unique_ptr<SimStarted> mSim;
   DemoGame mGame;
};
} // namespace

TEST_F(SceneWindowRealInput, AClickOnAnObjectReachesItsScriptCallback)
{
   const std::string window = WindowTest::xWindowId(Title);
   ASSERT_FALSE(window.empty());
   // The first click, at (360, 40), is world (40, -27.5) and misses the object. The second, at
   // (204, 142), is world (204 / 4 - 50, 142 / 4 - 37.5) = (1, -2) and hits it. The pause
   // separates the presses, as the log must show a click count of 1.
   WindowTest::runCommand("xdotool windowfocus --sync " + window + " mousemove --window " + window +
                          " 360 40 click 1 sleep 0.6 mousemove --window " + window + " 204 142 click 1");
   WindowTest::pumpUntil(mGame, 5000, [] { return !clickLog().empty(); });
   // The wait above stops at the first logged click; this extra time lets an unwanted second
   // callback show up too.
   pumpFor(200);
   EXPECT_EQ(clickLog(), "1.000000 -2.000000 c1;") << "only the click on the object reaches it";
}

TEST_F(SceneWindowRealInput, TheCursorIsPlacedAndReadInWorldUnits)
{
   Con::evaluate("ClickWindow.setMousePosition(\"10 5\");", false);
   EXPECT_STREQ(Con::evaluate("return ClickWindow.getMousePosition();", false), "10.000000 5.000000");
   // World (10, 5) is pixel ((10 + 50) * 4, (5 + 37.5) * 4). Checking the canvas as well catches a
   // wrong scale that setting and reading would cancel out.
   EXPECT_EQ(GuiCanvas::getCanvas()->getCursorPos(), Point2I(240, 170));
}

TEST_F(SceneWindowRealInput, ALockedMouseKeepsDraggingOutsideTheWindow)
{
   // The scene window covers the top-left quarter of the canvas and holds the mouse while a
   // button is down.
   Con::evaluate("new GuiControl(DragHolder) { profile = SceneProfile; position = \"0 0\"; extent = \"400 300\"; };"
                 "new h2dSceneWindow(DragWindow) { profile = SceneProfile; position = \"0 0\"; extent = \"200 150\";"
                 "  lockMouse = true; };"
                 "DragHolder.add(DragWindow);"
                 "Canvas.setContent(DragHolder);"
                 "$dragLog = \"\";"
                 "function DragWindow::onMouseDown(%this) { $dragLog = $dragLog @ \"down \"; }"
                 "function DragWindow::onMouseDragged(%this) { $dragLog = $dragLog @ \"drag \"; }"
                 "function DragWindow::onMouseUp(%this) { $dragLog = $dragLog @ \"up \"; }"
                 "function DragWindow::onMouseMove(%this) { $dragLog = $dragLog @ \"move \"; }",
                 false);
   pumpFor(200);
   const std::string window = WindowTest::xWindowId(Title);
   ASSERT_FALSE(window.empty());
   // Presses at the middle of the 200 x 150 window, drags to (300, 250), outside it but still on
   // the canvas, releases there and moves once more.
   WindowTest::runCommand("xdotool windowfocus --sync " + window + " mousemove --window " + window +
                          " 100 75 sleep 0.2 mousedown 1 sleep 0.2 mousemove --window " + window +
                          " 300 250 sleep 0.2 mouseup 1 sleep 0.2 mousemove --window " + window + " 320 260");
   const auto log = [] { return std::string(Con::getVariable("$dragLog")); };
   WindowTest::pumpUntil(mGame, 5000, [&] { return log().find("up ") != std::string::npos; });
   // Leaves time for the move after the release to be logged, should it wrongly reach the window.
   pumpFor(300);
   const std::string text = log();
   // Must be fatal: substr below throws when given npos.
   ASSERT_NE(text.find("down "), std::string::npos) << text;
   // Drops the moves logged on the way to the press: "move down drag up " becomes "down drag up ".
   const std::string afterDown = text.substr(text.find("down "));
   EXPECT_NE(afterDown.find("drag "), std::string::npos) << "dragged outside, still heard: " << text;
   // Every logged word ends in a space, so "up " is three characters, and the text holds at least
   // "down ", so the subtraction can't wrap.
   EXPECT_EQ(afterDown.substr(afterDown.size() - 3), "up ") << "nothing after the release outside: " << text;
}
