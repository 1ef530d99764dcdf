// The Direct3D display device over a virtual durnix (and tolvane) that records the calls made
// to it: the probe, the mode choice for windows and full screen, the rebuild on every switch,
// and the swap that rides out a lost Direct3D device.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

#include "console/console.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glRecordingModule.h"
#include "platformWin32/d3dDevice.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winDeviceSteps.h"
#include "platformWin32/winWindowCreation.h"
#include "support/consoleCapture.h"
#include "support/windowTestSupport.h"
#include "winapi/winDisplay.h"
#include "winapi/winGL.h"
#include "winapi/winMessageBox.h"

namespace
{
// What the virtual durnix answers: whether it can describe a format, and the answers of the
// swaps and device checks still to come (non-zero: the Direct3D device is lost); when a queue
// runs dry the device is usable.
bool gDescribes = true;
std::deque<BOOL> gSwapAnswers;
std::deque<BOOL> gCheckAnswers;
// Only has to be non-null, so that creating a context counts as a success; nothing in these tests
// reads through it.
HGLRC const VirtualContext = reinterpret_cast<HGLRC>(0x1);

// Takes one answer from the front for each call. With TRUE, TRUE, FALSE queued, two calls report a
// lost device and the third a usable one, as does each call after that. Here FALSE is the good
// answer.
BOOL nextAnswer(std::deque<BOOL>& answers)
{
   if (answers.empty())
      return FALSE;
   const BOOL answer = answers.front();
   answers.pop_front();
   return answer;
}

// The call is recorded before the answer is chosen, so a failed probe can be counted too. Zero
// means failure. The descriptor may be null, and is filled only when there is one.
int32_t describe(HDC, int32_t, UINT, PIXELFORMATDESCRIPTOR* format)
{
   GLRecording::calls().push_back("wglDescribePixelFormat");
   if (!gDescribes)
      return 0;
   if (format)
   {
      *format = {};
      // These depths come back in the console line that an activation test looks for, so both have
      // to change together.
      format->cColorBits = 32;
      format->cDepthBits = 24;
      format->cStencilBits = 8;
   }
   return 1;
}

HGLRC createContext(HDC)
{
   GLRecording::calls().push_back("wd3dCreateContext");
   return VirtualContext;
}

BOOL swapBuffers(HDC)
{
   GLRecording::calls().push_back("wglSwapBuffers");
   return nextAnswer(gSwapAnswers);
}

// Serves as the device check: the display device asks through wd3dCopyContext whether a lost
// device has come back, and the queued answer decides.
BOOL checkDevice(HGLRC, HGLRC, UINT)
{
   GLRecording::calls().push_back("wd3dCopyContext");
   return nextAnswer(gCheckAnswers);
}

// The card the virtual durnix names; null names none.
const char* gVendor = nullptr;
const char* gRenderer = nullptr;

// The number of the requested name is recorded after a space, in the form countCalls accepts.
// Names other than vendor and renderer get null.
const GLubyte* getString(GLenum name)
{
   GLRecording::calls().push_back("glGetString " + std::to_string(name));
   const char* text = name == GL_VENDOR ? gVendor : name == GL_RENDERER ? gRenderer : nullptr;
   return reinterpret_cast<const GLubyte*>(text);
}

// Answers message boxes at once, so that a test reaching one does not wait for a user.
int32_t answerBox(const char*, const char*, UINT)
{
   return IDOK;
}

// The desktop and the display's modes: the desktop first.
const DEVMODE DisplayModes[] = {
   {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 1024, 768},
   {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 640, 480},
   {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 800, 600},
   {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 1024, 768},
};

// The recorded calls of that name, whatever their arguments.
size_t countCalls(const char* name)
{
   // A line counts when it equals the name, or starts with it followed by a space. "glGetString
   // 7936" thus counts as glGetString, but a longer function name with the same beginning does
   // not.
   const std::string call = name;
   return size_t(std::count_if(GLRecording::calls().begin(), GLRecording::calls().end(), [&](const std::string& line) {
      return line.compare(0, call.size(), call) == 0 && (line.size() == call.size() || line[call.size()] == ' ');
   }));
}

class D3DDeviceTest : public testing::Test
{
protected:
   void SetUp() override
   {
      WindowTest::resetWindowState();
      Platform::init();
      SetMessageBoxAnswerHook(answerBox);
      // Has to come before the desktop query below, which is meant to see these modes.
      WinDisplay::setFakeModes(DisplayModes, 4);
      DesktopRecord desktop;
      Platform::queryDesktop(desktop);
      gDescribes = true;
      gSwapAnswers.clear();
      gCheckAnswers.clear();
      GLRecording::registerModule("tolvane", "wgl");
      // The five functions listed here get answers of their own. Other calls, such as
      // wd3dDeleteContext, are recorded by the module itself and can still be counted.
      GLRecording::registerModule("durnix", "wd3d", {},
                                  {{"wglDescribePixelFormat", reinterpret_cast<PROC>(&describe)},
                                   {"wd3dCreateContext", reinterpret_cast<PROC>(&createContext)},
                                   {"wglSwapBuffers", reinterpret_cast<PROC>(&swapBuffers)},
                                   {"wd3dCopyContext", reinterpret_cast<PROC>(&checkDevice)},
                                   {"glGetString", reinterpret_cast<PROC>(&getString)}});
      gVendor = gRenderer = nullptr;
      // Keeps activations from applying card defaults; the test about those defaults turns
      // profiling back on.
      Con::setVariable("$DisableSystemProfiling", "1");
      // Comes last, so that calls made during the setup do not enter a test's counts.
      GLRecording::clear();
   }
   // The display and the GL binding go first, while the virtual modules they call into are still
   // registered.
   void TearDown() override
   {
      Video::destroy();
      unbindGLLibrary();
      WinLibrary::unregisterVirtualModule("durnix");
      WinLibrary::unregisterVirtualModule("tolvane");
      Platform::shutdown();
      WinDisplay::clearFakeModes();
      WinDisplay::setVersion(nullptr);
      SetMessageBoxAnswerHook(nullptr);
   }
};

TEST_F(D3DDeviceTest, ProbeFindsTheDeviceWhenDurnixDescribesAFormat)
{
   DisplayDevice* device = D3DDevice::create();
   ASSERT_NE(device, nullptr);
   EXPECT_STREQ(device->mDeviceName, "D3D");
   EXPECT_FALSE(device->mFullScreenOnly);
   EXPECT_EQ(countCalls("wglDescribePixelFormat"), 1u);
   // The probe leaves the GL table unbound.
   EXPECT_NE(reinterpret_cast<PROC>(GLTable::gCall.wglSwapBuffers), reinterpret_cast<PROC>(&swapBuffers));
   delete device;
}

TEST_F(D3DDeviceTest, AFormatThatCannotBeDescribedMeansNotDetected)
{
   gDescribes = false;
   EXPECT_EQ(D3DDevice::create(), nullptr);
   EXPECT_EQ(countCalls("wglDescribePixelFormat"), 1u);
}

TEST_F(D3DDeviceTest, WindowsNT4HasNoDirect3DDevice)
{
   OSVERSIONINFO version = {};
   version.dwMajorVersion = 4;
   version.dwPlatformId = VER_PLATFORM_WIN32_NT;
   WinDisplay::setVersion(&version);
   EXPECT_EQ(D3DDevice::create(), nullptr);
   // The version is checked before the library is asked anything, so no format is described.
   EXPECT_EQ(countCalls("wglDescribePixelFormat"), 0u);
}

TEST_F(D3DDeviceTest, AWindowOfTheDesktopSizeTakesTheLastSmallerMode)
{
   D3DDevice device;
   startConsoleCapture();
   // A window as large as the desktop is already too large. Of the modes 640x480, 800x600 and
   // 1024x768 the last one smaller than the desktop is 800x600, and the activation succeeds with
   // it.
   ASSERT_TRUE(device.activate(1024, 768, 32, false));
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("D3DDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!"),
             std::string::npos)
      << log;
   EXPECT_TRUE(Video::getResolution() == Resolution(800, 600, 32));
   EXPECT_FALSE(Video::isFullScreen());
   EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"), "800 600 32");
   EXPECT_STREQ(Con::getVariable("$pref::Video::displayDevice"), "D3D");
   EXPECT_NE(log.find("Setting screen mode to 800x600x32 (w)..."), std::string::npos) << log;
   EXPECT_NE(log.find("  32 color bits, 24 depth bits, 8 stencil bits"), std::string::npos) << log;
   EXPECT_EQ(countCalls("wd3dCreateContext"), 1u);
   device.shutdown();
}

TEST_F(D3DDeviceTest, EverySwitchRebuildsTheContextAndTooSmallIsRefused)
{
   D3DDevice device;
   ASSERT_TRUE(device.activate(640, 480, 32, false));
   // Drops the calls of the activation, so that the counts below belong to the switch alone: one
   // context deleted and one created.
   GLRecording::clear();
   startConsoleCapture();
   ASSERT_TRUE(device.setScreenMode(800, 600, 32, false, false, false));
   std::string log = takeConsoleCapture();
   EXPECT_EQ(countCalls("wd3dCreateContext"), 1u);
   EXPECT_EQ(countCalls("wd3dDeleteContext"), 1u);
   EXPECT_NE(log.find("Destroying the window..."), std::string::npos) << log;
   EXPECT_TRUE(Video::getResolution() == Resolution(800, 600, 32));

   startConsoleCapture();
   // One short side is enough for a refusal: the width of 300 is below 320 although the height of
   // 600 is not.
   EXPECT_FALSE(device.setScreenMode(300, 600, 32, false, false, false));
   log = takeConsoleCapture();
   EXPECT_NE(log.find("D3DDevice::setScreenMode -- can't go smaller than 320x320!"), std::string::npos) << log;
   EXPECT_FALSE(device.setVerticalSync(true));
   EXPECT_TRUE(device.setGammaCorrection(1.4f));
   device.shutdown();
}

TEST_F(D3DDeviceTest, AFullScreenRequestBeyondTheWorkAreaTakesTheFirstMode)
{
   // The display also offers a mode of the work area's size, which heads the device's list.
   const DEVMODE modes[] = {DisplayModes[0], DisplayModes[1],
                            {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, DWORD(winState.workAreaRight),
                             DWORD(winState.workAreaBottom)}};
   // Set before the device is constructed, because its list of resolutions is already filled when
   // the constructor returns.
   WinDisplay::setFakeModes(modes, 3);
   D3DDevice device;
   ASSERT_FALSE(device.mResolutionList.empty());
   const Resolution first = device.mResolutionList[0];
   ASSERT_TRUE(first == Resolution(U32(winState.workAreaRight), U32(winState.workAreaBottom), 32));
   // Larger than the work area in both directions, so the request itself is dropped and the first
   // entry of the list is used.
   ASSERT_TRUE(device.activate(4000, 3000, 32, true));
   EXPECT_TRUE(Video::getResolution() == first);
   EXPECT_TRUE(Video::isFullScreen());
   device.shutdown();
}

TEST_F(D3DDeviceTest, AWindowThatCannotGetA16BitDesktopMarksTheGameForFullScreen)
{
   D3DDevice device;
   gWinDevice.desktopIs16Bit = true;
   // Makes the change of the desktop to 16 bits fail. The device then gives up before it creates a
   // context and sets the full-screen preference, which was turned off here so that the change can
   // be seen.
   WinDisplay::setChangeAnswer(DISP_CHANGE_BADMODE);
   Con::setVariable("$pref::Video::fullScreen", "0");
   startConsoleCapture();
   EXPECT_FALSE(device.activate(640, 480, 32, false));
   const std::string log = takeConsoleCapture();
   // Put back right after the attempt, before the results are checked, so that the forced failure
   // cannot reach later tests.
   WinDisplay::setChangeAnswer(DISP_CHANGE_SUCCESSFUL);
   gWinDevice.desktopIs16Bit = false;
   EXPECT_NE(log.find("Changing the display settings to 1024x768x16..."), std::string::npos) << log;
   EXPECT_NE(log.find("D3DDevice::setScreenMode - ChangeDisplaySettings failed."), std::string::npos) << log;
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::fullScreen", false));
   EXPECT_EQ(countCalls("wd3dCreateContext"), 0u);
   device.shutdown();
}

TEST_F(D3DDeviceTest, ALostDevicePresentsNothingUntilItIsResetThenRebuilds)
{
   // The rebuild calls these script functions, and the counters show that the menu bars are
   // detached and attached once each.
   Con::evaluate("$detached = 0; $attached = 0;"
                 "function detachMenuBars() { $detached++; }"
                 "function attachMenuBars() { $attached++; }");
   ASSERT_TRUE(Video::installDevice(new D3DDevice));
   ASSERT_TRUE(Video::setDevice("D3D", 640, 480, 32, false));
   GLRecording::clear();
   // The swap reports the device lost, the next two checks still find it lost, the third
   // finds it reset.
   gSwapAnswers = {TRUE};
   // The first frame swaps and learns of the loss. Frames two and three only check, and both find
   // the device still lost. The fourth call takes FALSE, rebuilds the display and returns without
   // presenting, which leaves three checks, one swap and one new context.
   gCheckAnswers = {TRUE, TRUE, FALSE};
   for (int frame = 0; frame < 3; frame++)
   {
      Video::swapBuffers();
      EXPECT_TRUE(D3DDevice::isDeviceLost()) << "frame " << frame;
      EXPECT_EQ(countCalls("wglSwapBuffers"), 1u) << "frame " << frame;
      EXPECT_EQ(countCalls("wd3dCreateContext"), 0u) << "frame " << frame;
   }
   Video::swapBuffers();
   EXPECT_FALSE(D3DDevice::isDeviceLost());
   EXPECT_EQ(countCalls("wd3dCopyContext"), 3u);
   EXPECT_EQ(countCalls("wglSwapBuffers"), 1u);
   EXPECT_EQ(countCalls("wd3dCreateContext"), 1u);
   EXPECT_EQ(Con::getIntVariable("$detached"), 1);
   EXPECT_EQ(Con::getIntVariable("$attached"), 1);
   EXPECT_TRUE(Video::getResolution() == Resolution(640, 480, 32));

   // The rebuilt display presents again.
   Video::swapBuffers();
   EXPECT_EQ(countCalls("wglSwapBuffers"), 2u);
   // The count of checks stays at three, since the device is only checked while it is marked as
   // lost.
   EXPECT_EQ(countCalls("wd3dCopyContext"), 3u);
}
// Profiling on: an activation on a card other than the profiled one applies the device's card
// defaults and records the card the driver reports as profiled; an activation on the profiled
// card leaves the preferences as they are.
TEST_F(D3DDeviceTest, TheCardDefaultsApplyOnceForTheCardTheDriverReports)
{
   Con::setVariable("$DisableSystemProfiling", "0");
   Con::setVariable("$pref::Video::profiledVendor", "An earlier vendor");
   Con::setVariable("$pref::Video::profiledRenderer", "An earlier renderer");
   gVendor = "Virtual vendor";
   gRenderer = "Virtual renderer";
   struct Activation
   {
      const char* renderer;
      bool appliesDefaults;
   };
   // The first activation differs from the earlier card stored above, so the defaults apply. The
   // second finds the same card recorded and leaves the preferences alone. The third differs in
   // the renderer only, and that is enough to apply them again.
   const Activation activations[] = {{"Virtual renderer", true}, {"Virtual renderer", false}, {"Other renderer", true}};
   D3DDevice device;
   for (const Activation& activation : activations)
   {
      gRenderer = activation.renderer;
      // Both preferences are turned off before each activation, so finding them on afterwards
      // shows that the defaults were applied this time and not in an earlier round.
      Con::setBoolVariable("$pref::Video::safeModeOn", false);
      Con::setBoolVariable("$pref::OpenGL::noEnvColor", false);
      ASSERT_TRUE(device.activate(640, 480, 32, false)) << activation.renderer;
      EXPECT_EQ(Con::getBoolVariable("$pref::Video::safeModeOn", false), activation.appliesDefaults) << activation.renderer;
      EXPECT_EQ(Con::getBoolVariable("$pref::OpenGL::noEnvColor", false), activation.appliesDefaults)
         << activation.renderer;
      EXPECT_STREQ(Con::getVariable("$pref::Video::profiledVendor"), "Virtual vendor");
      EXPECT_STREQ(Con::getVariable("$pref::Video::profiledRenderer"), activation.renderer);
      // Off after each of the three activations, whether or not the card defaults were applied.
      EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::allowTexGen", true));
      device.shutdown();
   }
}
} // namespace
