// h2dSceneObjectDatablock: a shared configuration for scene objects. It holds one value for each
// of the scene object's persistent fields; an object configured by it takes the values that
// differ from those of the process-wide default datablock, through its own field setters. The
// datablock keeps the set of objects it configures.
#pragma once

#include "H2D/base/h2dBaseDatablock.h"
#include "math/mColor.h"
#include "math/mPoint2.h"

class h2dSceneObject;

class h2dSceneObjectDatablock : public h2dBaseDatablock
{
public:
   DECLARE_CONSOLE_CLASS(h2dSceneObjectDatablock, h2dBaseDatablock);
   [[gnu::cold]] static void declareFields();

   h2dSceneObjectDatablock();

   bool onAdd() override;
   // The set of users goes with the datablock.
   void onRemove() override;

   // The objects configured by this datablock; null until the datablock is registered.
   SimSet* getUsers() const { return mUsers; }

   // The process-wide default against which values are compared, or null.
   static h2dSceneObjectDatablock* getDefault();
   static void setDefault(h2dSceneObjectDatablock* datablock);

   // Sets the datablock's values on the object: every persistent field of the object's class
   // whose datablock value is not empty and differs from the default datablock's, then every
   // dynamic field of the datablock.
   void applyTo(h2dSceneObject& object);
   // Whether value equals (ignoring letter case) the datablock's value of that field.
   bool holdsValue(StringTableEntry fieldName, const char* value);

private:
   SimSet* mUsers = nullptr;

   StringTableEntry mSuperClass;
   StringTableEntry mClass;
   bool mUseMouseEvents = false;
   bool mEnabled = true;
   bool mPaused = false;
   bool mVisible = true;
   F32 mLifetime = 0.0f;
   Point2F mPosition = Point2F(0.0f, 0.0f);
   Point2F mSize = Point2F(10.0f, 10.0f);
   F32 mRotation = 0.0f;
   F32 mAutoRotation = 0.0f;
   bool mFlipX = false;
   bool mFlipY = false;
   Point2F mSortPoint = Point2F(0.0f, 0.0f);
   S32 mLayer = 0;
   S32 mGraphGroup = 0;
   F32 mMountRotation = 0.0f;
   F32 mAutoMountRotation = 0.0f;
   StringTableEntry mWorldLimitMode;
   Point2F mWorldLimitMin = Point2F(0.0f, 0.0f);
   Point2F mWorldLimitMax = Point2F(0.0f, 0.0f);
   bool mWorldLimitCallback = false;
   bool mCollisionActiveSend = false;
   bool mCollisionActiveReceive = false;
   bool mCollisionPhysicsSend = true;
   bool mCollisionPhysicsReceive = true;
   S32 mCollisionGroups = -1;
   S32 mCollisionLayers = -1;
   bool mCollisionCallback = false;
   Point2F mCollisionPolyScale = Point2F(1.0f, 1.0f);
   F32 mCollisionCircleScale = 1.0f;
   S32 mCollisionMaxIterations = 3;
   StringTableEntry mCollisionDetectionMode;
   StringTableEntry mCollisionResponseMode;
   bool mCollisionCircleSuperscribed = true;
   Vector<Point2F> mCollisionPolyList;
   bool mBlendingEnabled = true;
   StringTableEntry mSrcBlendFactor;
   StringTableEntry mDstBlendFactor;
   ColorF mBlendColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   Point2F mConstantForce = Point2F(0.0f, 0.0f);
   bool mConstantForceGravitic = false;
   F32 mForceScale = 1.0f;
   bool mImmovable = false;
   bool mForwardOnly = false;
   bool mAutoMassInertia = true;
   F32 mMass = 1.0f;
   F32 mInertia = 16.6f;
   F32 mDensity = 0.01f;
   F32 mFriction = 0.3f;
   F32 mRestitution = 1.0f;
   F32 mDamping = 0.0f;
   Point2F mLinearVelocity = Point2F(0.0f, 0.0f);
   F32 mAngularVelocity = 0.0f;
   F32 mMinLinearVelocity = 0.0f;
   F32 mMaxLinearVelocity = 10000.0f;
   F32 mMinAngularVelocity = 0.0f;
   F32 mMaxAngularVelocity = 10000.0f;
   Vector<Point2F> mLinkPoints;
   Point2F mMountOffset = Point2F(0.0f, 0.0f);
   F32 mMountForce = 0.0f;
   bool mMountTrackRotation = true;
   bool mMountOwned = true;
   bool mMountInheritAttributes = true;
};
