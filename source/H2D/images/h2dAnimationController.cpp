// The animation controller: starting animations, advancing their time into frames, and the
// controller's "2DAC" stream level.
#include "H2D/images/h2dAnimationController.h"

#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "console/console.h"
#include "core/stream.h"
#include "math/mRandom.h"

#include <cmath>

namespace
{
// "2DAC" with its first character in the low byte.
constexpr U32 HeaderId = U32('2') | U32('D') << 8 | U32('A') << 16 | U32('C') << 24;
// saveStream writes this number and loadStream accepts no other, so raising it makes streams saved
// with 1 unreadable unless loadStream also learns to take the old number.
constexpr U32 CurrentVersion = 1;
} // namespace

// The pointer is held as a plain SimObject, so the cast gives null both when nothing is set and
// when the object is of another type. Callers must test the result.
h2dAnimationDatablock* h2dAnimationController::getAnimation() const
{
   return dynamic_cast<h2dAnimationDatablock*>(mAnimation.getObject());
}

// mFinished starts out true, so a controller that has played nothing is inactive. The datablock
// and its image map are looked up on each call, because either may have gone since the animation
// was started.
bool h2dAnimationController::isAnimationActive() const
{
   const h2dAnimationDatablock* animation = getAnimation();
   return !mFinished && animation && animation->getImageMap();
}

// Moves only the time: the end for a reversed animation, zero otherwise. The shown frame follows
// at the next updateAnimation, and a finished animation stays finished.
void h2dAnimationController::resetTime()
{
   const h2dAnimationDatablock* animation = getAnimation();
   mAnimationTime = animation && animation->getReverse() ? mTotalTime : 0.0f;
}

bool h2dAnimationController::playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime)
{
   if (!name || !*name)
      return false;
   h2dAnimationDatablock* animation = dynamic_cast<h2dAnimationDatablock*>(Sim::findObject(name));
   if (!h2dIsDatablockValid(animation))
   {
      Con::warnf("h2dAnimationController::playAnimation() - Invalid h2dAnimationDatablock datablock (%s)", name);
      return false;
   }
   // The frame list must not be empty, since the code below subtracts one from its size and
   // divides by it.
   if (animation->getFrameList().empty())
   {
      Con::warnf("h2dAnimationController::playAnimation() - Cannot play h2dAnimationDatablock datablock (%s) - "
                 "Animation has no frames!",
                 name);
      return false;
   }
   if (!h2dIsDatablockValid(animation->getImageMap()))
   {
      Con::warnf("h2dAnimationController::playAnimation() - Animation doesn't have a valid imageMap datablock! (%s)",
                 name);
      return false;
   }

   // A negative fraction means there is no earlier time to merge, either because merging was not
   // asked for or because no valid animation with a positive length was set.
   F32 fraction = -1.0f;
   if (h2dIsDatablockValid(getAnimation()))
   {
      if (mergeTime && mTotalTime > 0.0f)
         fraction = mAnimationTime / mTotalTime;
      mLastAnimationName = mAnimationName;
      mImageMap = nullptr;
   }

   mAnimationName = StringTable::insert(name);
   mAnimation = animation;
   mImageMap = animation->getImageMap();
   mReversed = animation->getReverse();
   const U32 frames = animation->getFrameList().size();
   // Four frames over 2 seconds give a last position of 3 and 0.5 seconds a frame. These are
   // copies taken at the start, and updateAnimation works from them.
   mLastFrame = frames - 1;
   mFrameTime = animation->getAnimationTime() / F32(frames);
   mTotalTime = animation->getAnimationTime();

   // The first source that applies sets the start time: the merged fraction, the caller's start
   // frame, a random time, then the datablock's start frame. Merging keeps the relative place, so
   // 0.5 of 2 seconds becomes 1 second of a 4 second animation.
   if (mergeTime && fraction >= 0.0f)
      mAnimationTime = mTotalTime * fraction;
   else if (startFrame != -1)
   {
      if (startFrame < 0 || U32(startFrame) > mLastFrame)
      {
         Con::warnf("h2dAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#%d of %d in %s)",
                    startFrame, S32(mLastFrame), name);
         startFrame = 0;
      }
      mAnimationTime = F32(startFrame) * mFrameTime;
   }
   else if (animation->getRandomStart())
      mAnimationTime = mGetRandomF(0.0f, mTotalTime * 0.999f);
   else
   {
      if (animation->getStartFrame() < 0 || U32(animation->getStartFrame()) > mLastFrame)
      {
         Con::warnf("h2dAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at frame#0! "
                    "(frame#%d of %d in %s)",
                    animation->getStartFrame(), S32(mLastFrame), name);
         // This changes the datablock itself, not just this run, so later plays of it by any
         // controller read 0 as its start frame.
         animation->resetStartFrame();
      }
      mAnimationTime = F32(animation->getStartFrame()) * mFrameTime;
   }
   // Reverse play counts time down, so the start is mirrored. Start frame 1 of four over 1 second
   // gives 0.25, which becomes 0.75.
   if (animation->getReverse())
      mAnimationTime = mTotalTime - mAnimationTime;

   // No position equals ~0u, so the update below sees a change even if the new animation opens on
   // the position the old one showed.
   mCurrentFrame = ~0u;
   mLastInvalidFrame = 0;
   mAutoRestore = autoRestore;
   mFinished = false;
   // A step of zero picks and shows the opening frame at once, so the texture and coordinates need
   // not wait for the first real step.
   updateAnimation(0.0f);
   return true;
}

// Moves the time in the current direction, handles the end of the run, turns the time into a
// position in the frame list and shows it. For ping-pong, mReversed is the direction of the
// current leg, while the datablock's reverse flag stays the direction of the first.
bool h2dAnimationController::updateAnimation(F32 elapsed)
{
   if (!isAnimationActive())
      return false;
   h2dAnimationDatablock* animation = getAnimation();
   const bool pingPong = animation->getPingPong();

   if (mReversed)
   {
      mAnimationTime -= elapsed;
      if (pingPong && mAnimationTime < 0.0f)
         mAnimationTime = 0.0f;
   }
   else
   {
      mAnimationTime += elapsed;
      if (pingPong && mAnimationTime > mTotalTime)
         mAnimationTime = mTotalTime;
   }

   if (animation->getCycle())
   {
      // Stepping back 0.3 from 0.1 seconds gives -0.2, which becomes 1.8 in a 2 second cycle.
      // Forward time is left to grow, as the fmod below folds it.
      if (mAnimationTime < 0.0f)
         mAnimationTime += mTotalTime;
   }
   else
   {
      const bool atEnd = mReversed ? mAnimationTime <= 0.0f : mAnimationTime >= mTotalTime;
      // A ping-pong run that does not cycle ends after its second leg. Played forward, reaching
      // the total time only turns it round, and reaching zero on the way back finishes it.
      const bool firstPingPongLeg = pingPong && mReversed == animation->getReverse();
      if (atEnd && !firstPingPongLeg)
      {
         mFinished = true;
         // The animation brought back takes over this controller; its own start has shown its
         // first frame.
         if (mAutoRestore && playAnimation(mLastAnimationName, false, -1, false))
            return true;
         // At exactly the total time fmod would give 0 and show the first frame. For four frames
         // over 2 seconds, half a frame less is 1.75, which gives position 3.
         mAnimationTime = mTotalTime - mFrameTime * 0.5f;
      }
   }

   mWrappedTime = std::fmod(mAnimationTime, mTotalTime);
   S32 position;
   if (!pingPong)
      position = S32(mWrappedTime / mFrameTime);
   else if (mAnimationTime >= mTotalTime)
      position = S32(mLastFrame);
   else if (mAnimationTime <= 0.0f)
      position = 0;
   else
      position = S32(mWrappedTime / mFrameTime);

   if (position < 0 || position > S32(mLastFrame))
   {
      if (!pingPong)
      {
         // The same bad position on successive updates is reported once. Position 0 is always
         // valid here, so 0 can serve as the value for nothing reported yet.
         if (U32(position) != mLastInvalidFrame)
         {
            Con::warnf("h2dAnimationController::updateAnimation() - Invalid Frame#%d Selected for Animation (%s)",
                       position, mAnimationName);
            mLastInvalidFrame = U32(position);
         }
         return false;
      }
      mReversed = position > S32(mLastFrame);
      position = mReversed ? S32(mLastFrame) : 0;
   }

   mFrameIndex = U32(position);
   // Must be compared before showFrame, which overwrites mCurrentFrame.
   const bool changed = mFrameIndex != mCurrentFrame;
   showFrame(mFrameIndex);

   // The turn comes after the frame is shown, so the end frame appears before the next update
   // starts the other leg.
   if (pingPong)
   {
      if (!mReversed && mAnimationTime >= mTotalTime)
      {
         mReversed = true;
         mAnimationTime = mTotalTime;
      }
      else if (mReversed && mAnimationTime <= 0.0f)
      {
         mReversed = false;
         mAnimationTime = 0.0f;
      }
   }
   return changed;
}

// The position indexes the animation's frame list, and the entry there is the image map's frame
// number: with the list 5 2, position 0 shows frame 5. The caller must have checked that the
// animation and image map exist and that the position is in range.
void h2dAnimationController::showFrame(U32 position)
{
   const h2dAnimationDatablock* animation = getAnimation();
   const h2dImageMapDatablock* imageMap = animation->getImageMap();
   const U32 frame = animation->getFrameList()[position];
   const h2dOutputFrame& info = imageMap->getFrameInfo(frame);
   mTexture = imageMap->getFrameTextureHandle(frame);
   mTexCoords[0] = info.texLeft;
   mTexCoords[1] = info.texTop;
   mTexCoords[2] = info.texRight;
   mTexCoords[3] = info.texBottom;
   mTexCoords[4] = info.texWidth;
   mTexCoords[5] = info.texHeight;
   mFrameRect[0] = info.pageX;
   mFrameRect[1] = info.pageY;
   mFrameRect[2] = info.pageWidth;
   mFrameRect[3] = info.pageHeight;
   mCurrentFrame = position;
}

void h2dAnimationController::setAnimationFrame(U32 position)
{
   if (!isAnimationActive())
   {
      Con::warnf("h2dAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or is invalid!");
      return;
   }
   if (position > mLastFrame)
   {
      Con::warnf("h2dAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#%d of %d in %s)",
                 S32(position), S32(mLastFrame), mAnimationName);
      return;
   }
   // Only the time is set, and the zero step derives the frame from it, so play continues from
   // there: position 2 at 0.5 seconds a frame gives 1 second.
   mAnimationTime = mFrameTime * F32(position);
   updateAnimation(0.0f);
}

bool h2dAnimationController::saveStream(Stream& stream, U32 serialiseKey)
{
   // A repeated nonzero key means this controller was already written in the same save, so nothing
   // is written again. Key 0 always writes.
   if (serialiseKey != 0 && serialiseKey == mLastSerialiseKey)
      return true;
   mLastSerialiseKey = serialiseKey;
   if (!stream.write(HeaderId) || !stream.write(CurrentVersion))
   {
      Con::warnf("h2dAnimationController::saveStream() - Couldn't Save Stream Header/Version!");
      return false;
   }
   if (!stream.write(mFinished))
      return false;
   // A finished controller's level ends after this flag. loadStream stops at the same point, so
   // the two must change together.
   if (mFinished)
      return true;
   if (!stream.write(mAutoRestore))
      return false;
   if (mAutoRestore)
      stream.writeString(mLastAnimationName, 255);
   stream.writeString(mAnimationName, 255);
   // The string writes are not checked one by one; the stream's status covers them here.
   return stream.getStatus() == Stream::Ok;
}

bool h2dAnimationController::loadStream(Stream& stream)
{
   U32 header = 0, version = 0;
   if (!stream.read(&header) || header != HeaderId)
   {
      Con::warnf("h2dAnimationController::loadStream() - Invalid Stream Header ID!");
      return false;
   }
   if (!stream.read(&version) || version != CurrentVersion)
   {
      Con::warnf("h2dAnimationController::loadStream() - Could not find handler for Version %d!", S32(version));
      return false;
   }
   U8 finished = 0;
   if (!stream.read(&finished))
      return false;
   if (finished)
      return true;
   U8 autoRestore = 0;
   if (!stream.read(&autoRestore))
      return false;
   char lastName[256] = "";
   if (autoRestore)
      stream.readString(lastName);
   char name[256] = "";
   stream.readString(name);
   // Everything is read and checked before any member changes, so a failed read leaves the
   // controller as it was.
   if (stream.getStatus() != Stream::Ok)
      return false;
   if (autoRestore)
      mLastAnimationName = StringTable::insert(lastName);
   // The played time is not in the stream, so the animation begins at its datablock's own start. A
   // name that cannot be played does not fail the load, since the level has been read in full.
   playAnimation(name, autoRestore != 0, -1, false);
   return true;
}
