// The particle effect's persistent fields, life-mode names and script methods.
#include "H2D/particles/h2dParticleEffect.h"

#include "H2D/base/h2dGraphFieldMethods.h"
#include "H2D/particles/h2dParticleEmitter.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
// One table serves three readers: the name lookup, the value lookup and the effectMode field. A
// new life mode needs a row here, or scripts can neither set it by name nor read its name back.
const EnumTable::Enums LifeModeNames[] = {
   {h2dParticleEffect::ModeInfinite, "INFINITE"},
   {h2dParticleEffect::ModeCycle, "CYCLE"},
   {h2dParticleEffect::ModeKill, "KILL"},
   {h2dParticleEffect::ModeStop, "STOP"},
};
// The 4 has to match the rows of LifeModeNames. The two lookups below walk the array itself and
// follow a new row on their own, but this count does not.
const EnumTable LifeModeTable = {4, LifeModeNames};

// "true <count> <time>" after a timed pass that ran, "false" otherwise.
const char* peakResult(bool ran, U32 peakCount, F32 peakTime)
{
   // On a refused pass the count and time carry no result, so they are left out and scripts can
   // test the first word alone.
   if (!ran)
      return "false";
   // The text lives in the console's return buffer, so nobody frees it. A peak of 250 particles at
   // 1.5 s reads "true 250 1.500000".
   char* buffer = Con::getReturnBuffer(32);
   strFormat(buffer, 32, "%s %d %f", "true", S32(peakCount), peakTime);
   return buffer;
}
} // namespace

U32 h2dParticleEffect::getLifeModeValue(const char* name)
{
   for (const EnumTable::Enums& entry : LifeModeNames)
      if (strCompareNoCase(entry.label, name) == 0)
         return U32(entry.index);
   return ModeInfinite;
}

const char* h2dParticleEffect::getLifeModeName(U32 mode)
{
   for (const EnumTable::Enums& entry : LifeModeNames)
      if (U32(entry.index) == mode)
         return entry.label;
   return "";
}

void h2dParticleEffect::declareFields()
{
   // effectFile and effectTime go through setters because writing them has to load a file or clamp
   // a value. The other two fields are written straight into their members, so setting effectMode
   // here does not pass through setEffectLifeMode.
   addProtectedField("effectFile", TypeFilename, FieldOffset(mEffectFile, h2dParticleEffect),
                     &h2dParticleEffect::setEffectFileField, &defaultProtectedGetFn);
   addField("useEffectCollisions", TypeBool, FieldOffset(mUseEffectCollisions, h2dParticleEffect));
   addField("effectMode", TypeEnum, FieldOffset(mEffectMode, h2dParticleEffect), 1, &LifeModeTable);
   addProtectedField("effectTime", TypeF32, FieldOffset(mEffectTime, h2dParticleEffect),
                     &h2dParticleEffect::setEffectTimeField, &defaultProtectedGetFn);
   Parent::declareFields();
}

// The returned bool tells the console whether to store the text itself: true leaves the plain
// write to it, false means the setter has done all that is needed.
bool h2dParticleEffect::setEffectFileField(ConsoleObject* object, const char* data)
{
   h2dParticleEffect* effect = static_cast<h2dParticleEffect*>(object);
   if (!effect->getSceneGraph())
   {
      h2dSceneGraph* pending = h2dSceneGraph::getPendingSceneGraph();
      // With no scene to join, the name is only kept.
      if (!pending)
         return true;
      // The effect joins the pending scene before the load below, so loadEffect runs on an effect
      // that already has a scene graph.
      pending->addToScene(effect, true);
   }
   // The result of the load is dropped, so a script that needs to know whether it worked has to
   // call the loadEffect method instead.
   effect->loadEffect(data);
   return false;
}

bool h2dParticleEffect::setEffectTimeField(ConsoleObject* object, const char* data)
{
   // Negative times become 0: "-2" is stored as 0 and "3.5" as 3.5. Returning false afterwards
   // keeps the console from writing the unclamped number over it.
   static_cast<h2dParticleEffect*>(object)->mEffectTime = mMaxF(strToFloat(data), 0.0f);
   return false;
}

H2D_GRAPH_FIELD_METHODS(h2dParticleEffect)

ConsoleMethod(h2dParticleEffect, addEmitter, S32, 2, 3,
              "(emitter) - Adds an Emitter to the Effect creating a new one if necessary.\n"
              "@param emitter An emitter to add (by name or id); a new one without it.\n"
              "@return The emitter's id, or 0.")
{
   // argv[2] is the first script argument, after the method name and the object, so argc is 2 when
   // none was given. The pointer then stays null, which asks the effect to make a new emitter.
   h2dParticleEmitter* given = nullptr;
   if (argc > 2)
   {
      // The cast gives null both for a name that finds nothing and for an object of another type.
      // Either ends with 0 here, since passing null on would create an emitter the script did not
      // ask for.
      given = dynamic_cast<h2dParticleEmitter*>(Sim::findObject(argv[2]));
      if (!given)
      {
         Con::warnf("h2dParticleEffect::addEmitter() - '%s' is not a particle emitter!", argv[2]);
         return 0;
      }
   }
   // A null comes back when the given emitter belongs to another effect, and scripts see that as
   // id 0.
   h2dParticleEmitter* emitter = object->addEmitter(given);
   return emitter ? S32(emitter->getId()) : 0;
}

ConsoleMethod(h2dParticleEffect, removeEmitter, void, 3, 4,
              "(emitterObject, [bool deleteEmitter]) - Removes an Emitter from the Effect.\n"
              "@param emitterObject The emitter's id.\n@param deleteEmitter Delete it too (default true).\n"
              "@return No return value.")
{
   // The argument is read as a number, so unlike addEmitter this does not look up an emitter by
   // object name.
   object->removeEmitter(SimObjectId(strToInt(argv[2])), argc > 3 ? strToBool(argv[3]) : true);
}

ConsoleMethod(h2dParticleEffect, clearEmitters, void, 2, 2, "() Clear all Emitters from the Effect.\n@return No return value.")
{
   object->clearEmitters();
}

ConsoleMethod(h2dParticleEffect, getEmitterCount, S32, 2, 2, "() Gets Emitter Count for Effect.\n@return The count.")
{
   return S32(object->getEmitterCount());
}

ConsoleMethod(h2dParticleEffect, findEmitterObject, S32, 3, 3,
              "(emitterName$) Finds Emitter Object by name from Effect.\n@param emitterName The emitter name.\n"
              "@return The emitter's id, or -1.")
{
   // Entries are tried in list order, so when two emitters share a name the earlier one wins. An
   // entry whose object is gone yields null and is skipped, though it still counts in
   // getEmitterCount.
   for (U32 i = 0; i < object->getEmitterCount(); ++i)
   {
      h2dParticleEmitter* emitter = object->getEmitter(i);
      if (emitter && strCompareNoCase(emitter->getEmitterName(), argv[2]) == 0)
         return S32(emitter->getId());
   }
   // No match gives -1, whereas getEmitterObject and addEmitter answer 0 when they have no
   // emitter.
   return -1;
}

ConsoleMethod(h2dParticleEffect, getEmitterObject, S32, 3, 3,
              "(emitterIndex) Gets Emitter Object from Effect.\n@param emitterIndex The index.\n"
              "@return The emitter's id, or 0.")
{
   // The index stays signed until it is checked; cast first, -1 would turn into 4294967295. With
   // three emitters 0 to 2 pass and 3 is refused.
   const S32 index = strToInt(argv[2]);
   if (index < 0 || index >= S32(object->getEmitterCount()))
   {
      Con::warnf("h2dParticleEffect::getEmitterId() - Invalid Emitter Index (%d)", index);
      return 0;
   }
   h2dParticleEmitter* emitter = object->getEmitter(U32(index));
   // A valid index can still give 0, without a warning, when the entry's object no longer exists.
   return emitter ? S32(emitter->getId()) : 0;
}

ConsoleMethod(h2dParticleEffect, moveEmitter, void, 4, 4,
              "(fromEmitterIndex, toEmitterIndex) Moves the Emitter Object.\n@param fromEmitterIndex From.\n"
              "@param toEmitterIndex To.\n@return No return value.")
{
   // The second index is where the entry ends up, not a gap to insert before: moving 0 to 2 in A B
   // C D gives B C A D. Whether the move succeeded is not passed on to the script.
   object->moveEmitter(strToInt(argv[2]), strToInt(argv[3]));
}

ConsoleMethod(h2dParticleEffect, findParticlePeak, const char*, 5, 5,
              "(searchTime, timeStep, peakLimit) Finds the time of a particle effect at which there are a peak "
              "number of particles emitted.\n@return \"true\", the peak count and time, or \"false\".")
{
   U32 peakCount = 0;
   F32 peakTime = 0.0f;
   // The limit is converted to unsigned, so -1 becomes 4294967295, a count no pass can exceed, and
   // the search then runs its full time.
   const bool ran = object->findParticlePeak(strToFloat(argv[2]), strToFloat(argv[3]), U32(strToInt(argv[4])),
                                             peakCount, peakTime);
   return peakResult(ran, peakCount, peakTime);
}

ConsoleMethod(h2dParticleEffect, moveEffectTo, const char*, 4, 4,
              "(moveTime, timeStep) Moves an effect's playback to a particular time.\n"
              "@return \"true\", the peak count and time, or \"false\".")
{
   U32 peakCount = 0;
   F32 peakTime = 0.0f;
   // The passes start again from age 0 whatever the current age, so going from 5 s to 6 s replays
   // the first 5 s too. Unlike findParticlePeak, there is no limit that ends them early.
   const bool ran = object->moveEffectTo(strToFloat(argv[2]), strToFloat(argv[3]), peakCount, peakTime);
   return peakResult(ran, peakCount, peakTime);
}

ConsoleMethod(h2dParticleEffect, playEffect, bool, 2, 3,
              "([resetParticles]) Plays the Particle Effect.\n@param resetParticles Clear live particles (default "
              "true).\n@return Whether the effect plays.")
{
   return object->playEffect(argc > 2 ? strToBool(argv[2]) : true);
}

ConsoleMethod(h2dParticleEffect, stopEffect, void, 2, 4,
              "([waitForParticles?, killEffect?]) - Stops the Particle Effect.\n"
              "@param waitForParticles Let the particles live out (default true).\n"
              "@param killEffect Delete the effect when done (default false).\n@return No return value.")
{
   // With no arguments this waits for the particles and keeps the effect. To ask for deletion a
   // script must give both arguments, as the second is read only when argc is above 3.
   object->stopEffect(argc > 2 ? strToBool(argv[2]) : true, argc > 3 && strToBool(argv[3]));
}

ConsoleMethod(h2dParticleEffect, getIsEffectPlaying, bool, 2, 2, "() Whether the effect plays.\n@return Playing.")
{
   return object->getIsEffectPlaying();
}

ConsoleMethod(h2dParticleEffect, setEffectLifeMode, void, 3, 4,
              "(lifeMode, [time]) - Sets the Effect Life Mode/Time.\n@param lifeMode INFINITE, CYCLE, KILL or STOP.\n"
              "@param time The mode's time in seconds.\n@return No return value.")
{
   // An unknown name comes back as ModeInfinite, so a misspelt "KIL" takes the branch below and
   // makes the effect endless with time 0, without a warning.
   const U32 mode = h2dParticleEffect::getLifeModeValue(argv[2]);
   if (mode == h2dParticleEffect::ModeInfinite)
   {
      object->setEffectLifeMode(mode, 0.0f);
      return;
   }
   // Every timed mode needs its time: STOP as much as CYCLE and KILL.
   if (argc < 4)
   {
      Con::warnf("h2dParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!");
      return;
   }
   const F32 time = strToFloat(argv[3]);
   // Written as a negated comparison so that a NaN time is refused as well. STOP is exempt and may
   // have a time of 0.
   if (!(time > 0.0f) && mode != h2dParticleEffect::ModeStop)
   {
      Con::warnf("h2dParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!");
      return;
   }
   object->setEffectLifeMode(mode, time);
}

ConsoleMethod(h2dParticleEffect, getEffectLifeMode, const char*, 2, 2,
              "() Gets the Effect Life Mode/Time.\n@return The mode's name and time.")
{
   // A cycle of 2.5 s reads "CYCLE 2.500000". For a mode outside the table the name is empty, so
   // the text begins with the space.
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, "%s %f", h2dParticleEffect::getLifeModeName(object->getEffectLifeMode()),
             object->getEffectTime());
   return buffer;
}

ConsoleMethod(h2dParticleEffect, setEffectCollisionStatus, void, 3, 3,
              "(status) Set the effect collision status.\n@param status Collide as one object.\n@return No return value.")
{
   object->setUseEffectCollisions(strToBool(argv[2]));
}

ConsoleMethod(h2dParticleEffect, getEffectCollisionStatus, bool, 2, 2,
              "() Get the effect collision status.\n@return Whether the effect collides as one object.")
{
   return object->getUseEffectCollisions();
}

ConsoleMethod(h2dParticleEffect, loadEffect, bool, 3, 3,
              "(effectFile$) Loads a Particle Effect.\n@param effectFile The file.\n@return Success.")
{
   // Unlike writing the effectFile field, this does not add the effect to a pending scene first,
   // and it reports whether the load succeeded.
   return object->loadEffect(argv[2]);
}

ConsoleMethod(h2dParticleEffect, saveEffect, bool, 3, 3,
              "(effectFile$) Saves a Particle Effect to file.\n@param effectFile The file.\n@return Success.")
{
   return object->saveEffect(argv[2]);
}
