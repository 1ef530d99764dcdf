// h2dAnimationController: plays one animation for one user. It keeps the animation time, turns
// it into the shown frame, and hands the user that frame's texture page, texture coordinates
// and rectangle. Its state is saved as the "2DAC" level of the owner's object stream.
#pragma once

#include "H2D/images/h2dImageMapHandle.h"
#include "dgl/textureHandle.h"
#include "sim/simObject.h"

class h2dAnimationDatablock;
class Stream;

class h2dAnimationController
{
public:
   h2dAnimationController() = default;
   virtual ~h2dAnimationController() = default;
   h2dAnimationController(const h2dAnimationController&) = delete;
   h2dAnimationController& operator=(const h2dAnimationController&) = delete;

   virtual bool loadStream(Stream& stream);
   virtual bool saveStream(Stream& stream, U32 serialiseKey);

   // Starts the named animation; startFrame -1 takes the datablock's own start. False, with the
   // running animation left as it was, when the name gives no playable animation.
   bool playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime);
   // Advances the time; true when the shown frame changed.
   bool updateAnimation(F32 elapsed);
   void setAnimationFrame(U32 position);
   void resetTime();
   bool isAnimationActive() const;
   TextureHandle getFrameTextureHandle() const { return mTexture; }

   h2dAnimationDatablock* getAnimation() const;
   StringTableEntry getAnimationName() const { return mAnimationName; }
   U32 getCurrentFrame() const { return mCurrentFrame; }
   U32 getFrameIndex() const { return mFrameIndex; }
   F32 getAnimationTime() const { return mAnimationTime; }
   bool getFinished() const { return mFinished; }
   const F32* getTexCoords() const { return mTexCoords; }
   const U32* getFrameRect() const { return mFrameRect; }

private:
   void showFrame(U32 position);

   StringTableEntry mAnimationName = StringTable::insert("");
   SimObjectPtr<SimObject> mAnimation;
   StringTableEntry mLastAnimationName = StringTable::insert("");
   U32 mCurrentFrame = ~0u;
   h2dImageMapHandle mImageMap;
   U32 mFrameIndex = 0;
   // Page x, page y, width, height of the shown frame.
   U32 mFrameRect[4] = {};
   // Left, top, right, bottom, width share, height share.
   F32 mTexCoords[6] = {};
   TextureHandle mTexture;
   U32 mLastFrame = 0;
   F32 mAnimationTime = 0.0f;
   F32 mWrappedTime = 0.0f;
   F32 mTotalTime = 0.0f;
   F32 mFrameTime = 0.0f;
   bool mAutoRestore = false;
   bool mFinished = true;
   U32 mLastInvalidFrame = 0;
   bool mReversed = false;
   U32 mLastSerialiseKey = 0;
};
