// The 32 curves of a particle emitter: what its particles are born with over the effect's age
// (the _base and _var curves, 0 to 1000 s) and how they change over their own life (the _life
// curves, 0 to 1 of a particle's lifetime), with the bounds an emitter sets them up with.
#pragma once

#include "H2D/base/h2dGraphField.h"

class h2dGraphFieldList;

// Bounds and lists the emission force, angle and arc curves, which effects and emitters both
// hold under the same names ("emissionforce_base", "emissionforce_var", ...).
void h2dSetupEmissionCurves(h2dGraphFieldList& list, h2dGraphField_BV& force, h2dGraphField_BV& angle,
                            h2dGraphField_BV& arc);

struct h2dParticleEmitterCurves
{
   h2dGraphField_BV particleLife;
   h2dGraphField_BV quantity;
   h2dGraphFieldTriple sizeX;
   h2dGraphFieldTriple sizeY;
   h2dGraphFieldTriple speed;
   h2dGraphFieldTriple spin;
   h2dGraphFieldTriple fixedForce;
   h2dGraphFieldTriple randomMotion;
   h2dGraphField_BV emissionForce;
   h2dGraphField_BV emissionAngle;
   h2dGraphField_BV emissionArc;
   h2dGraphField redLife;
   h2dGraphField greenLife;
   h2dGraphField blueLife;
   h2dGraphField visibilityLife;

   // Bounds every curve and lists it under its name, in the order the emitter's stream and
   // tools know them.
   void setup(h2dGraphFieldList& list);
   // Copies every group into the other emitter's, in the list's order.
   void copyTo(h2dParticleEmitterCurves& other) const;
};
