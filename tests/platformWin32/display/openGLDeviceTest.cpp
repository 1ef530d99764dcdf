// The OpenGL display device on a virtual X server with Mesa: the video start-up opens the main
// window through it, frames drawn with the GL table reach the window and the screen shot, and
// its mode switches keep to the display's modes (fake tables where a case needs other modes).
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "gl/glEntryPoints.h"
#include "gui/core/guiCanvas.h"
#include "platformWin32/displayDevice.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "support/consoleCapture.h"
#include "support/simStart.h"
#include "support/tempFolder.h"
#include "support/windowTestSupport.h"
#include "winapi/winDisplay.h"
#include "winapi/winGL.h"
#include "winapi/winMessageBox.h"
#include "winapi/winWindow.h"

namespace
{
struct Box
{
   std::string title;
   std::string message;
};
std::vector<Box> gBoxes;

int32_t answerBox(const char* message, const char* title, UINT)
{
   gBoxes.push_back({title, message});
   return IDOK;
}

class OpenGLDeviceTest : public testing::Test
{
protected:
   void SetUp() override
   {
      WindowTest::resetWindowState();
      Platform::init();
      gBoxes.clear();
      SetMessageBoxAnswerHook(answerBox);
      Con::setVariable("$pref::Video::displayDevice", "OpenGL");
      Con::setVariable("$pref::Video::allowOpenGL", "1");
      Con::setVariable("$pref::Video::fullScreen", "0");
      Con::setVariable("$pref::Video::windowedRes", "640 480 32");
      Con::setVariable("$DisableSystemProfiling", "1");
   }
   void TearDown() override
   {
      Platform::shutdown();
      WinDisplay::clearFakeModes();
      WinDisplay::setChangeAnswer(DISP_CHANGE_SUCCESSFUL);
      SetMessageBoxAnswerHook(nullptr);
   }

   static std::string eval(const std::string& statement)
   {
      return Con::evaluate(("return " + statement + ";").c_str());
   }

   static void startVideo()
   {
      startConsoleCapture();
      Con::evaluate("createCanvas(\"GL Device Test\");");
      log = takeConsoleCapture();
   }

   static std::string log;
};

std::string OpenGLDeviceTest::log;

// The colour of a pixel of a PNG file as 0xRRGGBB, and its size.
bool readPngPixel(const std::string& path, U32 x, U32 y, U32& colour, U32& width, U32& height)
{
   png_image image = {};
   image.version = PNG_IMAGE_VERSION;
   if (!png_image_begin_read_from_file(&image, path.c_str()))
      return false;
   image.format = PNG_FORMAT_RGB;
   std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
   if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
      return false;
   width = image.width;
   height = image.height;
   const png_byte* p = &pixels[(size_t(y) * image.width + x) * 3];
   colour = (U32(p[0]) << 16) | (U32(p[1]) << 8) | p[2];
   return true;
}

// A screen shot of the 640 x 480 window into the folder: the pixel's colour as 0xRRGGBB.
U32 shotPixel(const TempFolder& folder, U32 x, U32 y)
{
   const std::string shot = folder / "shot.png";
   Con::evaluate(("screenShot(\"" + shot + "\", \"PNG\");").c_str());
   U32 colour = 0, width = 0, height = 0;
   EXPECT_TRUE(readPngPixel(shot, x, y, colour, width, height));
   EXPECT_EQ(width, 640u);
   EXPECT_EQ(height, 480u);
   return colour;
}

TEST_F(OpenGLDeviceTest, TheWindowOpensThroughTheDeviceAndShowsWhatIsDrawn)
{
   startVideo();
   EXPECT_NE(log.find("   Accelerated OpenGL display device detected."), std::string::npos) << log;
   EXPECT_NE(log.find("Activating the OpenGL display device..."), std::string::npos) << log;
   EXPECT_NE(log.find("  Renderer: llvmpipe"), std::string::npos) << log;
   ASSERT_TRUE(IsWindow(winState.appWindow));
   EXPECT_STREQ(Con::getVariable("$HAVE_OGL"), "1");
   EXPECT_EQ(eval("getDisplayDeviceList()"), "OpenGL");
   EXPECT_EQ(eval("getRes()"), "640 480 32");
   EXPECT_NE(eval("getVideoDriverInfo()").find("llvmpipe"), std::string::npos);
   RECT client;
   ASSERT_TRUE(GetClientRect(winState.appWindow, &client));
   EXPECT_EQ(client.right, 640);
   EXPECT_EQ(client.bottom, 480);

   glViewport(0, 0, 640, 480);
   glClearColor(0, 1, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   Video::swapBuffers();
   U8 rgba[4] = {};
   // The window's format swaps by copying: the back buffer holds the frame on screen.
   glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
   EXPECT_EQ(rgba[0], 0);
   EXPECT_EQ(rgba[1], 255);
   EXPECT_EQ(rgba[2], 0);

   // A red strip along the top of the next frame shows the shot's rows come top first.
   constexpr GLenum ScissorTest = 0x0C11;
   glClear(GL_COLOR_BUFFER_BIT);
   glEnable(ScissorTest);
   glScissor(0, 470, 640, 10);
   glClearColor(1, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   glDisable(ScissorTest);
   Video::swapBuffers();
   TempFolder folder;
   EXPECT_EQ(shotPixel(folder, 10, 240), 0x00FF00u);
   EXPECT_EQ(shotPixel(folder, 10, 5), 0xFF0000u);
}

TEST_F(OpenGLDeviceTest, WindowedModesKeepToTheDesktop)
{
   startVideo();
   ASSERT_TRUE(IsWindow(winState.appWindow));
   struct ModeCase
   {
      const char* statement;
      const char* result;
      const char* message; // printed, or null
      const char* resolution;
   };
   const ModeCase cases[] = {
      {"setScreenMode(300, 600, 32, false)", "0", "can't go smaller than 320x320!", "640 480 32"},
      {"setScreenMode(320, 320, 32, false)", "1", "Setting screen mode to 320x320x32 (w)...", "320 320 32"},
      {"setScreenMode(2000, 1500, 32, false)", "1",
       "can't switch to resolution larger than desktop in windowed mode!", nullptr},
      {"setScreenMode(800, 600, 16, false)", "1", "Setting screen mode to 800x600x32 (w)...", "800 600 32"},
   };
   for (const ModeCase& c : cases)
   {
      startConsoleCapture();
      EXPECT_EQ(eval(c.statement), c.result) << c.statement;
      const std::string printed = takeConsoleCapture();
      EXPECT_NE(printed.find(c.message), std::string::npos) << c.statement << "\n" << printed;
      if (c.resolution)
      {
         EXPECT_EQ(eval("getRes()"), c.resolution) << c.statement;
      }
   }
   // The same mode again without force does nothing.
   startConsoleCapture();
   EXPECT_EQ(eval("setScreenMode(800, 600, 32, false)"), "1");
   EXPECT_EQ(takeConsoleCapture(), "");
}

TEST_F(OpenGLDeviceTest, ARefusedSmallModeKeepsTheDeviceAndItsWindow)
{
   // Refused by a mode switch and by a device switch alike; either way the window and its
   // context stay as they were, and a frame drawn afterwards reaches the screen shot.
   startVideo();
   ASSERT_TRUE(IsWindow(winState.appWindow));
   TempFolder folder;
   for (const char* statement :
        {"setScreenMode(640, 300, 32, false)", "setDisplayDevice(\"OpenGL\", 640, 300, 32, false)"})
   {
      SCOPED_TRACE(statement);
      startConsoleCapture();
      EXPECT_EQ(eval(statement), "0");
      const std::string printed = takeConsoleCapture();
      EXPECT_NE(printed.find("OpenGLDevice::setScreenMode -- can't go smaller than 320x320!"), std::string::npos)
         << printed;
      EXPECT_TRUE(IsWindow(winState.appWindow));
      EXPECT_EQ(eval("getRes()"), "640 480 32");
      EXPECT_EQ(eval("getDisplayDeviceList()"), "OpenGL");

      glViewport(0, 0, 640, 480);
      glClearColor(0, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      Video::swapBuffers();
      EXPECT_EQ(shotPixel(folder, 320, 240), 0x0000FFu);
   }
}

const DEVMODE FakeModes[] = {
   {0, 32, 1280, 1024},
   {0, 16, 800, 600},
   {0, 32, 1024, 768},
};

TEST_F(OpenGLDeviceTest, FullScreenTakesTheNearestListedMode)
{
   WinDisplay::setFakeModes(FakeModes, 3);
   startVideo();
   ASSERT_TRUE(IsWindow(winState.appWindow));
   // 800 x 600 x 16 is 1 away, 1024 x 768 x 32 is 392 away.
   EXPECT_EQ(eval("setScreenMode(800, 600, 32, true)"), "1");
   EXPECT_EQ(eval("getRes()"), "800 600 16");
   EXPECT_EQ(eval("isFullScreen()"), "1");
   EXPECT_STREQ(Con::getVariable("$pref::Video::fullScreen"), "1");
   EXPECT_STREQ(Con::getVariable("$pref::Video::resolution"), "800 600 16");
   DEVMODE current;
   ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &current));
   EXPECT_EQ(current.dmPelsWidth, 800u);
   EXPECT_EQ(current.dmBitsPerPel, 16u);
   // Back to a window: the desktop's mode again.
   EXPECT_EQ(eval("toggleFullScreen()"), "1");
   EXPECT_EQ(eval("isFullScreen()"), "0");
   ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &current));
   EXPECT_EQ(current.dmPelsWidth, 1280u);
   EXPECT_TRUE(gBoxes.empty());
}

struct FailureCase
{
   LONG answer;
   const char* message;
   U32 changes; // calls of ChangeDisplaySettings, the restore included
};

TEST_F(OpenGLDeviceTest, AFailedDisplayChangeIsReportedAndFallsBackToAWindow)
{
   WinDisplay::setFakeModes(FakeModes, 3);
   startVideo();
   ASSERT_TRUE(IsWindow(winState.appWindow));
   const FailureCase cases[] = {
      {DISP_CHANGE_BADMODE, "The specified mode is not supported by this device.", 2},
      {DISP_CHANGE_RESTART, "You must restart your machine to get the specified mode.", 2},
      // "Failed" is tried six times in all, half a second apart, then given up.
      {DISP_CHANGE_FAILED, "Hardware failed to switch to the specified mode.", 7},
   };
   for (const FailureCase& c : cases)
   {
      gBoxes.clear();
      WinDisplay::setChangeAnswer(c.answer);
      WinDisplay::resetChangeCount();
      Con::setVariable("$pref::Video::fullScreen", "1");
      startConsoleCapture();
      EXPECT_EQ(eval("setScreenMode(1024, 768, 32, true)"), "0");
      const std::string printed = takeConsoleCapture();
      EXPECT_NE(printed.find("OpenGLDevice::setScreenMode - ChangeDisplaySettings failed."), std::string::npos);
      ASSERT_EQ(gBoxes.size(), 1u);
      EXPECT_EQ(gBoxes[0].title, "Display Change Failed");
      EXPECT_EQ(gBoxes[0].message, c.message);
      EXPECT_EQ(WinDisplay::changeCount(), c.changes);
      EXPECT_STREQ(Con::getVariable("$pref::Video::fullScreen"), "0");
      EXPECT_EQ(eval("isFullScreen()"), "0");
   }
   // A mode that is not listed is refused by the display itself.
   WinDisplay::setChangeAnswer(DISP_CHANGE_SUCCESSFUL);
   gBoxes.clear();
   DEVMODE unlisted = {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 24, 1024, 768};
   EXPECT_EQ(ChangeDisplaySettings(&unlisted, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
}

TEST_F(OpenGLDeviceTest, GammaAndVerticalSync)
{
   startVideo();
   ASSERT_TRUE(IsWindow(winState.appWindow));
   // Mesa's software rasteriser offers no swap control through this layer.
   EXPECT_EQ(eval("setVerticalSync(true)"), "0");
   WinDisplay::setFakeModes(FakeModes, 3);
   ASSERT_TRUE(Video::setGammaCorrection(2.0f));
   F32 gamma = 0;
   ASSERT_TRUE(Video::getGammaCorrection(gamma));
   EXPECT_NEAR(gamma, 2.0f, 0.05f);
}
} // namespace

namespace
{
PIXELFORMATDESCRIPTOR fakeFormat(U8 colorBits, DWORD extraFlags)
{
   PIXELFORMATDESCRIPTOR format = {};
   format.nSize = sizeof(format);
   format.nVersion = 1;
   format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | extraFlags;
   format.cColorBits = colorBits;
   format.cDepthBits = 16;
   format.cStencilBits = 8;
   return format;
}

TEST_F(OpenGLDeviceTest, OnlySoftwareFormatsMeanNoDevice)
{
   const PIXELFORMATDESCRIPTOR software[] = {fakeFormat(32, PFD_GENERIC_FORMAT)};
   WinGL::setFakePixelFormats(software, 1);
   startVideo();
   WinGL::setFakePixelFormats(nullptr, 0);
   EXPECT_NE(log.find("   Accelerated OpenGL display device not detected."), std::string::npos) << log;
   EXPECT_EQ(eval("getDisplayDeviceList()"), "");
   EXPECT_FALSE(IsWindow(winState.appWindow));
   EXPECT_EQ(GuiCanvas::getCanvas(), nullptr) << "no device, no canvas";
   EXPECT_EQ(eval("setScreenMode(800, 600, 32, false)"), "0");
}

TEST_F(OpenGLDeviceTest, AHardwareFormatOfSixteenBitsMakesTheDeviceFullScreenOnly)
{
   const PIXELFORMATDESCRIPTOR sixteen[] = {fakeFormat(16, 0)};
   WinGL::setFakePixelFormats(sixteen, 1);
   WinDisplay::setFakeModes(FakeModes, 3);
   startVideo();
   WinGL::setFakePixelFormats(nullptr, 0);
   EXPECT_EQ(eval("isDeviceFullScreenOnly(\"OpenGL\")"), "1");
   // The nearest 16-bit mode of the list, in full screen.
   EXPECT_EQ(eval("getRes()"), "800 600 16");
   EXPECT_EQ(eval("isFullScreen()"), "1");
   startConsoleCapture();
   EXPECT_EQ(eval("setScreenMode(800, 600, 32, false)"), "1");
   const std::string printed = takeConsoleCapture();
   EXPECT_NE(printed.find("device or desktop color depth does not allow windowed mode!"), std::string::npos) << printed;
   EXPECT_EQ(eval("isFullScreen()"), "1");
}
} // namespace

namespace
{
TEST_F(OpenGLDeviceTest, FullScreenOnTheRealDisplayCoversIt)
{
   startVideo();
   ASSERT_TRUE(IsWindow(winState.appWindow));
   // The virtual screen offers one mode, its own: 1280 x 1024 with 4 bytes a pixel.
   EXPECT_EQ(eval("getDesktopResolution()"), "1280 1024 32");
   EXPECT_EQ(eval("setScreenMode(1024, 768, 32, true)"), "1");
   EXPECT_EQ(eval("getRes()"), "1280 1024 32");
   RECT frame;
   ASSERT_TRUE(GetWindowRect(winState.appWindow, &frame));
   EXPECT_EQ(frame.left, 0);
   EXPECT_EQ(frame.top, 0);
   EXPECT_EQ(frame.right, 1280);
   EXPECT_EQ(frame.bottom, 1024);
   glViewport(0, 0, 1280, 1024);
   glClearColor(0, 0, 1, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   Video::swapBuffers();
   U8 rgba[4] = {};
   glReadPixels(1279, 1023, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
   EXPECT_EQ(rgba[2], 255);
   EXPECT_EQ(eval("toggleFullScreen()"), "1");
   EXPECT_EQ(eval("isFullScreen()"), "0");
}
} // namespace

TEST_F(OpenGLDeviceTest, AScriptsCanvasShowsItsDialogInTheWindow)
{
   // The whole object model, with the groups profiles and controls join.
   SimStarted sim;
   startVideo();
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   ASSERT_NE(canvas, nullptr);
   EXPECT_EQ(eval("Canvas.getId()"), std::to_string(canvas->getId()));
   Con::evaluate("new GuiControlProfile(CanvasGreyProfile) { opaque = true; fillColor = \"64 64 64 255\"; };"
                 "new GuiControlProfile(CanvasRedProfile) { opaque = true; fillColor = \"255 0 0 255\"; };"
                 "new GuiControl(CanvasScreen) { profile = CanvasGreyProfile; };"
                 "new GuiControl(CanvasDialog) {"
                 "   new GuiControl() { profile = CanvasRedProfile; position = \"100 50\"; extent = \"40 30\"; };"
                 "};"
                 "Canvas.setContent(CanvasScreen); Canvas.pushDialog(CanvasDialog, 1); Canvas.cursorOff(); Canvas.repaint();");
   EXPECT_EQ(canvas->getBounds(), RectI(0, 0, 640, 480));

   // The window's format swaps by copying: the back buffer holds the frame on screen. GL rows
   // count from the bottom.
   auto pixelAt = [](S32 x, S32 y) {
      U8 rgba[4] = {};
      glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return (U32(rgba[0]) << 16) | (U32(rgba[1]) << 8) | rgba[2];
   };
   EXPECT_EQ(pixelAt(5, 5), 0x404040u) << "the content covers the window";
   EXPECT_EQ(pixelAt(100, 50), 0xFF0000u) << "the dialog's control, top left";
   EXPECT_EQ(pixelAt(139, 79), 0xFF0000u) << "the dialog's control, bottom right";
   EXPECT_EQ(pixelAt(140, 80), 0x404040u) << "past the control";

   // There is one canvas: a second is a fatal error.
   EXPECT_EXIT(Con::evaluate("createCanvas(\"Again\");"), testing::ExitedWithCode(1),
               "CreateCanvas: canvas has already been instantiated");
}
