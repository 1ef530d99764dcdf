// A hidden 320 x 240 window with a current GL context through the engine's GL table, the
// texture manager created and the 2D state reset, for the texture and drawing tests; pixels are
// read back from the back buffer, and a frame can be saved as a PNG for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include "dgl/dgl.h"
#include "dgl/textureManager.h"
#include "support/engineStart.h"
#include "support/glWindow.h"

class GLWindowTest : public testing::Test
{
protected:
   static constexpr S32 Width = 320;
   static constexpr S32 Height = 240;

   void SetUp() override
   {
      EngineStart::startConsole();
      mWindow.open(Width, Height);
      if (HasFatalFailure())
         return;
      TextureManager::create();
      dgl::clearBitmapModulation();
      dgl::setClipRect(RectI(0, 0, Width, Height));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   void TearDown() override
   {
      if (TextureManager::isCreated())
      {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      mWindow.close();
   }

   // The colour at a window pixel (y down) of the back buffer, as 0xRRGGBB.
   U32 pixel(S32 x, S32 y) const { return mWindow.pixel(x, y); }

   // The frame as a PNG beside the test's working folder, for a person to look at.
   void saveFrame(const char* name) const { mWindow.saveFrame(name); }

   GLWindow mWindow;
};
