// AudioEnvironment and AudioSampleEnvironment: their fields and their network form. No setting
// of either reaches OpenAL.
#include "audio/audioDataBlocks.h"

#include "core/bitStream.h"

// Describes two kinds of sound environment as datablocks whose settings scripts fill in and the
// network carries in few bits. Each class packs its numbers against fixed limits and widths, and
// its unpackData repeats the same limits, widths and order. The two sides have to change together,
// since a different limit changes the value read and a different width shifts everything after it.
// An AudioEnvironment travels in one of two forms, a room number or the full list of settings,
// chosen by its first flag.
IMPLEMENT_DATABLOCK_CLASS(AudioEnvironment);
IMPLEMENT_DATABLOCK_CLASS(AudioSampleEnvironment);

namespace
{
// The number beside a name is what mRoom holds and what packData sends, so giving a name another
// number changes what a peer with the old table understands.
const EnumTable::Enums gRoomNames[] = {
   {0, "GENERIC"},     {1, "PADDEDCELL"},    {2, "ROOM"},       {3, "BATHROOM"},      {4, "LIVINGROOM"},
   {5, "STONEROOM"},   {6, "AUDITORIUM"},    {7, "CONCERTHALL"}, {8, "CAVE"},         {9, "ARENA"},
   {10, "HANGAR"},     {11, "CARPETEDHALLWAY"}, {12, "HALLWAY"}, {13, "STONECORRIDOR"}, {14, "ALLEY"},
   {15, "FOREST"},     {16, "CITY"},         {17, "MOUNTAINS"}, {18, "QUARRY"},       {19, "PLAIN"},
   {20, "PARKINGLOT"}, {21, "SEWERPIPE"},    {22, "UNDERWATER"}, {23, "DRUGGED"},     {24, "DIZZY"},
   {25, "PSYCHOTIC"},
};
// The count comes from the array itself, so a name added above is picked up without another
// change.
const EnumTable gRoomTable = {S32(sizeof(gRoomNames) / sizeof(gRoomNames[0])), gRoomNames};

// The room number travels as an unsigned value in this range.
constexpr U32 RoomRangeLast = 27;
} // namespace

// ---- AudioEnvironment -----------------------------------------------------------------------

void AudioEnvironment::declareFields()
{
   Parent::declareFields();
   addField("useRoom", TypeBool, FieldOffset(mUseRoom, AudioEnvironment));
   // The table lets a script write a name for the number: CAVE is stored as 8.
   addField("room", TypeEnum, FieldOffset(mRoom, AudioEnvironment), 1, &gRoomTable);
   addField("roomHF", TypeS32, FieldOffset(mRoomHF, AudioEnvironment));
   addField("reflections", TypeS32, FieldOffset(mReflections, AudioEnvironment));
   addField("reverb", TypeS32, FieldOffset(mReverb, AudioEnvironment));
   addField("roomRolloffFactor", TypeF32, FieldOffset(mRoomRolloffFactor, AudioEnvironment));
   addField("decayTime", TypeF32, FieldOffset(mDecayTime, AudioEnvironment));
   addField("decayHFRatio", TypeF32, FieldOffset(mDecayHFRatio, AudioEnvironment));
   addField("reflectionsDelay", TypeF32, FieldOffset(mReflectionsDelay, AudioEnvironment));
   addField("reverbDelay", TypeF32, FieldOffset(mReverbDelay, AudioEnvironment));
   addField("roomVolume", TypeS32, FieldOffset(mRoomVolume, AudioEnvironment));
   addField("effectVolume", TypeF32, FieldOffset(mEffectVolume, AudioEnvironment));
   addField("damping", TypeF32, FieldOffset(mDamping, AudioEnvironment));
   addField("environmentSize", TypeF32, FieldOffset(mEnvironmentSize, AudioEnvironment));
   addField("environmentDiffusion", TypeF32, FieldOffset(mEnvironmentDiffusion, AudioEnvironment));
   addField("airAbsorption", TypeF32, FieldOffset(mAirAbsorption, AudioEnvironment));
   addField("flags", TypeS32, FieldOffset(mFlags, AudioEnvironment));
}

void AudioEnvironment::packData(BitStream* stream)
{
   // The flag goes first because it tells the reader which form follows. With a room chosen only
   // its number is sent, and the single settings stay behind.
   if (stream->writeFlag(mUseRoom))
   {
      stream->writeUnsignedInRange(U32(mRoom), 0, RoomRangeLast);
      return;
   }
   // The whole numbers are sent against their own lower and upper limits: this range has 10001
   // possible values, the one for reflections 20001 and the one for reverb 12001.
   stream->writeIntInRange(mRoomHF, -10000, 0);
   stream->writeIntInRange(mReflections, -10000, 10000);
   stream->writeIntInRange(mReverb, -10000, 2000);
   stream->writeFloatInRange(mRoomRolloffFactor, 0.1f, 10.0f, 8);
   // Eight bits can tell at most 256 values apart, so over 0.1 to 20 the decay time moves in steps
   // of about 0.08, and the receiver may hold a slightly different number from the one set.
   stream->writeFloatInRange(mDecayTime, 0.1f, 20.0f, 8);
   stream->writeFloatInRange(mDecayHFRatio, 0.1f, 20.0f, 8);
   // A short range with nine bits gives much finer steps, about 0.0006 for this delay.
   stream->writeFloatInRange(mReflectionsDelay, 0.0f, 0.3f, 9);
   stream->writeFloatInRange(mReverbDelay, 0.0f, 0.1f, 7);
   stream->writeIntInRange(mRoomVolume, -10000, 0);
   stream->writeFloatInRange(mEffectVolume, 0.0f, 1.0f, 8);
   stream->writeFloatInRange(mDamping, 0.0f, 2.0f, 9);
   stream->writeFloatInRange(mEnvironmentSize, 1.0f, 100.0f, 10);
   stream->writeFloatInRange(mEnvironmentDiffusion, 0.0f, 1.0f, 8);
   stream->writeFloatInRange(mAirAbsorption, -100.0f, 0.0f, 10);
   // Six bits carry flag values from 0 to 63.
   stream->writeInt(mFlags, 6);
}

void AudioEnvironment::unpackData(BitStream* stream)
{
   mUseRoom = stream->readFlag();
   // This has to leave at the same point as packData does. The other settings keep what they held
   // before, so with mUseRoom set they say nothing about the sender.
   if (mUseRoom)
   {
      mRoom = S32(stream->readUnsignedInRange(0, RoomRangeLast));
      return;
   }
   // Reached only when no room was chosen; mRoom then keeps its earlier value, as it was not sent.
   mRoomHF = stream->readIntInRange(-10000, 0);
   mReflections = stream->readIntInRange(-10000, 10000);
   mReverb = stream->readIntInRange(-10000, 2000);
   mRoomRolloffFactor = stream->readFloatInRange(0.1f, 10.0f, 8);
   mDecayTime = stream->readFloatInRange(0.1f, 20.0f, 8);
   mDecayHFRatio = stream->readFloatInRange(0.1f, 20.0f, 8);
   mReflectionsDelay = stream->readFloatInRange(0.0f, 0.3f, 9);
   mReverbDelay = stream->readFloatInRange(0.0f, 0.1f, 7);
   mRoomVolume = stream->readIntInRange(-10000, 0);
   mEffectVolume = stream->readFloatInRange(0.0f, 1.0f, 8);
   mDamping = stream->readFloatInRange(0.0f, 2.0f, 9);
   mEnvironmentSize = stream->readFloatInRange(1.0f, 100.0f, 10);
   mEnvironmentDiffusion = stream->readFloatInRange(0.0f, 1.0f, 8);
   mAirAbsorption = stream->readFloatInRange(-100.0f, 0.0f, 10);
   // Read with the six bits it was written with; a seventh flag would need a wider number on both
   // sides.
   mFlags = stream->readInt(6);
}

// ---- AudioSampleEnvironment -----------------------------------------------------------------

void AudioSampleEnvironment::declareFields()
{
   Parent::declareFields();
   addField("direct", TypeS32, FieldOffset(mDirect, AudioSampleEnvironment));
   addField("directHF", TypeS32, FieldOffset(mDirectHF, AudioSampleEnvironment));
   addField("room", TypeS32, FieldOffset(mRoom, AudioSampleEnvironment));
   addField("obstruction", TypeF32, FieldOffset(mObstruction, AudioSampleEnvironment));
   addField("obstructionLFRatio", TypeF32, FieldOffset(mObstructionLFRatio, AudioSampleEnvironment));
   addField("occlusion", TypeF32, FieldOffset(mOcclusion, AudioSampleEnvironment));
   addField("occlusionLFRatio", TypeF32, FieldOffset(mOcclusionLFRatio, AudioSampleEnvironment));
   addField("occlusionRoomRatio", TypeF32, FieldOffset(mOcclusionRoomRatio, AudioSampleEnvironment));
   addField("roomRolloff", TypeF32, FieldOffset(mRoomRolloff, AudioSampleEnvironment));
   addField("airAbsorption", TypeF32, FieldOffset(mAirAbsorption, AudioSampleEnvironment));
   addField("outsideVolumeHF", TypeS32, FieldOffset(mOutsideVolumeHF, AudioSampleEnvironment));
   addField("flags", TypeS32, FieldOffset(mFlags, AudioSampleEnvironment));
}

void AudioSampleEnvironment::packData(BitStream* stream)
{
   // There is no leading flag here: the same settings are sent each time, so the layout is fixed.
   // The direct and room levels may rise to 1000, while their HF partners end at 0.
   stream->writeIntInRange(mDirect, -10000, 1000);
   stream->writeIntInRange(mDirectHF, -10000, 0);
   stream->writeIntInRange(mRoom, -10000, 1000);
   stream->writeIntInRange(mRoomHF, -10000, 0);
   // Nine bits allow 512 values and the eight of the ratio below allow 256, so the ratio is kept
   // half as finely over the same range.
   stream->writeFloatInRange(mObstruction, 0.0f, 1.0f, 9);
   stream->writeFloatInRange(mObstructionLFRatio, 0.0f, 1.0f, 8);
   stream->writeFloatInRange(mOcclusion, 0.0f, 1.0f, 9);
   stream->writeFloatInRange(mOcclusionLFRatio, 0.0f, 1.0f, 8);
   // The same nine bits now cover 0 to 10 instead of 0 to 1, so a step is ten times as large,
   // about 0.02.
   stream->writeFloatInRange(mOcclusionRoomRatio, 0.0f, 10.0f, 9);
   stream->writeFloatInRange(mRoomRolloff, 0.0f, 10.0f, 9);
   // This range runs from 0 to 10, unlike the setting of the same name in AudioEnvironment, which
   // runs from -100 to 0; the two cannot share limits.
   stream->writeFloatInRange(mAirAbsorption, 0.0f, 10.0f, 9);
   stream->writeIntInRange(mOutsideVolumeHF, -10000, 0);
   // Three bits carry flag values from 0 to 7.
   stream->writeInt(mFlags, 3);
}

void AudioSampleEnvironment::unpackData(BitStream* stream)
{
   // Each value is stored as it is read, so this sequence has to follow packData line by line.
   mDirect = stream->readIntInRange(-10000, 1000);
   mDirectHF = stream->readIntInRange(-10000, 0);
   mRoom = stream->readIntInRange(-10000, 1000);
   mRoomHF = stream->readIntInRange(-10000, 0);
   mObstruction = stream->readFloatInRange(0.0f, 1.0f, 9);
   mObstructionLFRatio = stream->readFloatInRange(0.0f, 1.0f, 8);
   mOcclusion = stream->readFloatInRange(0.0f, 1.0f, 9);
   mOcclusionLFRatio = stream->readFloatInRange(0.0f, 1.0f, 8);
   mOcclusionRoomRatio = stream->readFloatInRange(0.0f, 10.0f, 9);
   mRoomRolloff = stream->readFloatInRange(0.0f, 10.0f, 9);
   mAirAbsorption = stream->readFloatInRange(0.0f, 10.0f, 9);
   mOutsideVolumeHF = stream->readIntInRange(-10000, 0);
   mFlags = stream->readInt(3);
}
