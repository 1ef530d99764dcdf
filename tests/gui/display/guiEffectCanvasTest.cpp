// The effect canvas on Mesa under a virtual X server: its screen copy and warp mesh follow the
// window's size, a started effect draws the copy through the mesh, whose points sample a
// hundredth of the texture further right, and lasts 101 ticks, and a second instance is refused.
// The warped frame is saved as a PNG to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "dgl/textureManager.h"
#include "gl/glExtensions.h"
#include "gui/display/guiPixelProbe.h"
#include "gui/utility/guiEffectCanvas.h"
#include "platform/platformInstance.h"
#include "platform/platformWindowState.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"

namespace
{
class GuiEffectCanvasTest : public GuiDisplayTest
{
protected:
   void SetUp() override
   {
      GuiDisplayTest::SetUp();
      mEffect = new GuiEffectCanvas;
      ASSERT_TRUE(mEffect->registerObject());
      GuiControlProfile* white = makeProfile(nullptr);
      white->mOpaque = true;
      white->mFillColor = ColorI(255, 255, 255);
      GuiControlProfile* blue = makeProfile(nullptr);
      blue->mOpaque = true;
      blue->mFillColor = ColorI(0, 0, 255);
      mEffect->setCursorOn(false);
      // White on the left half, blue from x 160.
      GuiControl* content = makeControl(nullptr, RectI(0, 0, 10, 10), white);
      makeControl(content, RectI(160, 0, 160, 240), blue);
      mEffect->setContent(content);
   }
   void TearDown() override
   {
      mEffect->deleteObject();
      GuiDisplayTest::TearDown();
   }

   // The part of the capture's texture its copy fills, which the mesh spans.
   Point2F usedTexture() const
   {
      const TextureEntry* entry = mEffect->getCapture().getTextureHandle().getEntry();
      if (!entry)
         return Point2F(0, 0);
      return Point2F(F32(entry->bitmapWidth) / F32(entry->texWidth), F32(entry->bitmapHeight) / F32(entry->texHeight));
   }

   GuiEffectCanvas* mEffect = nullptr;
};
} // namespace

TEST_F(GuiEffectCanvasTest, TheMeshFollowsTheWindowSize)
{
   mEffect->drawFrame(false, true);
   const Point2F first = usedTexture();
   // The copy fills its texture where GL takes any size, else the part a power of two leaves.
   const bool anySize = gGLExtensionState.textureNonPowerOfTwo;
   EXPECT_FLOAT_EQ(first.x, anySize ? 1.0f : 320.0f / 512.0f);
   EXPECT_FLOAT_EQ(first.y, anySize ? 1.0f : 240.0f / 256.0f);
   EXPECT_FLOAT_EQ(mEffect->getMesh().getExtent().x, first.x);
   EXPECT_FLOAT_EQ(mEffect->getMesh().getExtent().y, first.y);

   Platform::setWindowSize(200, 100);
   mEffect->drawFrame(false, true);
   const Point2F second = usedTexture();
   EXPECT_NE(second.x, first.x);
   EXPECT_FLOAT_EQ(mEffect->getMesh().getExtent().x, second.x);
   EXPECT_FLOAT_EQ(mEffect->getMesh().getExtent().y, second.y);
   Platform::setWindowSize(Width, Height);
}

TEST_F(GuiEffectCanvasTest, AStartedEffectWarpsTheScreenFor101Ticks)
{
   mEffect->drawFrame(false, true);
   expectPixels({{156, 120, 0xFFFFFF, "white left of the edge before the effect"},
                 {164, 120, 0x0000FF, "blue right of the edge"}});
   Con::evaluate(("" + std::string(mEffect->getIdString()) + ".startEffect();").c_str(), false);
   mEffect->drawFrame(false, true);
   saveShot("guiEffectCanvas.png");
   EXPECT_TRUE(mEffect->isEffectRunning());
   // 0.01 of the copy's texture, 320 texels wide (or 512 where GL pads it), is 3 to 5 pixels:
   // the blue edge moves left by that much.
   expectPixels({{157, 120, 0x0000FF, "blue pulled left by the warp"},
                 {150, 120, 0xFFFFFF, "white further left"}});

   for (S32 tick = 0; tick < GuiEffectCanvas::EffectTicks; tick++)
      mEffect->processTick();
   EXPECT_TRUE(mEffect->isEffectRunning());
   mEffect->processTick();
   EXPECT_FALSE(mEffect->isEffectRunning());
   mEffect->setContent(makeControl(nullptr, RectI(0, 0, 10, 10)));
   EXPECT_EQ(mEffect->getTickCount(), 0);
}

TEST(GuiEffectCanvasInstance, ASecondInstanceIsRefusedBeforeAnyWindow)
{
   TempFolder runtime;
   const char* previous = std::getenv("XDG_RUNTIME_DIR");
   const std::string saved = previous ? previous : "";
   setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
   EngineStart::startConsole();
   ASSERT_TRUE(Platform::checkOtherInstances("HalvixTest"));
   EXPECT_STREQ(Con::evaluate("return createEffectCanvas(\"Effect\");", false), "0");
   EXPECT_EQ(GuiCanvas::getCanvas(), nullptr);
   Platform::releaseInstanceLocks();
   if (previous)
      setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
   else
      unsetenv("XDG_RUNTIME_DIR");
}
