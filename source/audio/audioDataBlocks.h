// The four audio datablocks that scripts declare and the server sends to its clients:
// AudioEnvironment (reverb settings of a space) and AudioSampleEnvironment (per-sound
// environment settings), declared, checked and networked only; AudioDescription (how a sound
// plays) and AudioProfile (a sound file with a description). Their console types name them in
// fields and arguments.
#pragma once

#include "audio/audioBuffer.h"
#include "audio/audioDescriptionData.h"
#include "console/consoleTypes.h"
#include "sim/simDatablock.h"

DefineConsoleType(TypeAudioEnvironmentPtr)
DefineConsoleType(TypeAudioSampleEnvironmentPtr)
DefineConsoleType(TypeAudioDescriptionPtr)
DefineConsoleType(TypeAudioProfilePtr)

class AudioEnvironment : public SimDataBlock
{
public:
   DECLARE_CONSOLE_CLASS(AudioEnvironment, SimDataBlock);
   [[gnu::cold]] static void declareFields();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   bool mUseRoom = true;
   S32 mRoom = 0;
   S32 mRoomHF = 0;
   S32 mReflections = 0;
   S32 mReverb = 0;
   F32 mRoomRolloffFactor = 0.1f;
   F32 mDecayTime = 0.1f;
   F32 mDecayHFRatio = 0.1f;
   F32 mReflectionsDelay = 0.0f;
   F32 mReverbDelay = 0.0f;
   S32 mRoomVolume = 0;
   F32 mEffectVolume = 0.0f;
   F32 mDamping = 0.0f;
   F32 mEnvironmentSize = 10.0f;
   F32 mEnvironmentDiffusion = 1.0f;
   F32 mAirAbsorption = 0.0f;
   S32 mFlags = 0;
};

class AudioSampleEnvironment : public SimDataBlock
{
public:
   DECLARE_CONSOLE_CLASS(AudioSampleEnvironment, SimDataBlock);
   [[gnu::cold]] static void declareFields();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   S32 mDirect = 0;
   S32 mDirectHF = 0;
   S32 mRoom = 0;
   // A value with no field name: only networked.
   S32 mRoomHF = 0;
   F32 mObstruction = 0.0f;
   F32 mObstructionLFRatio = 0.0f;
   F32 mOcclusion = 0.0f;
   F32 mOcclusionLFRatio = 0.0f;
   F32 mOcclusionRoomRatio = 0.0f;
   F32 mRoomRolloff = 0.0f;
   F32 mAirAbsorption = 0.0f;
   S32 mOutsideVolumeHF = 0;
   S32 mFlags = 0;
};

class AudioDescription : public SimDataBlock
{
public:
   DECLARE_CONSOLE_CLASS(AudioDescription, SimDataBlock);
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   AudioDescriptionData mDescription;
};

class AudioProfile : public SimDataBlock
{
public:
   DECLARE_CONSOLE_CLASS(AudioProfile, SimDataBlock);
   [[gnu::cold]] static void declareFields();

   ~AudioProfile() override;
   bool onAdd() override;
   void onRemove() override;
   bool preload(bool server, char errorBuffer[256]) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   StringTableEntry mFilename = nullptr;
   AudioDescription* mDescriptionObject = nullptr;
   AudioSampleEnvironment* mSampleEnvironment = nullptr;
   bool mPreload = false;
   // The sound's buffer, held while the profile lives when it preloads.
   Resource<AudioBuffer> mBuffer;
};
