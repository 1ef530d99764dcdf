// h2dAnimatedSprite: the scene object that plays an animation through the controller it embeds,
// telling scripts when an animation starts and ends and, on request, when its frame changes.
#pragma once

#include "H2D/images/h2dAnimationController.h"
#include "H2D/scene/h2dSceneObject.h"

class h2dAnimatedSprite : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dAnimatedSprite, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   void integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   // The shown frame of the animation over the object's four corners; nothing without one.
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;

   // ---- Object stream and copies (h2dAnimatedSpriteStream.cpp) ----------------------------------
   // The "2DAS" level after the scene object's: the end-reported flag and the controller's level.
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;
   // The scene object's copy, then the destination starts this sprite's animation from its start.
   void copyTo(SimObject* object) override;

   // Starts an animation (startFrame -1: the datablock's own start) and, on success, calls
   // "onAnimationStart" when the object has it.
   bool playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime);

   h2dAnimationController& getController() { return mController; }
   const h2dAnimationController& getController() const { return mController; }
   void setFrameChangeCallback(bool enabled) { mFrameChangeCallback = enabled; }

private:
   static bool setAnimationNameField(ConsoleObject* object, const char* data);
   static const char* getAnimationNameField(ConsoleObject* object, const char* data);

   h2dAnimationController mController;
   bool mEndReported = true;
   bool mFrameChangeCallback = false;
   // Storage the animationName field names; the field's own get and set go to the controller.
   StringTableEntry mAnimationNameField = nullptr;
};
