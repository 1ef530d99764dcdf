// A hidden window with a current GL context over the bound GL entry-point table, for screen
// tests that draw with the engine and read the pixels back.
#pragma once

#include <gtest/gtest.h>

#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"
#include "winapi/sdlGLContext.h"

class GLWindow
{
public:
   // Opens the window and makes its context current; the platform window size follows it and
   // the window counts as active. Fails the running test when any step fails.
   void open(S32 width, S32 height)
   {
      mWidth = width;
      mHeight = height;
      ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
      WinGL::requestPixelFormat();
      mWindow = SDL_CreateWindow("dgl", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
      Platform::setWindowSize(width, height);
      Platform::setWindowActive(true);
   }

   void close()
   {
      if (mContext)
      {
         wglMakeCurrent(nullptr, nullptr);
         wglDeleteContext(mContext);
         mContext = nullptr;
      }
      unbindGLLibrary();
      WinGL::releaseDeviceContext(mDC);
      if (mWindow)
         SDL_DestroyWindow(mWindow);
      mWindow = nullptr;
      SDL_Quit();
   }

   // The colour at a window pixel (y down) of the back buffer, as 0xRRGGBB.
   U32 pixel(S32 x, S32 y) const
   {
      U8 rgba[4] = {};
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(x, mHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return (U32(rgba[0]) << 16) | (U32(rgba[1]) << 8) | rgba[2];
   }

   // The whole frame, top row first, as an RGB bitmap.
   GBitmap* readFrame() const
   {
      GBitmap* frame = new GBitmap(mWidth, mHeight, false, RGB);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      for (S32 y = 0; y < mHeight; y++)
         glReadPixels(0, mHeight - 1 - y, mWidth, 1, GL_RGB, GL_UNSIGNED_BYTE, frame->getAddress(0, y));
      return frame;
   }

   // The frame as a PNG in the working folder, for a person to look at.
   void saveFrame(const char* name) const
   {
      GBitmap* frame = readFrame();
      FileStream file;
      if (file.open(name, FileStream::Write))
         frame->writePNG(file);
      delete frame;
   }

private:
   S32 mWidth = 0;
   S32 mHeight = 0;
   SDL_Window* mWindow = nullptr;
   HDC mDC = nullptr;
   HGLRC mContext = nullptr;
};
