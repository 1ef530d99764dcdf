// A particle effect of changing particles drawn by a scene window on Mesa under a virtual X
// server: two emitters from a fixed seed whose particles grow, shrink, spin, drift and change
// colour over their lives, one of them intense and drawn first in front, shot at a tick and again
// drawn between ticks; and particles that play an animation over a strip of four frames, each
// from the frame its age shows. The shots are saved as PNGs to look at.
#include <gtest/gtest.h>

#include "H2D/display/scene/sceneDisplayFixture.h"
#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/particles/h2dParticleEmitter.h"
#include "math/mRandom.h"

namespace
{
constexpr U32 Black = 0x000000;

class ParticlePlumeDisplay : public SceneDisplayTest<>
{
protected:
   void SetUp() override
   {
      SceneDisplayTest::SetUp();
      if (HasFatalFailure())
         return;
      // A picture whose texels differ, so that where each quad's texture lands shows.
      mImages.writeImage("spot.png", SceneDisplay::picture(16, 16, [](U32 x, U32 y) {
                            return (x * 16u) << 16 | (y * 16u) << 8 | ((x + y) * 8u);
                         }));
      ASSERT_NE(registered(new h2dImageMapDatablock, "spotMap", {{"imageName", "spot.png"}, {"imageMode", "FULL"}}),
                nullptr);
      startScene(SceneDisplay::GlobalTileMap::Kept);
      ASSERT_FALSE(HasFatalFailure());
      mEffect = new h2dParticleEffect;
      ASSERT_TRUE(mEffect->registerObject());
      mEffect->setPosition(h2dVector(-5, 3));
      mEffect->setSize(h2dVector(12, 6));
      mGraph->addToScene(mEffect, false);
   }

   static void setCurve(h2dGraphFieldList& curves, const char* name, F32 value)
   {
      ASSERT_TRUE(curves.selectGraph(name)) << name;
      ASSERT_TRUE(curves.setDataKeyValue(0, value)) << name;
   }

   static void addKey(h2dGraphFieldList& curves, const char* name, F32 time, F32 value)
   {
      ASSERT_TRUE(curves.selectGraph(name)) << name;
      ASSERT_GE(curves.addDataKey(time, value), 0) << name;
   }

   h2dParticleEmitter* changingEmitter()
   {
      h2dParticleEmitter* emitter = mEffect->addEmitter(nullptr);
      EXPECT_TRUE(emitter->setImageMap("spotMap", 0));
      h2dGraphFieldList& curves = emitter->getGraphList();
      setCurve(curves, "quantity_base", 40.0f);
      setCurve(curves, "particlelife_base", 1.5f);
      setCurve(curves, "particlelife_var", 1.0f);
      setCurve(curves, "sizex_base", 4.0f);
      setCurve(curves, "speed_base", 12.0f);
      setCurve(curves, "spin_base", 120.0f);
      setCurve(curves, "randommotion_base", 30.0f);
      addKey(curves, "sizex_life", 0.5f, 2.0f);
      addKey(curves, "sizex_life", 1.0f, 0.3f);
      addKey(curves, "red_life", 1.0f, 0.2f);
      addKey(curves, "green_life", 0.5f, 0.4f);
      addKey(curves, "visibility_life", 1.0f, 0.1f);
      h2dParticleEmitterSettings& settings = emitter->getSettings();
      settings.emitterType = H2D_EMITTER_AREA;
      settings.particleOrientationMode = H2D_PARTICLE_RANDOM;
      return emitter;
   }

   // A strip of four 16 x 16 frames, each of one colour, and an animation that shows each for
   // a quarter of a second.
   void registerStripAnimation()
   {
      static const U32 frameColours[] = {0xFF4040, 0x40FF40, 0x4040FF, 0xFFFF40};
      mImages.writeImage("strip.png", SceneDisplay::picture(64, 16, [](U32 x, U32) { return frameColours[x / 16]; }));
      ASSERT_NE(registered(new h2dImageMapDatablock, "stripMap",
                           {{"imageName", "strip.png"}, {"imageMode", "CELL"}, {"cellWidth", "16"}, {"cellHeight", "16"}}),
                nullptr);
      ASSERT_NE(registered(new h2dAnimationDatablock, "stripAnimation",
                           {{"imageMap", "stripMap"}, {"animationFrames", "0 1 2 3"}, {"animationTime", "1"}}),
                nullptr);
   }

   h2dParticleEffect* mEffect = nullptr;
};
} // namespace

TEST_F(ParticlePlumeDisplay, ChangingParticlesDrawAtTheTickAndBetweenTicks)
{
   gRandGen.setSeed(4242);
   changingEmitter();
   h2dParticleEmitter* intense = changingEmitter();
   intense->getSettings().intenseParticles = true;
   intense->getSettings().firstInFrontOrder = true;
   intense->getSettings().fixedAspect = false;
   ASSERT_TRUE(mEffect->playEffect(true));
   for (U32 i = 0; i < 45; i++)
      mGraph->processTick();
   EXPECT_GT(intense->getParticleCount(), 30u);

   render("particlePlumeAtTick.png");
   EXPECT_GT(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 2000u);
   expectPixels({{2, 2, Black, "the top-left corner"}, {317, 237, Black, "the bottom-right corner"}});

   mEffect->interpolateTick(0.5f);
   render("particlePlumeBetweenTicks.png");
   EXPECT_GT(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 2000u);
}

TEST_F(ParticlePlumeDisplay, AnimatedParticlesShowTheFramesOfTheirAges)
{
   registerStripAnimation();
   ASSERT_FALSE(HasFatalFailure());
   gRandGen.setSeed(4343);
   h2dParticleEmitter* emitter = mEffect->addEmitter(nullptr);
   ASSERT_TRUE(emitter->setAnimationName("stripAnimation"));
   h2dGraphFieldList& curves = emitter->getGraphList();
   setCurve(curves, "quantity_base", 12.0f);
   setCurve(curves, "sizex_base", 5.0f);
   setCurve(curves, "speed_base", 15.0f);
   setCurve(curves, "particlelife_base", 3.0f);
   ASSERT_TRUE(mEffect->playEffect(true));
   for (U32 i = 0; i < 80; i++)
      mGraph->processTick();
   EXPECT_GT(emitter->getParticleCount(), 15u);

   render("particleAnimated.png");
   // Particles of every age are out, so more than one frame's colour shows.
   EXPECT_GT(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 1000u);
   U32 framesSeen = 0;
   for (U32 colour : {0xFF4040u, 0x40FF40u, 0x4040FFu, 0xFFFF40u})
   {
      bool seen = false;
      for (S32 y = 0; y < S32(Height) && !seen; y += 2)
         for (S32 x = 0; x < S32(Width) && !seen; x += 2)
            seen = pixelNear(x, y, colour);
      framesSeen += seen ? 1 : 0;
   }
   EXPECT_GE(framesSeen, 2u);
}
