// The 15 curves of a particle effect, read at the effect's age (0 to 1000 s): scales that its
// emitters apply to their own curves, and the emission force, angle and arc they use when they
// take their emission from the effect.
#pragma once

#include "H2D/base/h2dGraphField.h"

class h2dGraphFieldList;

struct h2dParticleEffectCurves
{
   h2dGraphField_B particleLifeScale;
   h2dGraphField_B quantityScale;
   h2dGraphField_B sizeXScale;
   h2dGraphField_B sizeYScale;
   h2dGraphField_B speedScale;
   h2dGraphField_B spinScale;
   h2dGraphField_B fixedForceScale;
   h2dGraphField_B randomMotionScale;
   h2dGraphField_BV emissionForce;
   h2dGraphField_BV emissionAngle;
   h2dGraphField_BV emissionArc;
   h2dGraphField_B visibilityScale;

   // Bounds every curve and lists it under its name, in the order the effect's stream and tools
   // know them (the visibility scale comes before the emission curves there).
   void setup(h2dGraphFieldList& list);
   // Copies every group into the other effect's.
   void copyTo(h2dParticleEffectCurves& other) const;
};
