// The video layer over devices that record their calls: the preference rules that choose a
// device, mode lists and stepping, mode and depth defaults, gamma, deactivation and the
// script functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platformWin32/displayDevice.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "support/consoleCapture.h"
#include "support/windowTestSupport.h"
#include "winapi/winTypes.h"

namespace
{
// The gamma every recording device reads back as the desktop's.
constexpr F32 DesktopGamma = 1.75f;

// Shared by all recording devices, so the order of calls across two devices can be checked, such
// as one shutting down before the other activates.
std::vector<std::string> gCalls;

// Touches no window and no GL. Activation, shutdown and mode changes become lines in gCalls, and a
// successful activation or mode change is reported to Video::setCurrentMode, which is where getRes
// and the stepping tests see it.
class RecordingDevice : public DisplayDevice
{
public:
   // Set to false to make activate fail: the call is still recorded, but the current mode stays as
   // it was.
   bool activateResult = true;
   // Kept per device and apart from gCalls, so gamma changes do not disturb the expected call
   // lists.
   std::vector<F32> gammaSet;

   // Keeps the modes in the order given, which matters because stepping can fall back on the first
   // or last entry.
   RecordingDevice(const char* name, std::vector<Resolution> modes)
   {
      mDeviceName = name;
      for (const Resolution& mode : modes)
         mResolutionList.push_back(mode);
   }
   void initDevice() override {}
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override
   {
      record("activate", width, height, bpp, fullScreen);
      if (activateResult)
         Video::setCurrentMode(Resolution(width, height, bpp), fullScreen);
      return activateResult;
   }
   void shutdown() override { gCalls.push_back(std::string(mDeviceName) + " shutdown"); }
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool, bool) override
   {
      record("setScreenMode", width, height, bpp, fullScreen);
      Video::setCurrentMode(Resolution(width, height, bpp), fullScreen);
      return true;
   }
   void swapBuffers() override {}
   const char* getDriverInfo() override { return "recording"; }
   // Gives the same value whatever was set before, so an expected gamma can be worked out from
   // DesktopGamma alone.
   bool getGammaCorrection(F32& gamma) override
   {
      gamma = DesktopGamma;
      return true;
   }
   bool setGammaCorrection(F32 gamma) override
   {
      gammaSet.push_back(gamma);
      return true;
   }
   bool setVerticalSync(bool) override { return false; }

private:
   void record(const char* what, U32 width, U32 height, U32 bpp, bool fullScreen)
   {
      // A line reads like "OpenGL activate 640 480 16 w", ending in fs for full screen and w for a
      // window.
      gCalls.push_back(std::string(mDeviceName) + " " + what + " " + std::to_string(width) + " " +
                       std::to_string(height) + " " + std::to_string(bpp) + (fullScreen ? " fs" : " w"));
   }
};

// Deliberately out of size order and with both depths mixed, so stepping has to pass over entries
// of the other depth.
const std::vector<Resolution> SomeModes = {{1024, 768, 32}, {640, 480, 16}, {800, 600, 16}, {800, 600, 32},
                                           {1280, 1024, 32}};

// The Video layer is static and shared by the tests, so the fixture rebuilds it each time. Tests
// that loop over a table call SetUp again for each case.
class VideoLayer : public testing::Test
{
protected:
   void SetUp() override
   {
      WindowTest::resetWindowState();
      // Needed before init because a looping test reaches this point with the previous case's
      // devices still installed.
      Video::destroy();
      Video::init();
      // Comes after the rebuild, so nothing recorded by the previous case's devices while going
      // away is left in the list.
      gCalls.clear();
      // Script variables outlive the Video layer. An empty string stands for a preference that was
      // not stated, which the rules treat differently from "0".
      for (const char* name : {"$pref::Video::allowOpenGL", "$pref::Video::allowD3D", "$pref::Video::preferOpenGL",
                               "$pref::Video::appliedPref", "$pref::Video::clipHigh", "$pref::Video::only16",
                               "$pref::Video::resolution", "$pref::Video::windowedRes"})
         Con::setVariable(name, "");
   }
   void TearDown() override { Video::destroy(); }

   // Hands the new device to the layer. The returned pointer is for adjusting and inspecting it;
   // the tests do not delete it.
   static RecordingDevice* install(const char* name, std::vector<Resolution> modes = SomeModes)
   {
      RecordingDevice* device = new RecordingDevice(name, modes);
      Video::installDevice(device);
      return device;
   }

   // Wraps the call in a return statement so its result comes back as text: a true result reads
   // "1" and a false one "0".
   static std::string eval(const std::string& statement)
   {
      return Con::evaluate(("return " + statement + ";").c_str());
   }
};

// One row of the choice rules: the four preferences as script text, the devices present and the
// name asked for, then the expected outcome. An empty preference means not stated.
struct PreferenceCase
{
   const char* allowOpenGL;
   const char* allowD3D;
   const char* preferOpenGL;
   const char* appliedPref;
   bool d3dInstalled;
   const char* requested;
   const char* activated;   // the device activated
   const char* deviceList;  // the list afterwards
   const char* appliedAfter;
};

TEST_F(VideoLayer, PreferencesChooseTheDeviceThatIsActivated)
{
   const PreferenceCase cases[] = {
      // No preference stated at all: each request gets the device it names.
      {"", "", "", "", true, "OpenGL", "OpenGL", "OpenGL\tD3D", "1"},
      {"", "", "", "", true, "D3D", "D3D", "OpenGL\tD3D", "1"},
      // Neither allowed: a request for OpenGL goes to D3D, and OpenGL leaves the list. Removing
      // a device is a rule of its own, which leaves the applied preference alone.
      {"0", "0", "", "", true, "OpenGL", "D3D", "D3D", ""},
      {"", "0", "", "", true, "OpenGL", "D3D", "D3D", ""},
      // Both allowed, no preference yet: D3D first, and the preference is applied.
      {"1", "1", "", "", true, "OpenGL", "D3D", "OpenGL\tD3D", "1"},
      {"1", "1", "", "1", true, "OpenGL", "OpenGL", "OpenGL\tD3D", "1"},
      {"1", "1", "1", "", true, "OpenGL", "OpenGL", "OpenGL\tD3D", "1"},
      // D3D not allowed: a request for it goes to OpenGL, and D3D leaves the list.
      {"1", "", "", "", true, "D3D", "OpenGL", "OpenGL", ""},
      {"1", "", "", "", true, "OpenGL", "OpenGL", "OpenGL", ""},
      // Only OpenGL installed: no redirect to a device that is not there.
      {"", "", "", "", false, "OpenGL", "OpenGL", "OpenGL", "1"},
   };
   for (const PreferenceCase& c : cases)
   {
      SCOPED_TRACE(std::string(c.allowOpenGL) + "/" + c.allowD3D + "/" + c.preferOpenGL + "/" + c.appliedPref + " " +
                   c.requested);
      // A case may remove a device or set the applied preference, so each one starts from a fresh
      // layer and blank preferences.
      SetUp();
      Con::setVariable("$pref::Video::allowOpenGL", c.allowOpenGL);
      Con::setVariable("$pref::Video::allowD3D", c.allowD3D);
      Con::setVariable("$pref::Video::preferOpenGL", c.preferOpenGL);
      Con::setVariable("$pref::Video::appliedPref", c.appliedPref);
      Con::setVariable("$pref::Video::windowedRes", "800 600 16");
      install("OpenGL");
      if (c.d3dInstalled)
         install("D3D");
      EXPECT_TRUE(Video::setDevice(c.requested, 640, 480, 16, false));
      // An assertion, because the next line reads through the pointer.
      ASSERT_NE(Video::currentDevice(), nullptr);
      EXPECT_STREQ(Video::currentDevice()->mDeviceName, c.activated);
      EXPECT_STREQ(Video::getDeviceList(), c.deviceList);
      EXPECT_STREQ(Con::getVariable("$pref::Video::appliedPref"), c.appliedAfter);
   }
}

TEST_F(VideoLayer, ASecondRequestForOpenGLGetsItOnceThePreferenceIsApplied)
{
   Con::setVariable("$pref::Video::allowOpenGL", "1");
   Con::setVariable("$pref::Video::allowD3D", "1");
   Con::setVariable("$pref::Video::windowedRes", "800 600 16");
   install("OpenGL");
   install("D3D");
   // With both devices allowed and no preference applied yet, this request is sent to D3D and
   // marks the preference as applied. That mark is why the same request below gets OpenGL.
   ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   EXPECT_TRUE(Video::isD3DActive());
   // A redirect takes the mode from the preference.
   EXPECT_EQ(gCalls.back(), "D3D activate 800 600 16 w");
   ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   EXPECT_FALSE(Video::isD3DActive());
   // The old device shuts down before the new one activates. The second request is not redirected,
   // so it keeps its own 640 x 480.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"D3D activate 800 600 16 w", "D3D shutdown", "OpenGL activate 640 480 16 w"}));
}

TEST_F(VideoLayer, NamesAreFoundCaseSensitively)
{
   install("OpenGL");
   startConsoleCapture();
   EXPECT_FALSE(Video::setDevice("opengl", 640, 480, 16, false));
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("\"opengl\" display device not found!"), std::string::npos) << log;
   // The name is looked up before anything is activated, so a miss leaves no current device and
   // records no call.
   EXPECT_EQ(Video::currentDevice(), nullptr);
   EXPECT_TRUE(gCalls.empty());
}

TEST_F(VideoLayer, AFailedActivationKeepsTheDeviceCurrentAndWarnsAboutTheTextureSize)
{
   Con::setVariable("$pref::Video::allowOpenGL", "1");
   RecordingDevice* device = install("OpenGL");
   // Must be set between installing and setDevice, since activate reads it during that call.
   device->activateResult = false;
   startConsoleCapture();
   EXPECT_FALSE(Video::setDevice("OpenGL", 640, 480, 16, false));
   const std::string log = takeConsoleCapture();
   // The failed device stays current even though setDevice returned false, so a caller cannot take
   // a non-null current device as proof of success.
   EXPECT_EQ(Video::currentDevice(), device);
   EXPECT_TRUE(device->gammaSet.empty());
   // Nothing answers the GL table here.
   EXPECT_NE(log.find("Max Texture Size reported as: 0 !"), std::string::npos) << log;
   EXPECT_EQ(log.find("resetCanvas"), std::string::npos) << log;
}

TEST_F(VideoLayer, AnActivationCallsTheScriptsResetCanvasOnlyWhenOneIsDefined)
{
   install("OpenGL");
   startConsoleCapture();
   ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   const std::string log = takeConsoleCapture();
   // Calling an undefined script function would name it in the log, so its absence there shows
   // that no call was tried.
   EXPECT_EQ(log.find("resetCanvas"), std::string::npos) << log;

   Con::evaluate("function resetCanvas() { $canvasResets++; }", false);
   Con::setVariable("$canvasResets", "0");
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 16, false));
   // The function was defined after the first activation, so only the second one counts.
   EXPECT_STREQ(Con::getVariable("$canvasResets"), "1");
}

TEST_F(VideoLayer, ClipHighRemovesLargeModesForGood)
{
   install("OpenGL");
   Video::setDevice("OpenGL", 1024, 768, 32, true);
   EXPECT_EQ(eval("getResolutionList(\"OpenGL\")"), "1024 768 32\t640 480 16\t800 600 16\t800 600 32\t1280 1024 32");
   // Clipping happens when the list is asked for, and it takes 1280 x 1024 out of the device's own
   // list. That is why setting the preference back to 0 below does not return it.
   Con::setVariable("$pref::Video::clipHigh", "1");
   EXPECT_EQ(eval("getResolutionList(\"OpenGL\")"), "1024 768 32\t640 480 16\t800 600 16\t800 600 32");
   Con::setVariable("$pref::Video::clipHigh", "0");
   EXPECT_EQ(eval("getResolutionList(\"OpenGL\")"), "1024 768 32\t640 480 16\t800 600 16\t800 600 32");
   // 1280 x 1024 was the last entry of depth 32: stepping up from 1024 x 768 no longer finds it.
   EXPECT_TRUE(Video::nextResolution());
   // With no larger mode of this depth left, stepping up still succeeds and lands on the list's
   // last entry, though that is smaller than the current mode.
   EXPECT_EQ(eval("getRes()"), "800 600 32");
   Con::setVariable("$pref::Video::only16", "1");
   EXPECT_EQ(eval("getResolutionList(\"OpenGL\")"), "640 480 16\t800 600 16");
   startConsoleCapture();
   EXPECT_EQ(eval("getResolutionList(\"Nothing\")"), "");
   EXPECT_NE(takeConsoleCapture().find("\"Nothing\" display device not found!"), std::string::npos);
}

// One step: the list, the mode in force before it, the direction, and the expected result. When
// the step fails, the mode afterwards equals the one before.
struct StepCase
{
   std::vector<Resolution> modes;
   Resolution current;
   bool next;
   bool result;
   const char* after;
};

TEST_F(VideoLayer, StepsThroughTheModesOfTheCurrentDepth)
{
   // From 800 x 600 x 32 a step up passes the 16 bit entries and takes 1024 x 768, not 1280 x
   // 1024. If no entry fits, a step down tries the first entry and a step up the last; when that
   // one has another depth, or the list is empty, the step fails and the mode stays.
   const StepCase cases[] = {
      {SomeModes, {800, 600, 16}, false, true, "640 480 16"},
      {SomeModes, {640, 480, 16}, true, true, "800 600 16"},
      {SomeModes, {800, 600, 32}, true, true, "1024 768 32"},
      {SomeModes, {1024, 768, 32}, false, true, "800 600 32"},
      // Only entries of the current height at this depth: the first entry when it has the depth.
      {{{640, 480, 16}, {800, 480, 16}}, {800, 480, 16}, false, true, "640 480 16"},
      {{{640, 480, 32}, {800, 480, 16}}, {800, 480, 16}, false, false, "800 480 16"},
      {{{640, 480, 16}, {800, 480, 32}}, {640, 480, 16}, true, false, "640 480 16"},
      {{}, {640, 480, 16}, true, false, "640 480 16"},
   };
   for (const StepCase& c : cases)
   {
      SetUp();
      install("OpenGL", c.modes);
      // Full screen, so that the mode's own depth is the one being stepped through.
      Video::setDevice("OpenGL", c.current.w, c.current.h, c.current.bpp, true);
      SCOPED_TRACE(eval("getRes()") + (c.next ? " next" : " prev"));
      EXPECT_EQ(c.next ? Video::nextResolution() : Video::prevResolution(), c.result);
      EXPECT_EQ(eval("getRes()"), c.after);
   }
}

TEST_F(VideoLayer, ModeRequestsFillInTheirDefaults)
{
   install("OpenGL");
   EXPECT_EQ(eval("setScreenMode(800, 600, 16, true)"), "0"); // no device yet
   Video::setDevice("OpenGL", 1024, 768, 32, true);
   gCalls.clear();
   // Zeros become the smallest mode, 320 x 320 at 16 bits.
   EXPECT_EQ(eval("setScreenMode(0, 0, 0, false)"), "1");
   // A depth of 24 is not passed on; the device receives 16.
   EXPECT_EQ(eval("setRes(800, 600, 24)"), "1");
   EXPECT_EQ(eval("setRes(800, 600, 16)"), "1");
   // Height and depth are left out and come from the current mode, 600 and 16. Naming the device
   // already in use still shuts it down and activates it again.
   EXPECT_EQ(eval("setDisplayDevice(\"OpenGL\", 1024)"), "1");
   EXPECT_EQ(gCalls, (std::vector<std::string>{"OpenGL setScreenMode 320 320 16 w", "OpenGL setScreenMode 800 600 16 w",
                                               "OpenGL setScreenMode 800 600 16 w", "OpenGL shutdown",
                                               "OpenGL activate 1024 600 16 w"}));
   startConsoleCapture();
   EXPECT_EQ(eval("switchBitDepth()"), "0");
   EXPECT_NE(takeConsoleCapture().find("Can only switch bit depth in full-screen mode!"), std::string::npos);
   EXPECT_EQ(eval("toggleFullScreen()"), "1");
   EXPECT_EQ(eval("isFullScreen()"), "1");
   // Allowed now that the toggle went full screen. The depth goes from 16 to 32 and the size stays
   // 1024 x 600.
   EXPECT_EQ(eval("switchBitDepth()"), "1");
   EXPECT_EQ(eval("getRes()"), "1024 600 32");
   EXPECT_EQ(eval("getDisplayDeviceList()"), "OpenGL");
   EXPECT_EQ(eval("isDeviceFullScreenOnly(\"OpenGL\")"), "0");
   EXPECT_EQ(eval("getVideoDriverInfo()"), "recording");
}

TEST_F(VideoLayer, BackFromFullScreenTheWindowTakesItsWindowedSize)
{
   install("OpenGL");
   Video::setDevice("OpenGL", 640, 480, 32, false);
   Con::setVariable("$pref::Video::windowedRes", "640 480 32");
   gCalls.clear();
   ASSERT_TRUE(Video::toggleFullScreen());
   ASSERT_TRUE(Video::toggleFullScreen());
   // Full screen starts from the window's mode (the device picks its nearest full-screen mode);
   // back in a window, the window's own size, not the mode full screen used.
   Video::setCurrentMode(Resolution(1280, 1024, 32), true);
   ASSERT_TRUE(Video::toggleFullScreen());
   // Without a windowed size kept, the current mode stays.
   Con::setVariable("$pref::Video::windowedRes", "");
   Video::setCurrentMode(Resolution(1280, 1024, 32), true);
   ASSERT_TRUE(Video::toggleFullScreen());
   // The third line shows 640 x 480 from the preference although 1280 x 1024 was current. The
   // fourth, with the preference empty, keeps 1280 x 1024.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"OpenGL setScreenMode 640 480 32 fs", "OpenGL setScreenMode 640 480 32 w",
                                               "OpenGL setScreenMode 640 480 32 w",
                                               "OpenGL setScreenMode 1280 1024 32 w"}));
}

TEST_F(VideoLayer, GammaHalfAppliesTheDesktopGammaOnce)
{
   Con::setVariable("$pref::Video::allowOpenGL", "1");
   RecordingDevice* device = install("OpenGL");
   Video::setDevice("OpenGL", 800, 600, 16, false);
   // Activation reads the desktop gamma and applies it with the offset (0 so far).
   ASSERT_EQ(device->gammaSet, std::vector<F32>{DesktopGamma});
   // 0.5 is the middle setting and means an offset of 0. That is already in force, so nothing is
   // sent to the device.
   eval("videoSetGammaCorrection(0.5)");
   EXPECT_EQ(device->gammaSet.size(), 1u);
   eval("videoSetGammaCorrection(0.25)");
   eval("videoSetGammaCorrection(7)");
   eval("videoSetGammaCorrection(0.5)");
   // The offset is 0.5 minus the setting: 0.25 gives +0.25, so 2.0 is set. 7 is limited to 1 and
   // gives -0.5, so 1.25 is set. These values are exact in binary, so comparing floats for
   // equality works.
   EXPECT_EQ(device->gammaSet, (std::vector<F32>{DesktopGamma, DesktopGamma + 0.25f, DesktopGamma - 0.5f, DesktopGamma}));
}

TEST_F(VideoLayer, DeactivationShutsTheDeviceDownOnlyWhenForcedOrFullScreen)
{
   install("OpenGL");
   Video::setDevice("OpenGL", 800, 600, 16, false);
   gCalls.clear();
   // Unforced and in a window, this only marks the layer as deactivated; the device keeps running
   // and the matching reactivate has nothing to bring back.
   Video::deactivate(false);
   EXPECT_TRUE(Video::isDeactivated());
   Video::reactivate(false);
   EXPECT_TRUE(gCalls.empty());
   Video::deactivate(true);
   Video::reactivate(true);
   EXPECT_FALSE(Video::isDeactivated());
   // Reactivation uses the mode that was current before the shutdown, so the layer must keep it
   // while the device is down.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"OpenGL shutdown", "OpenGL activate 800 600 16 w"}));
}
} // namespace

namespace
{
TEST_F(VideoLayer, TheApplicationsActivationShutsAFullScreenDeviceDownAndBringsItBack)
{
   install("OpenGL");
   Video::setDevice("OpenGL", 800, 600, 16, true);
   gCalls.clear();
   // A first parameter of 0 in WM_ACTIVATEAPP says the application is losing activation, and 1
   // below says it is gaining it.
   WindowTest::dispatch(WM_ACTIVATEAPP, 0, 0);
   EXPECT_TRUE(Video::isDeactivated());
   EXPECT_EQ(gCalls, std::vector<std::string>{"OpenGL shutdown"});
   WindowTest::dispatch(WM_ACTIVATEAPP, 1, 0);
   EXPECT_TRUE(winState.reactivatePending);
   // The device comes back on the next platform step, not inside the window procedure.
   EXPECT_EQ(gCalls.size(), 1u);
   // Carries out the pending reactivation and clears the flag, with the full-screen mode as it was
   // before.
   Platform::process();
   EXPECT_FALSE(winState.reactivatePending);
   EXPECT_FALSE(Video::isDeactivated());
   EXPECT_EQ(gCalls, (std::vector<std::string>{"OpenGL shutdown", "OpenGL activate 800 600 16 fs"}));
}
} // namespace

namespace
{
TEST_F(VideoLayer, AModeTooLongForItsTextIsCutNotSpilled)
{
   install("OpenGL", {{1000000000, 1000000000, 32}, {640, 480, 16}});
   Video::setDevice("OpenGL", 640, 480, 16, false);
   // The first mode is cut after 14 characters, "1000000000 100", which also loses its closing
   // tab. The next mode therefore follows directly, and its "640" reads as part of the same
   // number.
   EXPECT_EQ(eval("getResolutionList(\"OpenGL\")"), "1000000000 100640 480 16");
}
} // namespace
