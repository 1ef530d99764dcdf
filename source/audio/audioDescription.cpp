// AudioDescription: the playback settings of a sound as a datablock, checked when it is added,
// and their network form.
#include "audio/audioDataBlocks.h"

#include <algorithm>

#include "audio/audio.h"
#include "console/mathConsoleTypes.h"
#include "core/bitStream.h"

// Holds the playback settings a sound is started with, lets scripts set them as fields, and
// carries them over the network. onAdd brings the values into the ranges that the bit widths in
// packData can carry, so it has to run before the settings are packed. unpackData reads in the
// order and widths packData wrote; a setting added to one must be added to the other at the same
// place, or the values after it are read from the wrong bits.
IMPLEMENT_DATABLOCK_CLASS(AudioDescription);

namespace
{
// The channel type travels in enough bits for every one of the 32 channels.
constexpr S32 ChannelTypeBits = 5;
// Five bits hold 0 to 31, so a ChannelCount above 32 has to stop the build instead of losing the
// high bit of a type.
static_assert((1 << ChannelTypeBits) >= S32(Audio::ChannelCount), "every channel must travel");

template <class T>
T clampTo(T value, T low, T high)
{
   return value < low ? low : value > high ? high : value;
}
} // namespace

void AudioDescription::declareFields()
{
   Parent::declareFields();
   // The offsets reach into the embedded mDescription, the struct that alxCreateSourceFor hands on
   // to the audio layer.
   addField("volume", TypeF32, FieldOffset(mDescription.volume, AudioDescription));
   addField("isLooping", TypeBool, FieldOffset(mDescription.isLooping, AudioDescription));
   addField("isStreaming", TypeBool, FieldOffset(mDescription.isStreaming, AudioDescription));
   addField("is3D", TypeBool, FieldOffset(mDescription.is3D, AudioDescription));
   addField("referenceDistance", TypeF32, FieldOffset(mDescription.referenceDistance, AudioDescription));
   addField("maxDistance", TypeF32, FieldOffset(mDescription.maxDistance, AudioDescription));
   addField("coneInsideAngle", TypeS32, FieldOffset(mDescription.coneInsideAngle, AudioDescription));
   addField("coneOutsideAngle", TypeS32, FieldOffset(mDescription.coneOutsideAngle, AudioDescription));
   addField("coneOutsideVolume", TypeF32, FieldOffset(mDescription.coneOutsideVolume, AudioDescription));
   addField("coneVector", TypePoint3F, FieldOffset(mDescription.coneVector, AudioDescription));
   addField("environmentLevel", TypeF32, FieldOffset(mDescription.environmentLevel, AudioDescription));
   addField("loopCount", TypeS32, FieldOffset(mDescription.loopCount, AudioDescription));
   addField("minLoopGap", TypeS32, FieldOffset(mDescription.minLoopGap, AudioDescription));
   addField("maxLoopGap", TypeS32, FieldOffset(mDescription.maxLoopGap, AudioDescription));
   addField("type", TypeS32, FieldOffset(mDescription.type, AudioDescription));
}

bool AudioDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;
   AudioDescriptionData& d = mDescription;
   d.volume = clampTo(d.volume, 0.0f, 1.0f);
   if (d.loopCount < -1)
      d.loopCount = -1;
   // A maximum below the minimum is raised to it: a minimum of 500 with the maximum left at 0
   // gives 500 for both.
   d.maxLoopGap = std::max(d.maxLoopGap, d.minLoopGap);
   d.minLoopGap = std::max(std::min(d.minLoopGap, d.maxLoopGap), 0);
   if (d.is3D)
   {
      if (d.referenceDistance < 0.0f)
         d.referenceDistance = 0.0f;
      // Written as a negated test so that a NaN maximum is replaced too. Equal distances of 20
      // become 20 and 20.01, which leaves distanceFalloff a span to divide by.
      if (!(d.maxDistance > d.referenceDistance))
         d.maxDistance = d.referenceDistance + 0.01f;
      d.coneInsideAngle = clampTo(d.coneInsideAngle, 0, 360);
      // The inside angle is clamped first because it is the lower bound here: 90 inside with 45
      // outside gives 90 for both.
      d.coneOutsideAngle = std::max(std::min(d.coneOutsideAngle, 360), d.coneInsideAngle);
      d.coneOutsideVolume = clampTo(d.coneOutsideVolume, 0.0f, 1.0f);
      d.coneVector.normalize();
      d.environmentLevel = clampTo(d.environmentLevel, 0.0f, 1.0f);
   }
   // The type is used as an index into the channel volumes, so an unknown channel falls back to
   // channel 0.
   if (d.type < 0 || d.type >= S32(Audio::ChannelCount))
      d.type = 0;
   return true;
}

void AudioDescription::packData(BitStream* stream)
{
   const AudioDescriptionData& d = mDescription;
   stream->writeFloat(d.volume, 6);
   // The loop settings follow only for a looping sound; otherwise the receiver keeps the values it
   // already has.
   if (stream->writeFlag(d.isLooping))
   {
      stream->write(d.loopCount);
      stream->write(d.minLoopGap);
      stream->write(d.maxLoopGap);
   }
   stream->writeFlag(d.isStreaming);
   if (stream->writeFlag(d.is3D))
   {
      stream->write(d.referenceDistance);
      stream->write(d.maxDistance);
      // Nine bits hold up to 511, enough for the 360 that onAdd allows.
      stream->writeInt(d.coneInsideAngle, 9);
      stream->writeInt(d.coneOutsideAngle, 9);
      stream->writeFloat(d.coneOutsideVolume, 6);
      stream->writeNormalVector(d.coneVector, 8);
      stream->write(d.environmentLevel);
   }
   stream->writeInt(d.type, ChannelTypeBits);
}

void AudioDescription::unpackData(BitStream* stream)
{
   AudioDescriptionData& d = mDescription;
   d.volume = stream->readFloat(6);
   d.isLooping = stream->readFlag();
   if (d.isLooping)
   {
      stream->read(&d.loopCount);
      stream->read(&d.minLoopGap);
      stream->read(&d.maxLoopGap);
   }
   d.isStreaming = stream->readFlag();
   d.is3D = stream->readFlag();
   if (d.is3D)
   {
      stream->read(&d.referenceDistance);
      stream->read(&d.maxDistance);
      d.coneInsideAngle = stream->readInt(9);
      d.coneOutsideAngle = stream->readInt(9);
      d.coneOutsideVolume = stream->readFloat(6);
      stream->readNormalVector(&d.coneVector, 8);
      stream->read(&d.environmentLevel);
   }
   d.type = stream->readInt(ChannelTypeBits);
}
