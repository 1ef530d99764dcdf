// Tests of a particle emitter's plain settings: the values of setup and the settings that follow
// from others.
#include "H2D/particles/h2dParticleEmitterSettings.h"

#include <gtest/gtest.h>

TEST(ParticleEmitterSettings, SetupValuesAndTheSettingsThatFollowFromOthers)
{
   h2dParticleEmitterSettings settings;
   EXPECT_TRUE(settings.fixedAspect);
   EXPECT_EQ(settings.particleOrientationMode, U32(H2D_PARTICLE_FIXED));
   EXPECT_EQ(settings.emitterType, U32(H2D_EMITTER_POINT));
   EXPECT_FLOAT_EQ(settings.randomArc, 360.0f);
   EXPECT_TRUE(settings.useEffectEmission);
   EXPECT_TRUE(settings.blending);
   EXPECT_EQ(settings.srcBlendFactor, 770u);
   EXPECT_EQ(settings.dstBlendFactor, 771u);
   EXPECT_TRUE(settings.collisions);
   EXPECT_FALSE(settings.singleParticle);

   // The pivot (0.5, 0.5) centres the quad on the particle; (0, 1) puts it above and right.
   const struct
   {
      F32 x, y;
      h2dVector corners[4];
   } pivots[] = {
      {0.5f, 0.5f, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}},
      {0.0f, 1.0f, {{0.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}},
   };
   for (const auto& p : pivots)
   {
      if (p.x != 0.5f)
         settings.setPivot(p.x, p.y);
      for (int i = 0; i < 4; ++i)
      {
         EXPECT_FLOAT_EQ(settings.pivotCorners[i].x, p.corners[i].x) << p.x << " corner " << i;
         EXPECT_FLOAT_EQ(settings.pivotCorners[i].y, p.corners[i].y) << p.y << " corner " << i;
      }
   }

   // Angle 0 faces up; positive angles turn clockwise on a y-down screen.
   const struct
   {
      F32 angle, x, y;
   } angles[] = {{0, 0, -1}, {90, 1, 0}, {180, 0, 1}, {-90, -1, 0}};
   for (const auto& a : angles)
   {
      settings.setFixedForceAngle(a.angle);
      EXPECT_FLOAT_EQ(settings.fixedForceAngle, a.angle);
      EXPECT_NEAR(settings.fixedForceDirection.x, a.x, 1e-6f) << a.angle;
      EXPECT_NEAR(settings.fixedForceDirection.y, a.y, 1e-6f) << a.angle;
   }
}
