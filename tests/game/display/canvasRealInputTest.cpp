// Real input on an X server: xdotool moves the pointer and clicks in the game's window, and the
// events travel the whole road (window messages, the game's dispatch, the canvas) to the script
// callback of the control under the cursor, with the double click counted.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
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
constexpr const char* Title = "Canvas Real Input Test";

// A control that tells its script of every press, with the click count.
class ClickProbeCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(ClickProbeCtrl, GuiControl);
   void onMouseDown(const GuiEventRecord& event) override
   {
      // The point becomes one script argument, two numbers with a space between, such as "50 60".
      const std::string point = std::to_string(event.mousePoint.x) + " " + std::to_string(event.mousePoint.y);
      // The 3 counts the callback's name and its two arguments. The temporary string of the click
      // count lives until the whole call has returned, so its pointer holds for as long as the
      // script runs.
      Con::executef(this, 3, "onMouseDown", point.c_str(), std::to_string(event.mouseClickCount).c_str());
   }
};
IMPLEMENT_CONSOLE_CLASS(ClickProbeCtrl);

class CanvasRealInput : public testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(std::getenv("DISPLAY")) << "these tests need an X server";
      WindowTest::resetWindowState();
      mSim = std::make_unique<SimStarted>();
      Platform::init();
      Platform::setWindowTitle(Title);
      // The window is stored in winState, where the platform code looks for it, before it is shown
      // and before the canvas is made.
      winState.appWindow = Platform::createMainWindow(400, 300, false);
      ASSERT_TRUE(winState.appWindow);
      ShowWindow(winState.appWindow, SW_SHOW);
      Platform::setWindowSize(400, 300);

      GuiCanvas* canvas = new GuiCanvas;
      ASSERT_TRUE(canvas->registerObject("Canvas"));
      GuiCanvas::setCanvas(canvas);
      // The profiles come before the control that names one. Probe covers the whole 400 by 300
      // client area from 0 0, so a point in the window is the same point in the control. Its
      // callback appends entries such as "50 60 c1;" to the emptied log.
      Con::evaluate("new GuiControlProfile(GuiDefaultProfile);"
                    "new GuiControlProfile(ProbeProfile) { modal = true; };"
                    "new ClickProbeCtrl(Probe) { profile = ProbeProfile; position = \"0 0\"; extent = \"400 300\"; };"
                    "Probe.setActive(true);"
                    "Canvas.setContent(Probe);"
                    "$probeLog = \"\";"
                    "function Probe::onMouseDown(%this, %point, %count) { $probeLog = $probeLog @ %point @ \" c\" @ %count @ \";\"; }",
                    false);
      // The window's first messages are worked off here, giving the X server time to show it
      // before the test looks it up and clicks.
      pumpFor(300);
   }

   void TearDown() override
   {
      // Teardown runs against the order of SetUp: the canvas goes while the platform and the
      // object model are still up, and the object model goes last.
      WindowTest::deleteCanvas();
      Platform::shutdown();
      mSim.reset();
   }

   template <typename Done>
   void pumpUntil(U32 milliseconds, Done done)
   {
      WindowTest::pumpUntil(mGame, milliseconds, done);
   }
   void pumpFor(U32 milliseconds) { WindowTest::pumpFor(mGame, milliseconds); }


   static std::string windowId() { return WindowTest::xWindowId(Title); }

   static std::string probeLog() { return Con::getVariable("$probeLog"); }

   std::unique_ptr<SimStarted> mSim;
   DemoGame mGame;
};
} // namespace

TEST_F(CanvasRealInput, ADoubleClickReachesTheControlsScriptCallback)
{
   const std::string window = windowId();
   ASSERT_FALSE(window.empty());
   // The pointer position is relative to the window, not the screen. The two clicks of button 1
   // come 80 ms apart, close enough to count as a double click.
   WindowTest::runCommand("xdotool windowfocus --sync " + window + " mousemove --window " + window + " 50 60 click --repeat 2 --delay 80 1");
   // The wait ends on length, 18 characters for two entries of 9, and not on equal text: a wrong
   // entry then shows up in the comparison below without using up the five seconds.
   pumpUntil(5000, [] { return probeLog().size() >= std::string("50 60 c1;50 60 c2;").size(); });
   EXPECT_EQ(probeLog(), "50 60 c1;50 60 c2;");
}
