// An animated sprite drawn by a scene window on Mesa under a virtual X server: a two-cell image
// map made from a generated bitmap, shown cell by cell as the scene ticks, where the camera
// puts the sprite, mirrored when flipped, and not at all without an animation. Each test saves
// its frames as PNGs to look at.
#include <gtest/gtest.h>

#include "H2D/display/sprites/spriteCellsFixture.h"
#include "H2D/sprites/h2dAnimatedSprite.h"

namespace
{
class AnimatedSpriteDisplay : public SpriteCellsDisplay
{
protected:
   void SetUp() override
   {
      SpriteCellsDisplay::SetUp();
      if (HasFatalFailure())
         return;
      mSprite = addSprite<h2dAnimatedSprite>();
   }

   void tick(U32 count)
   {
      for (U32 i = 0; i < count; i++)
         mGraph->processTick();
   }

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
