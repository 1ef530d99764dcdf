// A hidden 320 x 240 window with a current GL context through the engine's GL table, the
// texture manager created and the 2D state reset, for the texture and drawing tests; pixels are
// read back from the back buffer, and a frame can be saved as a PNG for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include "core/fileStream.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/textureManager.h"
#include "platform/platformMain.h"
#include "platformWin32/glBinding.h"
#include "platformWin32/glEntryPoints.h"
#include "platformWin32/glExtensions.h"
#include "platformWin32/platformWin32.h"
#include "support/engineStart.h"
#include "winapi/sdlGLContext.h"

class GLWindowTest : public testing::Test
{
protected:
   static constexpr S32 Width = 320;
   static constexpr S32 Height = 240;

   void SetUp() override
   {
      EngineStart::startConsole();
      ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
      WinGL::requestPixelFormat();
      mWindow = SDL_CreateWindow("dgl", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      ASSERT_NE(mWindow, nullptr) << SDL_GetError();
      mDC = WinGL::deviceContextForWindow(mWindow);
      ASSERT_TRUE(bindGLLibrary("opengl32", "glu32"));
      PIXELFORMATDESCRIPTOR descriptor = {};
      descriptor.nSize = sizeof(descriptor);
      ASSERT_EQ(wglSetPixelFormat(mDC, wglChoosePixelFormat(mDC, &descriptor), &descriptor), TRUE);
      mContext = wglCreateContext(mDC);
      ASSERT_NE(mContext, nullptr);
      ASSERT_EQ(wglMakeCurrent(mDC, mContext), TRUE);
      initGLExtensions();
      Platform::setWindowSize(Width, Height);
      winState.windowActive = true;
      TextureManager::create();
      dgl::clearBitmapModulation();
      dgl::setClipRect(RectI(0, 0, Width, Height));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   void TearDown() override
   {
      TextureManager::preDestroy();
      TextureManager::destroy();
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

   // The colour at a window pixel (y down) of the back buffer, as 0xRRGGBB.
   static U32 pixel(S32 x, S32 y)
   {
      U8 rgba[4] = {};
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(x, Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return (U32(rgba[0]) << 16) | (U32(rgba[1]) << 8) | rgba[2];
   }

   // The frame as a PNG beside the test's working folder, for a person to look at.
   static void saveFrame(const char* name)
   {
      GBitmap frame(Width, Height, false, RGB);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      for (S32 y = 0; y < Height; y++)
         glReadPixels(0, Height - 1 - y, Width, 1, GL_RGB, GL_UNSIGNED_BYTE, frame.getAddress(0, y));
      FileStream file;
      if (file.open(name, FileStream::Write))
         frame.writePNG(file);
   }

   SDL_Window* mWindow = nullptr;
   HDC mDC = nullptr;
   HGLRC mContext = nullptr;
};
