// The table bound to the system's OpenGL and GLU libraries (Mesa) on a hidden SDL window of a
// virtual X server: contexts through the layer's WGL functions, the extension report, GLU, and
// the outline mode seen in the pixels drawn.
#include <gtest/gtest.h>

#include <string>

#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platformWin32/glDiagnostics.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "winapi/sdlGLContext.h"

namespace
{
constexpr S32 Size = 64;

class GLMesa : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
      WinGL::requestPixelFormat();
      mWindow = SDL_CreateWindow("gl", 0, 0, Size, Size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      ASSERT_NE(mWindow, nullptr) << SDL_GetError();
      mDC = WinGL::deviceContextForWindow(mWindow);
      startConsoleCapture();
      ASSERT_TRUE(bindGLLibrary("opengl32", "glu32"));
      mBindLog = takeConsoleCapture();
      PIXELFORMATDESCRIPTOR descriptor = {};
      descriptor.nSize = sizeof(descriptor);
      const S32 format = wglChoosePixelFormat(mDC, &descriptor);
      ASSERT_EQ(format, 1);
      ASSERT_EQ(wglSetPixelFormat(mDC, format, &descriptor), TRUE);
      mContext = wglCreateContext(mDC);
      ASSERT_NE(mContext, nullptr) << SDL_GetError();
      EXPECT_EQ(wglGetCurrentContext(), nullptr);
      ASSERT_EQ(wglMakeCurrent(mDC, mContext), TRUE);
   }

   void TearDown() override
   {
      setGLOutlineMode(false);
      if (mContext)
      {
         wglMakeCurrent(nullptr, nullptr);
         wglDeleteContext(mContext);
      }
      unbindGLLibrary();
      WinGL::releaseDeviceContext(mDC);
      if (mWindow)
         SDL_DestroyWindow(mWindow);
      SDL_Quit();
   }

   // The colour at a pixel of the back buffer, as 0xRRGGBB.
   U32 pixel(S32 x, S32 y)
   {
      U8 rgba[4] = {};
      glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return (U32(rgba[0]) << 16) | (U32(rgba[1]) << 8) | rgba[2];
   }

   // A red strip of two triangles over most of a blue window.
   void drawStrip()
   {
      static const GLfloat corners[] = {-0.9f, -0.9f, 0.9f, -0.9f, -0.9f, 0.9f, 0.9f, 0.9f};
      glViewport(0, 0, Size, Size);
      glClearColor(0, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glColor3f(1, 0, 0);
      glEnableClientState(GL_VERTEX_ARRAY);
      glVertexPointer(2, GL_FLOAT, 0, corners);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      glDisableClientState(GL_VERTEX_ARRAY);
      glFinish();
   }

   SDL_Window* mWindow = nullptr;
   HDC mDC = nullptr;
   HGLRC mContext = nullptr;
   std::string mBindLog;
};
} // namespace

TEST_F(GLMesa, SystemLibrariesBindCompletely)
{
   EXPECT_EQ(mBindLog, "");
   EXPECT_EQ(wglGetCurrentContext(), mContext);
   EXPECT_EQ(wglGetCurrentDC(), mDC);
   EXPECT_EQ(wglGetPixelFormat(mDC), 1);
   EXPECT_NE(glGetString(GL_VERSION), nullptr);
   EXPECT_EQ(wglSwapBuffers(mDC), TRUE);
}

TEST_F(GLMesa, ExtensionReportNamesMultitextureWithItsUnits)
{
   startConsoleCapture();
   EXPECT_TRUE(initGLExtensions());
   const std::string report = takeConsoleCapture();
   GLint units = 0;
   glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
   EXPECT_GE(units, 2);
   EXPECT_TRUE(gGLExtensionState.arbMultitexture);
   EXPECT_EQ(gGLExtensionState.maxTextureUnits, units);
   const std::string line = "  ARB_multitexture (Max Texture Units: " + std::to_string(units) + ")\n";
   EXPECT_NE(report.find("OpenGL Init: Enabled Extensions\n" + line), std::string::npos) << report;
   EXPECT_EQ(report.find("Missing"), std::string::npos) << report;

   // The context's lookup answers for any name, so only advertised extensions are bound: one
   // Mesa does not advertise stays on its stub.
   EXPECT_NE(wglGetProcAddress("glNoSuchFunctionEXT"), nullptr);
   ASSERT_FALSE(gGLExtensionState.extPalettedTexture);
   startConsoleCapture();
   glColorTableEXT(0, 0, 0, 0, 0, nullptr);
   EXPECT_EQ(takeConsoleCapture(), "Could not load this GL function: glColorTableEXT\n");
   glActiveTextureARB(0x84C1);
   glActiveTextureARB(0x84C0);
   EXPECT_EQ(glGetError(), 0u);
}

TEST_F(GLMesa, GLUFunctionsReachTheSystemLibrary)
{
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   gluOrtho2D(0, 64, 0, 32);
   GLfloat matrix[16] = {};
   glGetFloatv(GL_PROJECTION_MATRIX, matrix);
   EXPECT_FLOAT_EQ(matrix[0], 2.0f / 64);
   EXPECT_FLOAT_EQ(matrix[5], 2.0f / 32);
   glLoadIdentity();
}

TEST_F(GLMesa, OutlineModeDrawsOnlyTheEdges)
{
   // Away from the strip's edges and from its diagonal from (0.9, -0.9) to (-0.9, 0.9).
   const S32 x = 47, y = 32;
   drawStrip();
   EXPECT_EQ(pixel(x, y), 0xFF0000u);
   EXPECT_EQ(pixel(1, 1), 0x0000FFu);

   setGLOutlineMode(true);
   drawStrip();
   EXPECT_EQ(pixel(x, y), 0x0000FFu);
   // The diagonal edge crosses the middle.
   U32 onDiagonal = 0;
   for (S32 d = -1; d <= 1; d++)
      onDiagonal |= pixel(Size / 2 + d, Size / 2 - 1 - d) == 0xFF0000u;
   EXPECT_TRUE(onDiagonal);

   setGLOutlineMode(false);
   drawStrip();
   EXPECT_EQ(pixel(x, y), 0xFF0000u);
}
