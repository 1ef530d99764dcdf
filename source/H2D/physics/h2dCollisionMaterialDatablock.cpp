// The collision material datablock's fields.
#include "H2D/physics/h2dCollisionMaterialDatablock.h"

#include "console/consoleTypes.h"

// Exposes the datablock's members to scripts as named fields, so that a script can set physical
// values that otherwise keep the defaults given in the class.
IMPLEMENT_DATABLOCK_CLASS(h2dCollisionMaterialDatablock);

void h2dCollisionMaterialDatablock::declareFields()
{
   // The base class registers its own fields first; without this call they would be missing here.
   Parent::declareFields();
   // The type id has to match the member behind the offset: TypeF32 for an F32, TypeBool for a
   // bool.
   addField("friction", TypeF32, FieldOffset(mFriction, h2dCollisionMaterialDatablock));
   addField("restitution", TypeF32, FieldOffset(mRestitution, h2dCollisionMaterialDatablock));
   addField("density", TypeF32, FieldOffset(mDensity, h2dCollisionMaterialDatablock));
   addField("mass", TypeF32, FieldOffset(mMass, h2dCollisionMaterialDatablock));
   addField("inertialmoment", TypeF32, FieldOffset(mInertialMoment, h2dCollisionMaterialDatablock));
   addField("forceScale", TypeF32, FieldOffset(mForceScale, h2dCollisionMaterialDatablock));
   addField("damping", TypeF32, FieldOffset(mDamping, h2dCollisionMaterialDatablock));
   addField("automassinertia", TypeBool, FieldOffset(mAutoMassInertia, h2dCollisionMaterialDatablock));
   addField("immovable", TypeBool, FieldOffset(mImmovable, h2dCollisionMaterialDatablock));
}
