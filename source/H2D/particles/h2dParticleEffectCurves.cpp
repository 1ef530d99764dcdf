// Setting up and copying a particle effect's curves.
#include "H2D/particles/h2dParticleEffectCurves.h"

#include "H2D/base/h2dGraphFieldList.h"
#include "H2D/particles/h2dParticleEmitterCurves.h"

// List position matters here: entries go in as these calls run, and the effect's stream relies on
// that order, so swapping two calls or slipping a new one in the middle shifts the curves behind
// it.
void h2dParticleEffectCurves::setup(h2dGraphFieldList& list)
{
   // Every scale starts at 1 over the effect's 1000 s; spin and fixed force may turn negative.
   const auto scale = [&](const char* name, h2dGraphField_B& group, F32 minValue) {
      // Scales differ only in their floor. The ceiling is 100 and the starting value 1, so an
      // untouched curve leaves the emitters' own values as they are.
      list.addBounded(name, group.base, 1000.0f, minValue, 100.0f, 1.0f);
   };
   scale("particlelife_scale", particleLifeScale, 0.0f);
   scale("quantity_scale", quantityScale, 0.0f);
   scale("sizex_scale", sizeXScale, 0.0f);
   scale("sizey_scale", sizeYScale, 0.0f);
   scale("speed_scale", speedScale, 0.0f);
   scale("spin_scale", spinScale, -100.0f);
   scale("fixedforce_scale", fixedForceScale, -100.0f);
   scale("randommotion_scale", randomMotionScale, 0.0f);
   scale("visibility_scale", visibilityScale, 0.0f);
   // Nine scales are listed by now; the three emission groups bring two curves each, which makes
   // 15.
   h2dSetupEmissionCurves(list, emissionForce, emissionAngle, emissionArc);
}

// The groups are independent, so their order is free here, but one left out would keep the
// target's old curve.
void h2dParticleEffectCurves::copyTo(h2dParticleEffectCurves& other) const
{
   particleLifeScale.copyTo(other.particleLifeScale);
   quantityScale.copyTo(other.quantityScale);
   sizeXScale.copyTo(other.sizeXScale);
   sizeYScale.copyTo(other.sizeYScale);
   speedScale.copyTo(other.speedScale);
   spinScale.copyTo(other.spinScale);
   fixedForceScale.copyTo(other.fixedForceScale);
   randomMotionScale.copyTo(other.randomMotionScale);
   emissionForce.copyTo(other.emissionForce);
   emissionAngle.copyTo(other.emissionAngle);
   emissionArc.copyTo(other.emissionArc);
   visibilityScale.copyTo(other.visibilityScale);
}
