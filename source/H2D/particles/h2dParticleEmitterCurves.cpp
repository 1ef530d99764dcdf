// Setting up and copying a particle emitter's curves, and the emission curves it shares with
// particle effects.
#include "H2D/particles/h2dParticleEmitterCurves.h"

#include "H2D/base/h2dGraphFieldList.h"
#include "platform/platformString.h"

namespace
{
// The span of every curve read at the effect's age, in seconds.
constexpr F32 Age = 1000.0f;
} // namespace

// The numbers after each field are the curve's time span, its lowest and highest value and its
// default: the force base runs from -1000 to 1000 and starts at 5. Effects and emitters both get
// their bounds from here, so a change reaches both.
void h2dSetupEmissionCurves(h2dGraphFieldList& list, h2dGraphField_BV& force, h2dGraphField_BV& angle,
                            h2dGraphField_BV& arc)
{
   list.addBounded("emissionforce_base", force.base, Age, -1000.0f, 1000.0f, 5.0f);
   list.addBounded("emissionforce_var", force.variation, Age, 0.0f, 2000.0f, 0.0f);
   list.addBounded("emissionangle_base", angle.base, Age, -3600.0f, 3600.0f, 0.0f);
   list.addBounded("emissionangle_var", angle.variation, Age, 0.0f, 720.0f, 0.0f);
   list.addBounded("emissionarc_base", arc.base, Age, 0.0f, 360.0f, 360.0f);
   list.addBounded("emissionarc_var", arc.variation, Age, 0.0f, 720.0f, 0.0f);
}

void h2dParticleEmitterCurves::setup(h2dGraphFieldList& list)
{
   // Variations start at 0; life curves run over a particle's life, 0 to 1, as factors.
   const auto variation = [&](const char* name, h2dGraphField& field, F32 maxValue) {
      list.addBounded(name, field, Age, 0.0f, maxValue, 0.0f);
   };
   // The default factor of 1 leaves the value it scales unchanged over the whole life; the
   // negative half of the range lets a curve turn the value's sign.
   const auto lifeFactor = [&](const char* name, h2dGraphField& field) {
      list.addBounded(name, field, 1.0f, -100.0f, 100.0f, 1.0f);
   };
   // A triple's curves are named after it with "_base", "_var" and "_life".
   const auto triple = [&](const char* prefix, h2dGraphFieldTriple& group, F32 minValue, F32 maxValue,
                           F32 defaultValue) {
      // One buffer serves the three names in turn. The longest, "randommotion_base", takes 18
      // bytes with its terminator, so a longer prefix has to be checked against the 32.
      char name[32];
      strFormat(name, sizeof(name), "%s_base", prefix);
      list.addBounded(name, group.base, Age, minValue, maxValue, defaultValue);
      strFormat(name, sizeof(name), "%s_var", prefix);
      variation(name, group.variation, 2000.0f);
      strFormat(name, sizeof(name), "%s_life", prefix);
      lifeFactor(name, group.life);
   };

   list.addBounded("particlelife_base", particleLife.base, Age, 0.0f, 1000.0f, 2.0f);
   variation("particlelife_var", particleLife.variation, 2000.0f);
   list.addBounded("quantity_base", quantity.base, Age, 0.0f, 1000.0f, 10.0f);
   variation("quantity_var", quantity.variation, 2000.0f);
   // Lists three curves: sizex_base (0 to 1000, default 2), sizex_var (0 to 2000, default 0) and
   // sizex_life (-100 to 100, default 1).
   triple("sizex", sizeX, 0.0f, 1000.0f, 2.0f);
   triple("sizey", sizeY, 0.0f, 1000.0f, 2.0f);
   triple("speed", speed, 0.0f, 1000.0f, 10.0f);
   triple("spin", spin, -3600.0f, 3600.0f, 0.0f);
   triple("fixedforce", fixedForce, -1000.0f, 1000.0f, 0.0f);
   triple("randommotion", randomMotion, 0.0f, 1000.0f, 0.0f);
   h2dSetupEmissionCurves(list, emissionForce, emissionAngle, emissionArc);
   // These run over a particle's life as well, but are written out because lifeFactor's bounds of
   // -100 to 100 do not suit channels kept within 0 to 1.
   list.addBounded("red_life", redLife, 1.0f, 0.0f, 1.0f, 1.0f);
   list.addBounded("green_life", greenLife, 1.0f, 0.0f, 1.0f, 1.0f);
   list.addBounded("blue_life", blueLife, 1.0f, 0.0f, 1.0f, 1.0f);
   list.addBounded("visibility_life", visibilityLife, 1.0f, 0.0f, 1.0f, 1.0f);
}

// Works group by group, with no loop over the list, so a curve added to the struct and to setup()
// needs a line here too; without it the other emitter would keep its own curve.
void h2dParticleEmitterCurves::copyTo(h2dParticleEmitterCurves& other) const
{
   particleLife.copyTo(other.particleLife);
   quantity.copyTo(other.quantity);
   sizeX.copyTo(other.sizeX);
   sizeY.copyTo(other.sizeY);
   speed.copyTo(other.speed);
   spin.copyTo(other.spin);
   fixedForce.copyTo(other.fixedForce);
   randomMotion.copyTo(other.randomMotion);
   emissionForce.copyTo(other.emissionForce);
   emissionAngle.copyTo(other.emissionAngle);
   emissionArc.copyTo(other.emissionArc);
   redLife.copyTo(other.redLife);
   greenLife.copyTo(other.greenLife);
   blueLife.copyTo(other.blueLife);
   visibilityLife.copyTo(other.visibilityLife);
}
