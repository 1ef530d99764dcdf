// The scene object datablock's fields with their defaults, its set of users, the process-wide
// default datablock, and the step that applies a datablock's values to an object.
#include "H2D/scene/h2dSceneObjectDatablock.h"

#include "H2D/base/h2dPoint2FVectorType.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/consoleConstructor.h"
#include "console/mathConsoleTypes.h"
#include "core/memory.h"
#include "platform/platformString.h"
#include "sim/simFieldDictionary.h"
#include "sim/simSet.h"

// Carries configuration from a datablock to scene objects by field name and as text, so the two
// classes need only agree on names and on how values are spelled. The constructor and the header's
// initialisers give every field a starting value, and the console then writes over the members
// directly. applyTo reads each value back, compares it with the same field of the default
// datablock and hands what differs to the object's own setters. The default is shared by the whole
// process and is read at the moment of each applyTo, so it has to be set before the datablocks
// that rely on it are applied.
IMPLEMENT_DATABLOCK_CLASS(h2dSceneObjectDatablock);

namespace
{
// Kept as a function-local static so it is built on first use, whatever the order in which other
// files' statics are constructed. It is returned by reference because setDefault assigns through
// it. The SimObjectPtr goes back to null when the datablock it points to is deleted, so no stale
// pointer stays behind.
SimObjectPtr<h2dSceneObjectDatablock>& defaultDatablock()
{
   static SimObjectPtr<h2dSceneObjectDatablock> datablock;
   return datablock;
}

// Whether the default datablock holds the same value of that field, so that applying it would
// change nothing a fresh object does not already have.
bool equalsDefault(StringTableEntry fieldName, const char* index, const char* value)
{
   // Without a default the answer is false, and every non-empty value is applied. When the default
   // datablock itself is being applied, each value is compared with itself, so only its dynamic
   // fields reach the object.
   h2dSceneObjectDatablock* fallback = h2dSceneObjectDatablock::getDefault();
   return fallback && strCompareNoCase(fallback->getDataField(fieldName, index), value) == 0;
}
} // namespace

h2dSceneObjectDatablock::h2dSceneObjectDatablock()
{
   // The strings have no initialiser in the header, so they must be set here before anything reads
   // them. They hold string table entries, and both empty names share one.
   const StringTableEntry empty = StringTable::insert("");
   mSuperClass = empty;
   mClass = empty;
   mWorldLimitMode = StringTable::insert("OFF");
   mCollisionDetectionMode = StringTable::insert("POLYGON");
   mCollisionResponseMode = StringTable::insert("CLAMP");
   mSrcBlendFactor = StringTable::insert("SRC_ALPHA");
   mDstBlendFactor = StringTable::insert("ONE_MINUS_SRC_ALPHA");
   // The default shape is a square from -1 to 1 on both axes, its corners listed in order around
   // the edge. As text it is eight numbers, which the object's CollisionPolyList setter pairs up
   // into four points again.
   mCollisionPolyList.push_back(Point2F(-1.0f, -1.0f));
   mCollisionPolyList.push_back(Point2F(1.0f, -1.0f));
   mCollisionPolyList.push_back(Point2F(1.0f, 1.0f));
   mCollisionPolyList.push_back(Point2F(-1.0f, 1.0f));
}

// The names must match those the scene object declares, since applyTo asks this datablock for each
// of the object's names. A field renamed on one side only is no longer carried over, and nothing
// reports it.
void h2dSceneObjectDatablock::declareFields()
{
   Parent::declareFields();
   using Block = h2dSceneObjectDatablock;
   // All of these are plain fields: a write stores the value with none of the object's checks,
   // which come into play only when applyTo passes the value to the object.
   addField("SuperClass", TypeString, FieldOffset(mSuperClass, Block));
   addField("Class", TypeString, FieldOffset(mClass, Block));
   addField("UseMouseEvents", TypeBool, FieldOffset(mUseMouseEvents, Block));
   addField("Enabled", TypeBool, FieldOffset(mEnabled, Block));
   addField("Paused", TypeBool, FieldOffset(mPaused, Block));
   addField("Visible", TypeBool, FieldOffset(mVisible, Block));
   addField("Lifetime", TypeF32, FieldOffset(mLifetime, Block));
   addField("Position", TypePoint2F, FieldOffset(mPosition, Block));
   addField("Size", TypePoint2F, FieldOffset(mSize, Block));
   addField("Rotation", TypeF32, FieldOffset(mRotation, Block));
   addField("AutoRotation", TypeF32, FieldOffset(mAutoRotation, Block));
   addField("FlipX", TypeBool, FieldOffset(mFlipX, Block));
   addField("FlipY", TypeBool, FieldOffset(mFlipY, Block));
   addField("SortPoint", TypePoint2F, FieldOffset(mSortPoint, Block));
   addField("Layer", TypeS32, FieldOffset(mLayer, Block));
   addField("GraphGroup", TypeS32, FieldOffset(mGraphGroup, Block));
   addField("MountRotation", TypeF32, FieldOffset(mMountRotation, Block));
   addField("AutoMountRotation", TypeF32, FieldOffset(mAutoMountRotation, Block));
   // Held as text here but as an enumeration on the object. The types may differ because only text
   // crosses over; the spelling of the mode has to be one the object's table knows.
   addField("WorldLimitMode", TypeString, FieldOffset(mWorldLimitMode, Block));
   addField("WorldLimitMin", TypePoint2F, FieldOffset(mWorldLimitMin, Block));
   addField("WorldLimitMax", TypePoint2F, FieldOffset(mWorldLimitMax, Block));
   addField("WorldLimitCallback", TypeBool, FieldOffset(mWorldLimitCallback, Block));
   addField("CollisionActiveSend", TypeBool, FieldOffset(mCollisionActiveSend, Block));
   addField("CollisionActiveReceive", TypeBool, FieldOffset(mCollisionActiveReceive, Block));
   addField("CollisionPhysicsSend", TypeBool, FieldOffset(mCollisionPhysicsSend, Block));
   addField("CollisionPhysicsReceive", TypeBool, FieldOffset(mCollisionPhysicsReceive, Block));
   addField("CollisionGroups", TypeS32, FieldOffset(mCollisionGroups, Block));
   addField("CollisionLayers", TypeS32, FieldOffset(mCollisionLayers, Block));
   addField("CollisionCallback", TypeBool, FieldOffset(mCollisionCallback, Block));
   addField("CollisionPolyScale", TypePoint2F, FieldOffset(mCollisionPolyScale, Block));
   addField("CollisionCircleScale", TypeF32, FieldOffset(mCollisionCircleScale, Block));
   addField("CollisionMaxIterations", TypeS32, FieldOffset(mCollisionMaxIterations, Block));
   addField("CollisionDetectionMode", TypeString, FieldOffset(mCollisionDetectionMode, Block));
   addField("CollisionResponseMode", TypeString, FieldOffset(mCollisionResponseMode, Block));
   addField("CollisionCircleSuperscribed", TypeBool, FieldOffset(mCollisionCircleSuperscribed, Block));
   addField("CollisionPolyList", TypePoint2FVector, FieldOffset(mCollisionPolyList, Block));
   addField("BlendingEnabled", TypeBool, FieldOffset(mBlendingEnabled, Block));
   addField("SrcBlendFactor", TypeString, FieldOffset(mSrcBlendFactor, Block));
   addField("DstBlendFactor", TypeString, FieldOffset(mDstBlendFactor, Block));
   addField("BlendColor", TypeColorF, FieldOffset(mBlendColor, Block));
   addField("ConstantForce", TypePoint2F, FieldOffset(mConstantForce, Block));
   addField("ConstantForceGravitic", TypeBool, FieldOffset(mConstantForceGravitic, Block));
   addField("ForceScale", TypeF32, FieldOffset(mForceScale, Block));
   addField("Immovable", TypeBool, FieldOffset(mImmovable, Block));
   addField("ForwardOnly", TypeBool, FieldOffset(mForwardOnly, Block));
   addField("AutoMassInertia", TypeBool, FieldOffset(mAutoMassInertia, Block));
   addField("Mass", TypeF32, FieldOffset(mMass, Block));
   addField("Inertia", TypeF32, FieldOffset(mInertia, Block));
   addField("Density", TypeF32, FieldOffset(mDensity, Block));
   addField("Friction", TypeF32, FieldOffset(mFriction, Block));
   addField("Restitution", TypeF32, FieldOffset(mRestitution, Block));
   addField("Damping", TypeF32, FieldOffset(mDamping, Block));
   addField("LinearVelocity", TypePoint2F, FieldOffset(mLinearVelocity, Block));
   addField("AngularVelocity", TypeF32, FieldOffset(mAngularVelocity, Block));
   addField("MinLinearVelocity", TypeF32, FieldOffset(mMinLinearVelocity, Block));
   addField("MaxLinearVelocity", TypeF32, FieldOffset(mMaxLinearVelocity, Block));
   addField("MinAngularVelocity", TypeF32, FieldOffset(mMinAngularVelocity, Block));
   addField("MaxAngularVelocity", TypeF32, FieldOffset(mMaxAngularVelocity, Block));
   addField("LinkPoints", TypePoint2FVector, FieldOffset(mLinkPoints, Block));
   addField("MountOffset", TypePoint2F, FieldOffset(mMountOffset, Block));
   addField("MountForce", TypeF32, FieldOffset(mMountForce, Block));
   addField("MountTrackRotation", TypeBool, FieldOffset(mMountTrackRotation, Block));
   addField("MountOwned", TypeBool, FieldOffset(mMountOwned, Block));
   addField("MountInheritAttributes", TypeBool, FieldOffset(mMountInheritAttributes, Block));
}

bool h2dSceneObjectDatablock::onAdd()
{
   // If the parent refuses, no set is created and getUsers stays null.
   if (!Parent::onAdd())
      return false;
   mUsers = new SimSet;
   mUsers->registerObject();
   return true;
}

void h2dSceneObjectDatablock::onRemove()
{
   // The set is missing when onAdd stopped early, hence the test. Deleting a SimSet does not
   // delete its members, so the configured objects live on.
   if (mUsers)
   {
      mUsers->deleteObject();
      mUsers = nullptr;
   }
   // The parent comes last, undoing onAdd in reverse order.
   Parent::onRemove();
}

h2dSceneObjectDatablock* h2dSceneObjectDatablock::getDefault()
{
   return defaultDatablock();
}

void h2dSceneObjectDatablock::setDefault(h2dSceneObjectDatablock* datablock)
{
   // Null is accepted and removes the baseline. Objects configured earlier are not revisited; only
   // later calls of applyTo compare with the new default.
   defaultDatablock() = datablock;
}

bool h2dSceneObjectDatablock::holdsValue(StringTableEntry fieldName, const char* value)
{
   // This compares text, not numbers, so "1" and "1.0" count as different even in a numeric field.
   // The null index means an array field is not checked element by element.
   return strCompareNoCase(getDataField(fieldName, nullptr), value) == 0;
}

void h2dSceneObjectDatablock::applyTo(h2dSceneObject& object)
{
   // Walks the object's field list rather than the datablock's, so fields added by a class derived
   // from the scene object take part as well.
   for (const AbstractClassRep::Field& field : object.getFieldList())
   {
      if (field.type < 0)
         continue;
      // A field with three elements is visited as "0", "1" and "2", while a single one is
      // addressed with a null index. Sixteen characters hold the longest S32 and its terminator.
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char index[16];
         strFormat(index, sizeof(index), "%d", element);
         const char* arrayIndex = field.elementCount > 1 ? index : nullptr;
         // A copy: the setter's console work reuses the buffer the value was read into.
         char* value = strDuplicate(getDataField(field.fieldName, arrayIndex), __FILE__, __LINE__);
         // An empty value counts as not set, so a datablock cannot clear a field this way. With
         // Friction 0.3 in both datablocks the object keeps whatever friction it has; with 0.5
         // here, the setter runs.
         if (*value && !equalsDefault(field.fieldName, arrayIndex, value))
            object.setDataField(field.fieldName, arrayIndex, value);
         // The copy is made for every element, used or not, so each pass must reach this line.
         Memory::free(value);
      }
   }
   // Dynamic fields follow the persistent ones and are set without the empty test or the
   // comparison with the default. A datablock without any may have no dictionary.
   if (DynamicFieldDictionary* fields = getFieldDictionary())
      for (DynamicFieldIterator walk(fields); *walk; ++walk)
         object.setDataField(walk->slotName, nullptr, walk->value());
}

ConsoleFunction(setDefaultSceneObjectDatablock, void, 2, 2,
                "(h2dSceneObjectDatablock datablock) - Makes the datablock the default that others are compared with.")
{
   // A name that finds nothing, or an object of another class, gives null here and leaves the
   // current default in place, so script cannot clear the default through this function.
   if (h2dSceneObjectDatablock* datablock = dynamic_cast<h2dSceneObjectDatablock*>(Sim::findObject(argv[1])))
      h2dSceneObjectDatablock::setDefault(datablock);
}
