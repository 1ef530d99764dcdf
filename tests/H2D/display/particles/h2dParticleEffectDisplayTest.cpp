// A particle effect drawn by a scene window on Mesa under a virtual X server: single particles
// of two emitters where the camera puts the effect, the first emitter in front, the order turned
// by moving an emitter, a plume of particles spreading from a point, and nothing once the effect
// stops. Each test saves its frames as PNGs to look at.
#include <gtest/gtest.h>

#include "H2D/display/scene/sceneDisplayFixture.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/particles/h2dParticleEmitter.h"

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000, Blue = 0x0000FF;

class ParticleEffectDisplay : public SceneDisplayTest<>
{
protected:
   void SetUp() override
   {
      SceneDisplayTest::SetUp();
      if (HasFatalFailure())
         return;
      mRed = solidImageMap("redMap", "red.png", Red);
      mBlue = solidImageMap("blueMap", "blue.png", Blue);
      ASSERT_NE(mRed, nullptr);
      ASSERT_NE(mBlue, nullptr);

      startScene(SceneDisplay::GlobalTileMap::Kept);
      ASSERT_FALSE(HasFatalFailure());
      // The effect at (10, 5) is at pixel (192, 136).
      mEffect = new h2dParticleEffect;
      ASSERT_TRUE(mEffect->registerObject());
      mEffect->setPosition(h2dVector(10, 5));
      mGraph->addToScene(mEffect, false);
   }

   h2dImageMapDatablock* solidImageMap(const char* name, const char* file, U32 colour)
   {
      mImages.writeImage(file, SceneDisplay::picture(16, 16, [colour](U32, U32) { return colour; }));
      return registered(new h2dImageMapDatablock, name, {{"imageName", file}, {"imageMode", "FULL"}});
   }

   // An emitter of the effect showing one still particle of the given size over the image map.
   h2dParticleEmitter* singleParticleEmitter(const char* imageMap, F32 size)
   {
      h2dParticleEmitter* emitter = mEffect->addEmitter(nullptr);
      EXPECT_TRUE(emitter->setImageMap(imageMap, 0));
      emitter->setSingleParticle(true);
      h2dGraphFieldList& curves = emitter->getGraphList();
      curves.selectGraph("sizex_base");
      curves.setDataKeyValue(0, size);
      return emitter;
   }

   void tick(U32 count)
   {
      for (U32 i = 0; i < count; i++)
         mGraph->processTick();
   }

   h2dImageMapDatablock* mRed = nullptr;
   h2dImageMapDatablock* mBlue = nullptr;
   h2dParticleEffect* mEffect = nullptr;
};
} // namespace

TEST_F(ParticleEffectDisplay, TheFirstEmitterIsDrawnInFrontAndMovingItTurnsTheOrder)
{
   // A small red particle over a large blue one: red in the middle, blue around it.
   singleParticleEmitter("redMap", 6.0f);
   singleParticleEmitter("blueMap", 16.0f);
   ASSERT_TRUE(mEffect->playEffect(true));
   tick(2);
   render();
   saveShot("particleEffectFirstInFront.png");
   expectPixels({
      {192, 136, Red, "the first emitter's particle in front"},
      {192, 116, Blue, "the second emitter's particle around it"},
      {192, 100, Black, "above both"},
      {240, 136, Black, "right of both"},
   });

   ASSERT_TRUE(mEffect->moveEmitter(0, 1));
   ASSERT_TRUE(mEffect->playEffect(true));
   tick(2);
   render();
   saveShot("particleEffectMovedEmitter.png");
   expectPixels({{192, 136, Blue, "the large particle now in front covers the small one"}});
}

TEST_F(ParticleEffectDisplay, APlumeSpreadsFromTheEffectAndStoppingClearsIt)
{
   h2dParticleEmitter* emitter = mEffect->addEmitter(nullptr);
   ASSERT_TRUE(emitter->setImageMap("redMap", 0));
   h2dGraphFieldList& curves = emitter->getGraphList();
   const std::pair<const char*, F32> settings[] = {{"quantity_base", 60.0f}, {"sizex_base", 1.5f}, {"speed_base", 2.0f}};
   for (const auto& [name, value] : settings)
   {
      ASSERT_TRUE(curves.selectGraph(name));
      ASSERT_TRUE(curves.setDataKeyValue(0, value));
   }
   ASSERT_TRUE(mEffect->playEffect(true));
   tick(40);
   render();
   saveShot("particleEffectPlume.png");
   EXPECT_GT(emitter->getParticleCount(), 30u);
   // Emitted all round at 5 units a second times a speed of 2, for at most 2 s: particles spread
   // up to 20 units (64 pixels) from the effect in every direction, and the view's corners stay dark.
   EXPECT_GT(pixelsDifferingIn(RectI(96, 40, 192, 192), Black), 200u);
   expectPixels({{4, 4, Black, "the top-left corner"}, {316, 236, Black, "the bottom-right corner"}});

   mEffect->stopEffect(false, false);
   render();
   saveShot("particleEffectStopped.png");
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u);
}
