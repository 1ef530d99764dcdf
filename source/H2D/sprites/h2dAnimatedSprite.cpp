// The animated sprite's tick (frames advanced, "onAnimationEnd" sent once per started
// animation), its animationName field and its script methods.
#include "H2D/sprites/h2dAnimatedSprite.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "platform/platformString.h"

#include <cstdlib>

IMPLEMENT_CONSOLE_CLASS(h2dAnimatedSprite);

void h2dAnimatedSprite::declareFields()
{
   // The field is routed through two functions: writing it starts an animation, and reading it
   // asks the controller, so the answer follows what the controller holds and not the text last
   // written.
   addProtectedField("animationName", TypeString, FieldOffset(mAnimationNameField, h2dAnimatedSprite),
                     &h2dAnimatedSprite::setAnimationNameField, &h2dAnimatedSprite::getAnimationNameField);
   Parent::declareFields();
}

bool h2dAnimatedSprite::setAnimationNameField(ConsoleObject* object, const char* data)
{
   static_cast<h2dAnimatedSprite*>(object)->playAnimation(data, false, -1, false);
   // False tells the console not to write the text into the field itself; the work was done by
   // starting the animation.
   return false;
}

const char* h2dAnimatedSprite::getAnimationNameField(ConsoleObject* object, const char*)
{
   return static_cast<h2dAnimatedSprite*>(object)->mController.getAnimationName();
}

// The common way in for the field and both script methods. onAnimationStart runs inside this call,
// before the caller gets its result, and only when the controller accepted the animation.
bool h2dAnimatedSprite::playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime)
{
   // Re-arms the end report, so that the animation started here gets an onAnimationEnd of its own.
   mEndReported = false;
   if (!mController.playAnimation(name, autoRestore, startFrame, mergeTime))
      return false;
   if (isMethod("onAnimationStart"))
      Con::executef(this, 1, "onAnimationStart");
   return true;
}

// Each tick either reports a finished animation or advances a running one, not both. The finished
// check comes before the update, so an animation that runs out during updateAnimation is reported
// on the following tick.
void h2dAnimatedSprite::integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (mController.getFinished())
   {
      // Sent without asking first, so that behaviors receive it as well.
      if (!mEndReported)
      {
         // Set before the callback, because the script may start the next animation from
         // onAnimationEnd. playAnimation then clears the flag, and setting it afterwards would
         // swallow that animation's end. It also leaves no member to be written after a callback
         // that may delete the object.
         mEndReported = true;
         h2dSceneGraph::callScript(this, "onAnimationEnd");
      }
      return;
   }
   // The order of the tests matters: updateAnimation does the advancing, so it must run before the
   // callback flag is looked at. With the flag first, sprites without frame reports would stand
   // still.
   if (!mController.isAnimationActive() || !mController.updateAnimation(elapsed) || !mFrameChangeCallback)
      return;
   char frame[16];
   // The position in the animation's frame list, the same value getAnimationFrame returns.
   strFormat(frame, sizeof(frame), "%d", S32(mController.getFrameIndex()));
   if (isMethod("onFrameChange"))
      h2dSceneGraph::callScript(this, "onFrameChange", frame);
}

ConsoleMethod(h2dAnimatedSprite, setFrameChangeCallback, void, 3, 3,
              "(bool enabled) - Sets the frame-change callback status.\n"
              "@param enabled Whether frame changes are reported through onFrameChange.\n@return No return value.")
{
   object->setFrameChangeCallback(strToBool(argv[2]));
}

ConsoleMethod(h2dAnimatedSprite, setAnimationFrame, void, 3, 3,
              "(int frame) - Sets the current animation frame.\n@param frame The frame-list position.\n"
              "@return No return value.")
{
   object->getController().setAnimationFrame(U32(std::atoi(argv[2])));
}

ConsoleMethod(h2dAnimatedSprite, getIsAnimationFinished, bool, 2, 2,
              "() - Checks animation status.\n@return Whether the animation has finished.")
{
   return object->getController().getFinished();
}

ConsoleMethod(h2dAnimatedSprite, getAnimationName, const char*, 2, 2,
              "() - Gets current animation.\n@return The animation's name.")
{
   // The same answer as getAnimation and the animationName field give.
   return object->getController().getAnimationName();
}

ConsoleMethod(h2dAnimatedSprite, getAnimation, const char*, 2, 2,
              "() - Gets current animation.\n@return The animation's name.")
{
   return object->getController().getAnimationName();
}

ConsoleMethod(h2dAnimatedSprite, getAnimationFrame, S32, 2, 2,
              "() - Gets current animation frame.\n@return The frame-list position.")
{
   return S32(object->getController().getFrameIndex());
}

ConsoleMethod(h2dAnimatedSprite, getAnimationTime, F64, 2, 2,
              "() - Gets current animation time.\n@return The time in seconds.")
{
   return object->getController().getAnimationTime();
}

ConsoleMethod(h2dAnimatedSprite, setAnimation, void, 3, 3,
              "(string animationName) - Sets the current animation.\n@param animationName The animation datablock.\n"
              "@return No return value.")
{
   // Starts at the default frame with no restore and no merged time, as writing the animationName
   // field does. The result is dropped, so a script that must know whether the start succeeded has
   // to call playAnimation.
   object->playAnimation(argv[2], false, -1, false);
}

ConsoleMethod(h2dAnimatedSprite, playAnimation, bool, 3, 6,
              "(string animationName, [bool autoRestore], [int frameIndex], [bool mergeTime]) - Plays an animation.\n"
              "@param animationName The animation datablock.\n@param autoRestore Return to the previous animation "
              "at the end.\n@param frameIndex The frame to start at.\n@param mergeTime Carry the previous "
              "animation's progress over.\n@return Returns true on success.")
{
   // Each optional argument is read only when argc shows it is there: with argc 4 only autoRestore
   // is taken from the script, and the others fall back to -1 and false, the values setAnimation
   // passes.
   const bool autoRestore = argc > 3 && strToBool(argv[3]);
   const S32 frame = argc > 4 ? std::atoi(argv[4]) : -1;
   const bool mergeTime = argc > 5 && strToBool(argv[5]);
   return object->playAnimation(argv[2], autoRestore, frame, mergeTime);
}
