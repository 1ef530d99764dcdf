// The animation datablock's frame list and registration.
#include "H2D/images/h2dAnimationDatablock.h"

#include "H2D/images/h2dImageMapDatablock.h"
#include "console/consoleConstructor.h"

#include <cstdlib>
#include <string>

IMPLEMENT_DATABLOCK_CLASS(h2dAnimationDatablock);

void h2dAnimationDatablock::declareFields()
{
   Parent::declareFields();
   // The field holds only a name. onAdd turns it into the object, so a later change of the name
   // does not by itself switch the image map.
   addField("imageMap", TypeString, FieldOffset(mImageMapName, h2dAnimationDatablock));
   addField("animationFrames", TypeString, FieldOffset(mAnimationFrames, h2dAnimationDatablock));
   addField("animationTime", TypeF32, FieldOffset(mAnimationTime, h2dAnimationDatablock));
   addField("animationCycle", TypeBool, FieldOffset(mCycle, h2dAnimationDatablock));
   addField("randomStart", TypeBool, FieldOffset(mRandomStart, h2dAnimationDatablock));
   addField("startFrame", TypeS32, FieldOffset(mStartFrame, h2dAnimationDatablock));
   addField("animationPingPong", TypeBool, FieldOffset(mPingPong, h2dAnimationDatablock));
   addField("animationReverse", TypeBool, FieldOffset(mReverse, h2dAnimationDatablock));
}

h2dImageMapDatablock* h2dAnimationDatablock::getImageMap() const
{
   return dynamic_cast<h2dImageMapDatablock*>(mImageMap.getObject());
}

// The image map must already exist and be valid, because it is looked up by name here and the
// frame list is checked against it. Parent::onAdd runs last, only once there is at least one frame
// to show.
bool h2dAnimationDatablock::onAdd()
{
   mValid = false;
   mImageMap = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(mImageMapName));
   h2dImageMapDatablock* imageMap = getImageMap();
   if (!h2dIsDatablockValid(imageMap))
   {
      Con::warnf("h2dAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! (%s)",
                 imageMap && imageMap->getName() ? imageMap->getName() : "UNKNOWN!");
      mImageMap = nullptr;
      return false;
   }
   calculateAnimation();
   if (!mValid)
      return false;
   return Parent::onAdd();
}

// With no animationFrames text the list is every frame of the image map in order. Otherwise it
// follows the text, where repeats are kept: 0 1 1 2 shows frame 1 for two of the four equal shares
// of the time.
void h2dAnimationDatablock::calculateAnimation()
{
   mFrameList.clear();
   h2dImageMapDatablock* imageMap = getImageMap();
   if (!imageMap)
      return;
   const U32 frameCount = imageMap->getFrameCount();
   const char* const separators = " \t\n";
   if (mAnimationFrames && *mAnimationFrames)
   {
      const std::string frames(mAnimationFrames);
      for (size_t at = frames.find_first_not_of(separators); at != std::string::npos;
           at = frames.find_first_not_of(separators, at))
      {
         const size_t end = frames.find_first_of(separators, at);
         // The last number has no separator after it; end is then npos, which makes substr run to
         // the end of the text and the next search stop the loop. Text that is not a number reads
         // as 0.
         const S32 frame = std::atoi(frames.substr(at, end == std::string::npos ? end : end - at).c_str());
         at = end;
         // The cast turns a negative number into a very large one, so this single comparison
         // rejects both ends.
         if (U32(frame) < frameCount)
         {
            mFrameList.push_back(U32(frame));
            continue;
         }
         Con::printf("h2dAnimationDatablock::calculateAnimation() - Skipping invalid frame #%d for animation (%s) "
                     "using imageMap (%s) which only has frame(s) #0 to #%d!",
                     frame, getName() ? getName() : "", imageMap->getName() ? imageMap->getName() : "",
                     S32(frameCount) - 1);
      }
      if (mFrameList.empty())
      {
         Con::warnf("h2dAnimationController::calculateAnimation() - Invalid h2dAnimationDatablock datablock (%s) - "
                    "Animation has no valid frames!",
                    getName() ? getName() : "");
         return;
      }
   }
   else
      for (U32 i = 0; i < frameCount; i++)
         mFrameList.push_back(i);
   if (mFrameList.empty())
      return;
   mValid = true;
   // animationTime covers the whole list, so 2 seconds over four entries gives 0.5 each. The
   // division relies on the empty list having returned above.
   mFrameTime = mAnimationTime / F32(mFrameList.size());
}

ConsoleMethod(h2dAnimationDatablock, calculateAnimation, void, 2, 2, "() - Rebuilds the animation's frame list.")
{
   object->calculateAnimation();
}
