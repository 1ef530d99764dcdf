// h2dAnimationDatablock: an animation over an image map: the frames to show in order, the time
// for all of them and how they play (cycling, reversed, ping-pong, random start).
#pragma once

#include "H2D/base/h2dBaseDatablock.h"

class h2dImageMapDatablock;

class h2dAnimationDatablock : public h2dBaseDatablock
{
public:
   DECLARE_CONSOLE_CLASS(h2dAnimationDatablock, h2dBaseDatablock);
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;

   // Rebuilds the frame list from animationFrames against the image map's frames.
   void calculateAnimation();

   h2dImageMapDatablock* getImageMap() const;
   const Vector<U32>& getFrameList() const { return mFrameList; }
   F32 getAnimationTime() const { return mAnimationTime; }
   F32 getFrameTime() const { return mFrameTime; }
   bool getCycle() const { return mCycle; }
   bool getRandomStart() const { return mRandomStart; }
   bool getPingPong() const { return mPingPong; }
   bool getReverse() const { return mReverse; }
   S32 getStartFrame() const { return mStartFrame; }
   void resetStartFrame() { mStartFrame = 0; }

private:
   StringTableEntry mImageMapName = StringTable::insert("");
   StringTableEntry mAnimationFrames = StringTable::insert("");
   F32 mAnimationTime = 1.0f;
   bool mCycle = true;
   bool mRandomStart = false;
   S32 mStartFrame = 0;
   bool mPingPong = false;
   bool mReverse = false;

   SimObjectPtr<SimObject> mImageMap;
   Vector<U32> mFrameList;
   F32 mFrameTime = 0.0f;
};
