// The sound track a movie's Vorbis stream plays through: a mixed stream of the audio layer.
#include "audio/audio.h"
#include "audio/oggMixedStreamSource.h"
#include "console/console.h"
#include "platform/log.h"
#include "video/oggMixedSoundTrack.h"
#include "video/theoraTexture.h"

namespace
{
// How every movie's sound plays: at full volume, streamed, not placed in the world, on
// channel 1.
AudioDescriptionData movieSoundDescription()
{
   AudioDescriptionData description;
   description.volume = 1.0f;
   description.isLooping = false;
   description.isStreaming = true;
   description.is3D = false;
   description.referenceDistance = 1.0f;
   description.maxDistance = 100.0f;
   description.coneInsideAngle = 360;
   description.coneOutsideAngle = 360;
   description.coneOutsideVolume = 1.0f;
   description.coneVector = Point3F(0.0f, 0.0f, 1.0f);
   description.environmentLevel = 0.0f;
   description.loopCount = -1;
   description.minLoopGap = 0;
   description.maxLoopGap = 0;
   description.type = 1;
   return description;
}
} // namespace

// The stream's buffers take whatever channel count and rate each block is queued with, so the
// stream itself needs neither.
TheoraSoundTrack* TheoraTexture::createSoundTrack(U32, U32)
{
   const AudioDescriptionData description = movieSoundDescription();
   const AudioHandle handle = alxCreateSourceRaw(&description, "oggMixedStream", nullptr, nullptr);
   if (!handle)
   {
      Log::errorf("Could not alxCreateSource for oggMixedStream.\n");
      return nullptr;
   }
   OggMixedStreamSource* stream = dynamic_cast<OggMixedStreamSource*>(alxFindStream(handle));
   if (!stream)
   {
      alxStop(handle);
      Log::errorf("Could not find oggMixedStreamSource ptr.");
      return nullptr;
   }
   return new OggMixedSoundTrack(handle, stream);
}
