// The particle emitter's images, its name tables and its script methods.
#include "H2D/particles/h2dParticleEmitter.h"

#include "H2D/base/h2dGraphFieldMethods.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/scene/h2dBlendFactorNames.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
// One row of a table that ties a script word to its enum value. modeValue() reads the tables from
// word to value for the setters and modeName() from value to word for the getters, so a new mode
// needs a single new row to work both ways.
struct ModeName
{
   const char* name;
   U32 value;
};

// These words are what scripts pass in and get back, so renaming one changes the script interface
// in both directions.
constexpr ModeName OrientationNames[] = {{"ALIGNED", H2D_PARTICLE_ALIGNED},
                                         {"FIXED", H2D_PARTICLE_FIXED},
                                         {"RANDOM", H2D_PARTICLE_RANDOM}};
constexpr ModeName EmitterTypeNames[] = {{"POINT", H2D_EMITTER_POINT},
                                         {"LINEX", H2D_EMITTER_LINEX},
                                         {"LINEY", H2D_EMITTER_LINEY},
                                         {"AREA", H2D_EMITTER_AREA}};

// Walks the table and answers the first row whose name matches, whatever the case: "aligned" finds
// H2D_PARTICLE_ALIGNED. A word that matches no row gives the fallback without a warning. The
// table's length is deduced from the array, so it must be passed as an array and not as a pointer.
template <size_t N>
U32 modeValue(const ModeName (&table)[N], const char* name, U32 fallback)
{
   for (const ModeName& entry : table)
      if (strCompareNoCase(entry.name, name) == 0)
         return entry.value;
   return fallback;
}

// The reverse lookup, with an empty string for a value outside the table. The answers are string
// literals, so the getters can return them to the console without a return buffer.
template <size_t N>
const char* modeName(const ModeName (&table)[N], U32 value)
{
   for (const ModeName& entry : table)
      if (entry.value == value)
         return entry.name;
   return "";
}
} // namespace

// Runs every check before it changes a member, so a refused call leaves the emitter with the
// image, frame and particles it had. A null or empty name is refused silently, the other failures
// with a warning.
bool h2dParticleEmitter::setImageMap(const char* name, U32 frame)
{
   if (!name || !name[0])
      return false;
   // The cast of a null pointer is null, so a name that finds nothing and a name that finds
   // another kind of object both end in the warning below.
   h2dImageMapDatablock* imageMap = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(name));
   if (!imageMap || !imageMap->getIsValid())
   {
      Con::warnf("h2dParticleEmitter::setImageMap() - h2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // Frames count from 0: an image map of 4 frames accepts 0 to 3. A script's -1 arrives as
   // 4294967295 and is refused here too; the cast in the warning prints it as -1 again.
   if (frame >= imageMap->getFrameCount())
   {
      Con::warnf("h2dParticleEmitter::setImageMap() - Invalid Frame #%d for h2dImageMapDatablock Datablock! (%s)",
                 S32(frame), name);
      return false;
   }
   // From here on the call succeeds. This flag decides whether drawing and the script getters use
   // the still image or the animation, so it has to change together with the image map and its
   // frame.
   mUsingAnimation = false;
   mImageMapName = StringTable::insert(name);
   mImageMap = imageMap;
   mImageMapFrame = frame;
   // Particles born under the previous image or animation are dropped, not carried over to the new
   // one.
   clearParticles();
   return true;
}

// Starts the animation first and switches the emitter over to it only if that succeeds; on failure
// the flag and the stored name stay as they were. The image map's name and frame are left in
// place, hidden from the script getter while the flag is set.
bool h2dParticleEmitter::setAnimationName(const char* name)
{
   if (!mAnimationController.playAnimation(name, false, -1, false))
      return false;
   mUsingAnimation = true;
   mAnimationName = StringTable::insert(name);
   return true;
}

H2D_GRAPH_FIELD_METHODS(h2dParticleEmitter)

// ---- Properties ---------------------------------------------------------------------------------------

ConsoleMethod(h2dParticleEmitter, setVisible, void, 3, 3, "(status?) - Set the Emitters Visibility.")
{
   object->setVisible(strToBool(argv[2]));
}
ConsoleMethod(h2dParticleEmitter, getVisible, bool, 2, 2, "Get the Emitters Visibility.")
{
   return object->getVisible();
}

ConsoleMethod(h2dParticleEmitter, setEmitterName, void, 3, 3, "(emitterName$) - Set the Emitters Name.")
{
   object->setEmitterName(argv[2]);
}
ConsoleMethod(h2dParticleEmitter, getEmitterName, const char*, 2, 2, "Get the Emitters Name.")
{
   return object->getEmitterName();
}

// A boolean setting: its setter stores strToBool of the argument, its getter answers it.
#define H2D_EMITTER_FLAG(Setter, Getter, member, usage, getterUsage)                                               \
   ConsoleMethod(h2dParticleEmitter, Setter, void, 3, 3, usage)                                                    \
   {                                                                                                               \
      object->getSettings().member = strToBool(argv[2]);                                                           \
   }                                                                                                               \
   ConsoleMethod(h2dParticleEmitter, Getter, bool, 2, 2, getterUsage)                                              \
   {                                                                                                               \
      return object->getSettings().member;                                                                         \
   }

// A number setting, read and answered as a float.
#define H2D_EMITTER_NUMBER(Setter, Getter, member, usage, getterUsage)                                             \
   ConsoleMethod(h2dParticleEmitter, Setter, void, 3, 3, usage)                                                    \
   {                                                                                                               \
      object->getSettings().member = strToFloat(argv[2]);                                                          \
   }                                                                                                               \
   ConsoleMethod(h2dParticleEmitter, Getter, F64, 2, 2, getterUsage)                                               \
   {                                                                                                               \
      return object->getSettings().member;                                                                         \
   }

// The settings in this run are stored as given, with no range check and no derived value to
// refresh. Those that need more, such as the fixed force angle and the pivot, have methods of
// their own below. The collisions flag is set by setEmitterCollisionStatus but read back by
// getEffectCollisionStatus.
H2D_EMITTER_FLAG(setFixedAspect, getFixedAspect, fixedAspect, "(fixedAspect) - Set Fixed-Aspect.", "Get Fixed-Aspect.")
H2D_EMITTER_NUMBER(setAlignAngleOffset, getAlignAngleOffset, alignAngleOffset,
                   "(alignAngleOffset) - Set Align-Orientation Angle Offset.", "Get Align-Orientation Angle Offset.")
H2D_EMITTER_NUMBER(setRandomAngleOffset, getRandomAngleOffset, randomAngleOffset,
                   "(randomAngle) - Set Random-Orientation Angle-Offset.", "Get Random-Orientation Angle-Offset.")
H2D_EMITTER_NUMBER(setRandomArc, getRandomArc, randomArc, "(randomArc) - Set Random-Orientation Arc.",
                   "Get Random-Orientation Arc.")
H2D_EMITTER_NUMBER(setFixedAngleOffset, getFixedAngleOffset, fixedAngleOffset,
                   "(randomAngle) - Set Fixed-Orientation Angle-Offset.", "Get Fixed-Orientation Angle-Offset.")
H2D_EMITTER_FLAG(setUseEffectEmission, getUseEffectEmission, useEffectEmission,
                 "(useEffectEmission) - Set Use-Effect-Emission Flag.", "Get Use-Effect-Emission Flag.")
H2D_EMITTER_FLAG(setLinkEmissionRotation, getLinkEmissionRotation, linkEmissionRotation,
                 "(linkEmissionRotation) - Set Link-Emission-Rotation Flag.", "Get Link-Emission-Rotation Flag.")
H2D_EMITTER_FLAG(setIntenseParticles, getIntenseParticles, intenseParticles,
                 "(intenseParticles) - Set Intense-Particles Flag.", "Get Intense-Particles Flag.")
H2D_EMITTER_FLAG(setAttachRotationToEmitter, getAttachRotationToEmitter, attachRotationToEmitter,
                 "(attachRotationToEmitter) - Set Attach-Rotation-To-Emitter Flag.",
                 "Get Attach-Rotation-To-Emitter Flag.")
H2D_EMITTER_FLAG(setFirstInFrontOrder, getFirstInFrontOrder, firstInFrontOrder,
                 "(firstInFrontOrder) - Set First-InFront-Order Flag.", "Get First-InFront-Order Flag.")
H2D_EMITTER_FLAG(setEmitterCollisionStatus, getEffectCollisionStatus, collisions,
                 "Set the emitter collision status.", "Get the emitter collision status.")

ConsoleMethod(h2dParticleEmitter, setFixedForceAngle, void, 3, 3, "(fixedForceAngle) - Set Fixed-Force Angle.")
{
   // Goes through the setter because the direction vector is worked out from the angle: 90 degrees
   // gives (1, 0), and 0 gives (0, -1). Storing the angle alone would leave the old direction in
   // force.
   object->getSettings().setFixedForceAngle(strToFloat(argv[2]));
}
ConsoleMethod(h2dParticleEmitter, getFixedForceAngle, F64, 2, 2, "Get Fixed-Force-Direction.")
{
   return object->getSettings().fixedForceAngle;
}

ConsoleMethod(h2dParticleEmitter, setAlignKeepAligned, void, 3, 3,
              "(keepAligned) - Set Align-Orientation Keep-Aligned Flag.")
{
   object->getSettings().alignKeepAligned = strToBool(argv[2]);
}
ConsoleMethod(h2dParticleEmitter, getAlignKeepAligned, F64, 2, 2, "Get Align-Orientation Keep-Aligned Flag.")
{
   // Declared as a number, unlike the other flag getters, so the flag is turned into 1 or 0 by
   // hand.
   return object->getSettings().alignKeepAligned ? 1.0 : 0.0;
}

ConsoleMethod(h2dParticleEmitter, setParticleOrientationMode, void, 3, 3,
              "(particleOrientationMode$) - Set Particle Orientation.")
{
   // An unknown word selects FIXED, which is also a new emitter's mode, so a misspelt mode
   // replaces the current one instead of leaving it alone.
   object->getSettings().particleOrientationMode = modeValue(OrientationNames, argv[2], H2D_PARTICLE_FIXED);
}
ConsoleMethod(h2dParticleEmitter, getParticleOrientation, const char*, 2, 2, "Get Particle Orientation.")
{
   return modeName(OrientationNames, object->getSettings().particleOrientationMode);
}
// Gives the same answer as getParticleOrientation; scripts may call either name, so the two have
// to stay in step.
ConsoleMethod(h2dParticleEmitter, getParticleOrientationMode, const char*, 2, 2, "Get Particle Orientation.")
{
   return modeName(OrientationNames, object->getSettings().particleOrientationMode);
}

ConsoleMethod(h2dParticleEmitter, setEmitterType, void, 3, 3, "(emitterType$) - Set Emitter Type.")
{
   // An unknown word selects POINT here, again replacing the current type.
   object->getSettings().emitterType = modeValue(EmitterTypeNames, argv[2], H2D_EMITTER_POINT);
}
ConsoleMethod(h2dParticleEmitter, getEmitterType, const char*, 2, 2, "Get Emitter Type.")
{
   return modeName(EmitterTypeNames, object->getSettings().emitterType);
}

ConsoleMethod(h2dParticleEmitter, setImageMap, bool, 3, 4, "(imageMapName$, [int frame]) - Set the ImageMap/Frame.")
{
   // argv[0] and argv[1] hold the method name and the object, so the first script argument is
   // argv[2] and argc is 4 when a frame is given. Without one the frame is 0.
   return object->setImageMap(argv[2], argc > 3 ? U32(strToInt(argv[3])) : 0);
}
ConsoleMethod(h2dParticleEmitter, getImageMapNameFrame, const char*, 2, 2, "Get ImageMap Name and Frame.")
{
   // While an animation is in use the stored image name may be a leftover, so the answer is empty.
   // Otherwise it is the name and the frame in one string, such as "smoke 2".
   if (object->getUsingAnimation())
      return "";
   char* buffer = Con::getReturnBuffer(256);
   strFormat(buffer, 256, "%s %d", object->getImageMapName(), S32(object->getImageMapFrame()));
   return buffer;
}

ConsoleMethod(h2dParticleEmitter, setAnimationName, bool, 3, 3, "(animationName$) - Set the Animation.")
{
   return object->setAnimationName(argv[2]);
}
ConsoleMethod(h2dParticleEmitter, getAnimationName, const char*, 2, 2, "Get Animation Name.")
{
   // The counterpart of getImageMapNameFrame: the name is given only while the animation is the
   // one in use.
   return object->getUsingAnimation() ? object->getAnimationName() : "";
}
ConsoleMethod(h2dParticleEmitter, getUsingAnimation, bool, 2, 2, "Get Using Animation Flag.")
{
   return object->getUsingAnimation();
}

ConsoleMethod(h2dParticleEmitter, setPivotPoint, void, 3, 4, "(pivotX / pivotY) - Set the Pivot-Point.")
{
   // The tokenizer cuts up the string it is given, so it works on a copy and leaves the console's
   // argument whole. The copy takes at most 255 characters, and the line after it guarantees the
   // terminator.
   char words[256];
   strCopyN(words, argv[2], sizeof(words) - 1);
   words[sizeof(words) - 1] = 0;
   const char* parts[3] = {};
   U32 count = 0;
   for (char* word = strTokenize(words, " \t\n"); word; word = strTokenize(nullptr, " \t\n"))
   {
      // Only the first three words are kept, but the count goes on, so a longer list cannot write
      // past the array and is still seen as having too many words.
      if (count < 3)
         parts[count] = word;
      ++count;
   }
   // Two forms are accepted: one argument of two words, "0.2 0.8", or two arguments, "0.2" and
   // "0.8". Mixtures such as "0.2 0.8" followed by "1" have two words and argc 4, match neither
   // branch, and leave the pivot unchanged after the warning.
   if (count == 2 && argc == 3)
      object->getSettings().setPivot(strToFloat(parts[0]), strToFloat(parts[1]));
   else if (count == 1 && argc == 4)
      object->getSettings().setPivot(strToFloat(argv[2]), strToFloat(argv[3]));
   else
      Con::warnf("h2dParticleEmitter::setPivotPoint() - Invalid number of parameters!");
}
ConsoleMethod(h2dParticleEmitter, getPivotPoint, const char*, 2, 2, "Get Pivot-Point.")
{
   char* buffer = Con::getReturnBuffer(32);
   // Six decimals are printed for each number, so the default pivot reads "0.500000 0.500000", a
   // form setPivotPoint takes back as a single argument.
   strFormat(buffer, 32, "%f %f", object->getSettings().pivotX, object->getSettings().pivotY);
   return buffer;
}

ConsoleMethod(h2dParticleEmitter, setSingleParticle, void, 3, 3, "(singleParticle) - Set Single-Particle Flag.")
{
   object->setSingleParticle(strToBool(argv[2]));
}
ConsoleMethod(h2dParticleEmitter, getSingleParticle, bool, 2, 2, "Get Single-Particle Flag.")
{
   return object->getSettings().singleParticle;
}

ConsoleMethod(h2dParticleEmitter, setAttachPositionToEmitter, void, 3, 3,
              "(attachPositionToEmitter) - Set Attach-Position-To-Emitter Flag.")
{
   object->setAttachPositionToEmitter(strToBool(argv[2]));
}
ConsoleMethod(h2dParticleEmitter, getAttachPositionToEmitter, bool, 2, 2, "Get Attach-Position-To-Emitter Flag.")
{
   return object->getSettings().attachPositionToEmitter;
}

ConsoleMethod(h2dParticleEmitter, setBlending, void, 3, 5,
              "(blendStatus?, [srcBlendFactor], [dstBlendFactor]) - Sets the Rendering Blend Options.")
{
   // GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, the same defaults as in the settings. A factor left
   // out goes back to them: calling with the status alone also discards factors set earlier.
   S32 source = 770, destination = 771;
   if (argc > 3)
   {
      source = h2dGetSrcBlendFactorValue(argv[3]);
      // A negative value marks a name the lookup does not know, which is why the factors are held
      // signed until they are stored. The call then carries on with the default instead of being
      // refused.
      if (source < 0)
      {
         Con::warnf("h2dParticleEmitter::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!", argv[3]);
         source = 770;
      }
   }
   if (argc > 4)
   {
      destination = h2dGetDstBlendFactorValue(argv[4]);
      if (destination < 0)
      {
         Con::warnf("h2dParticleEmitter::setBlending() - Invalid dstBlendFactor '%s', defaulting to "
                    "ONE_MINUS_SRC_ALPHA!",
                    argv[4]);
         destination = 771;
      }
   }
   // Both factors are settled and not negative by now, so the unsigned casts keep their values.
   // They are stored even when blending is being turned off.
   h2dParticleEmitterSettings& settings = object->getSettings();
   settings.blending = strToBool(argv[2]);
   settings.srcBlendFactor = U32(source);
   settings.dstBlendFactor = U32(destination);
}
ConsoleMethod(h2dParticleEmitter, getBlending, const char*, 2, 2, "Gets the Rendering Blend Options.")
{
   const h2dParticleEmitterSettings& settings = object->getSettings();
   char* buffer = Con::getReturnBuffer(128);
   // The three words follow the order of setBlending's arguments: status, source factor,
   // destination factor.
   strFormat(buffer, 128, "%d %s %s", settings.blending ? 1 : 0, h2dGetSrcBlendFactorName(settings.srcBlendFactor),
             h2dGetDstBlendFactorName(settings.dstBlendFactor));
   return buffer;
}

ConsoleMethod(h2dParticleEmitter, getParentEffect, S32, 2, 2, "Get the Parent Effect.")
{
   h2dParticleEffect* effect = object->getParentEffect();
   // An effect is handed to scripts by its object id, with 0 standing for no effect.
   return effect ? S32(effect->getId()) : 0;
}

ConsoleMethod(h2dParticleEmitter, loadEmitter, bool, 3, 3, "(emitterFile$) - Loads a Particle Emitter.")
{
   return object->loadEmitter(argv[2]);
}
ConsoleMethod(h2dParticleEmitter, saveEmitter, bool, 3, 3, "(emitterFile$) - Save a Particle Emitter.")
{
   return object->saveEmitter(argv[2]);
}
