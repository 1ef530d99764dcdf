// An animated sprite drawn by a scene window on Mesa under a virtual X server: a two-cell image
// map made from a generated bitmap, shown cell by cell as the scene ticks, where the camera
// puts the sprite, mirrored when flipped, and not at all without an animation. Each test saves
// its frames as PNGs to look at.
#include <gtest/gtest.h>

#include "H2D/h2dAnimatedSprite.h"
#include "H2D/h2dAnimationDatablock.h"
#include "H2D/h2dImageMapDatablock.h"
#include "sceneDisplayFixture.h"

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000, Yellow = 0xFFFF00, Blue = 0x0000FF, Green = 0x00FF00;

class AnimatedSpriteDisplay : public SceneDisplayTest<>
{
protected:
   void SetUp() override
   {
      SceneDisplayTest::SetUp();
      if (HasFatalFailure())
         return;
      // Two 32 x 32 cells side by side: cell 0 red on its left half and yellow on its right,
      // cell 1 blue on its left half and green on its right.
      mImages.writeImage("cells.png", SceneDisplay::picture(64, 32, [](U32 x, U32) {
                            return x < 16 ? Red : x < 32 ? Yellow : x < 48 ? Blue : Green;
                         }));
      ASSERT_FALSE(HasFatalFailure());

      mImageMap = registered(new h2dImageMapDatablock, "cellMap",
                             {{"imageName", "cells.png"}, {"imageMode", "CELL"}, {"cellWidth", "32"}, {"cellHeight", "32"}});
      ASSERT_NE(mImageMap, nullptr);
      ASSERT_EQ(mImageMap->getFrameCount(), 2u);
      // Each cell shows for 0.1 s: three 32 ms ticks stay on cell 0, the fourth reaches cell 1.
      mAnimation = registered(new h2dAnimationDatablock, "twoCells", {{"imageMap", "cellMap"}, {"animationTime", "0.2"}});
      ASSERT_NE(mAnimation, nullptr);

      startScene(SceneDisplay::GlobalTileMap::Kept);
      ASSERT_FALSE(HasFatalFailure());
      // The sprite covers world (0, -5) to (20, 15), pixels (160, 104) to (224, 168).
      mSprite = placed(new h2dAnimatedSprite, h2dVector(20, 20), h2dVector(10, 5));
   }

   void tick(U32 count)
   {
      for (U32 i = 0; i < count; i++)
         mGraph->processTick();
   }

   // The sprite's left and right halves, and black just outside its four sides.
   void expectSprite(U32 left, U32 right, const char* what)
   {
      SCOPED_TRACE(what);
      expectPixels({
         {164, 108, left, "top-left"},     {188, 164, left, "left half's bottom"},
         {196, 108, right, "right half's top"}, {220, 164, right, "bottom-right"},
         {156, 136, Black, "left of it"},   {228, 136, Black, "right of it"},
         {192, 100, Black, "above it"},     {192, 172, Black, "below it"},
      });
   }

   h2dImageMapDatablock* mImageMap = nullptr;
   h2dAnimationDatablock* mAnimation = nullptr;
   h2dAnimatedSprite* mSprite = nullptr;
};
} // namespace

TEST_F(AnimatedSpriteDisplay, ShowsEachCellForItsFrameTimeWhereTheCameraPutsIt)
{
   ASSERT_TRUE(mSprite->playAnimation("twoCells", false, -1, false));
   render("animatedSpriteCell0.png");
   expectSprite(Red, Yellow, "started: cell 0");

   tick(3);
   render("animatedSpriteCell0Ticked.png");
   expectSprite(Red, Yellow, "three ticks: still cell 0");

   tick(1);
   render("animatedSpriteCell1.png");
   expectSprite(Blue, Green, "four ticks: cell 1");

   // The cycle wraps at 0.2 s: the seventh tick (0.224 s) is back on cell 0.
   tick(3);
   render("animatedSpriteCycled.png");
   expectSprite(Red, Yellow, "seven ticks: cell 0 again");
}

TEST_F(AnimatedSpriteDisplay, AFlippedSpriteShowsItsCellMirrored)
{
   ASSERT_TRUE(mSprite->playAnimation("twoCells", false, 1, false));
   mSprite->setFlipX(true);
   mGraph->processTick();
   render("animatedSpriteFlipped.png");
   expectSprite(Green, Blue, "cell 1 mirrored");
}

TEST_F(AnimatedSpriteDisplay, ASpriteWithoutAnAnimationDrawsNothing)
{
   render("animatedSpriteEmpty.png");
   expectSprite(Black, Black, "no animation");
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u);
}

TEST_F(AnimatedSpriteDisplay, TheBlendColourTintsTheSpriteAndBlendingOffDrawsItOpaque)
{
   ASSERT_TRUE(mSprite->playAnimation("twoCells", false, -1, false));
   // Cyan takes the red out: red turns black and yellow green.
   mSprite->setBlendColor(ColorF(0.0f, 1.0f, 1.0f, 1.0f));
   render("animatedSpriteTinted.png");
   expectSprite(Black, Green, "tinted cyan");

   // Without blending the sprite draws in its own colours whatever the blend colour.
   mSprite->setBlending(false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   render("animatedSpriteOpaque.png");
   expectSprite(Red, Yellow, "blending off");
}
