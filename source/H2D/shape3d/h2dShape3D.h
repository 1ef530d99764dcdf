// h2dShape3D: a scene object that shows a 3D shape inside the 2D scene. The shape is drawn with
// an orthographic projection fitted to its bounds into the screen rectangle the object covers,
// with an orientation, offset and scale of its own; it can spin at a constant angular velocity,
// play one animation sequence at a time and report the sequence's triggers to script.
//
// The script methods take vectors (x, y, z) and store them as (x, z, y); the getters, the
// persistent fields and the drawing use the stored order. Rotations are stored in radians.
#pragma once

#include "H2D/scene/h2dSceneObject.h"
#include "core/stringTable.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

#include <memory>

class TSShapeInstance;
class TSThread;

class h2dShape3D : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dShape3D, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   h2dShape3D();
   ~h2dShape3D() override;

   void onRemove() override;
   // The scene object's copy, then the shape, detail, vectors and animation name.
   void copyTo(SimObject* object) override;
   void integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;
   // The scene object's level, then the "2DS3" level.
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;

   // ---- Shape (h2dShape3D.cpp) -----------------------------------------------------------------
   // Replaces the shape by the one loaded from the file; on failure the object is left without a
   // shape (the shape file keeps the previous name).
   bool setShape(const char* fileName);
   StringTableEntry getShapeFile() const { return mShapeFile; }
   TSShapeInstance* getShapeInstance() const { return mShapeInstance.get(); }
   TSThread* getAnimationThread() const { return mAnimationThread; }
   // Points every named material at the picture of that name in the skin set's folder beside the
   // shape file (the material's extension kept).
   bool setSkin(const char* skinSet, const char* skinName);
   // The existing picture files of the materials, then the shape's animated-texture lists.
   void getTextureFileList(Vector<StringTableEntry>& list);

   // ---- Animation and detail (h2dShape3DAnimation.cpp) --------------------------------------------
   bool playAnimation(const char* name, F32 start, F32 transition);
   bool playAnimationSequence(S32 sequence, F32 start, F32 transition);
   StringTableEntry getAnimationName() const { return mAnimationName; }
   bool setTimeScale(F32 scale);
   bool setTriggerActive(bool active);
   bool getTriggerActive() const { return mTriggerActive; }
   // The stored level and intra-detail reach the instance at its next draw.
   bool setDetailLevel(S32 level, F32 intraDetail);
   S32 getStoredDetailLevel() const { return mDetailLevel; }
   F32 getStoredIntraDetail() const { return mIntraDetail; }
   S32 getDetailLevelCount() const;
   // The instance's current detail level and intra-detail.
   S32 getDetailLevel() const;
   F32 getDetailIntraLevel() const;

   // ---- Orientation, offset and scale, in stored order -----------------------------------------
   // Stores the Euler angles (radians) and rebuilds the orientation from them.
   void setShapeRotation(const Point3F& rotation);
   // Radians per second; spinning while it is not zero.
   void setShapeAngularVelocity(const Point3F& velocity);
   void setShapeOffset(const Point3F& offset) { mShapeOffset = offset; }
   // Refuses, with a warning, a scale with a component that is not above zero.
   bool setShapeScale(const Point3F& scale);
   const Point3F& getShapeRotation() const { return mShapeRotation; }
   const Point3F& getShapeAngularVelocity() const { return mAngularVelocity; }
   const Point3F& getShapeOffset() const { return mShapeOffset; }
   const Point3F& getShapeScale() const { return mShapeScale; }
   const Quaternion& getOrientation() const { return mOrientation; }
   void setOrientation(const Quaternion& orientation) { mOrientation = orientation; }
   bool getSpinning() const { return mSpinning; }

private:
   static bool setShapeField(ConsoleObject* object, const char* data);
   static bool setAnimationField(ConsoleObject* object, const char* data);
   static bool setDetailLevelField(ConsoleObject* object, const char* data);
   static bool setIntraDetailLevelField(ConsoleObject* object, const char* data);
   static bool setAngularVelocityField(ConsoleObject* object, const char* data);
   static bool setOffsetField(ConsoleObject* object, const char* data);
   static bool setRotationField(ConsoleObject* object, const char* data);
   static bool setScaleField(ConsoleObject* object, const char* data);

   // Removes the thread and deletes the instance.
   void destroyShapeInstance();
   void clearTriggerStates();
   // The shared part of the two play methods, once the sequence is known.
   bool playSequence(S32 sequence, F32 start, F32 transition);
   // Reports the triggers the last advance set, in number order; false when a callback deleted
   // the object, which then must not be touched again.
   bool reportTriggers();
   // Turns the orientation by the angular velocity over elapsed seconds.
   void spin(F32 elapsed);
   // Draws the instance into the object's screen rectangle.
   void renderShape();

   StringTableEntry mShapeFile = StringTable::insert("");
   std::unique_ptr<TSShapeInstance> mShapeInstance;
   TSThread* mAnimationThread = nullptr;
   StringTableEntry mAnimationName = StringTable::insert("");
   S32 mDetailLevel = 0;
   F32 mIntraDetail = 0.0f;
   Quaternion mOrientation;
   Point3F mShapeRotation = Point3F(0, 0, 0);
   Point3F mAngularVelocity = Point3F(0, 0, 0);
   bool mSpinning = false;
   bool mTriggerActive = false;
   Point3F mShapeOffset = Point3F(0, 0, 0);
   Point3F mShapeScale = Point3F(1, 1, 1);
};
