// Shared by the benchmarks that draw: a hidden window with a current GL context made through the
// engine's GL table, beside the paired rounds that give each engine benchmark's time over its
// anchor's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "support/pairedRounds.h"
#include "winapi/sdlGLContext.h"

namespace GLBench
{
// A hidden window of the size asked (64 x 64 unless said) whose GL context is current while it
// lives.
class HiddenWindow
{
public:
   // Prints why under the program's name and leaves isOpen false when it cannot.
   explicit HiddenWindow(const char* program, S32 width = 64, S32 height = 64)
   {
      if (SDL_Init(SDL_INIT_VIDEO) != 0)
      {
         std::fprintf(stderr, "%s: no display (%s)\n", program, SDL_GetError());
         return;
      }
      WinGL::requestPixelFormat();
      mWindow = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      mDC = WinGL::deviceContextForWindow(mWindow);
      if (!mWindow || !bindGLLibrary("opengl32", "glu32"))
      {
         std::fprintf(stderr, "%s: cannot open a GL window or bind the GL library\n", program);
         return;
      }
      PIXELFORMATDESCRIPTOR descriptor = {};
      wglSetPixelFormat(mDC, wglChoosePixelFormat(mDC, &descriptor), &descriptor);
      mContext = wglCreateContext(mDC);
      if (!mContext || !wglMakeCurrent(mDC, mContext))
      {
         std::fprintf(stderr, "%s: cannot make a GL context current\n", program);
         return;
      }
      isOpen = true;
   }

   ~HiddenWindow()
   {
      if (mContext)
      {
         wglMakeCurrent(nullptr, nullptr);
         wglDeleteContext(mContext);
      }
      unbindGLLibrary();
      if (mDC)
         WinGL::releaseDeviceContext(mDC);
      if (mWindow)
         SDL_DestroyWindow(mWindow);
      SDL_Quit();
   }

   HiddenWindow(const HiddenWindow&) = delete;
   HiddenWindow& operator=(const HiddenWindow&) = delete;

   bool isOpen = false;

private:
   SDL_Window* mWindow = nullptr;
   HDC mDC = nullptr;
   HGLRC mContext = nullptr;
};
} // namespace GLBench
