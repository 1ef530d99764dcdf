// OggMixedSoundTrack: decoded samples into the mixed stream's buffers, play and stop through
// the audio layer's handle.
#include "video/oggMixedSoundTrack.h"

#include "audio/alConstants.h"
#include "audio/audio.h"
#include "audio/oggMixedStreamSource.h"
#include "gl/alEntryPoints.h"

OggMixedSoundTrack::~OggMixedSoundTrack()
{
   // Stopping a sound the layer already let go of (its driver closed) does nothing.
   stop();
   delete mStream;
}

bool OggMixedSoundTrack::hasFreeBuffer()
{
   if (!mFreeBuffer)
      mFreeBuffer = mStream->getFreeBuffer();
   return mFreeBuffer != 0;
}

void OggMixedSoundTrack::queueSamples(const S16* samples, U32 frameCount, U32 channels, U32 rate)
{
   if (!mFreeBuffer)
      return;
   const ALenum format = channels == 1 ? ALenum(AL_FORMAT_MONO16) : ALenum(AL_FORMAT_STEREO16);
   alBufferData(mFreeBuffer, format, samples, ALsizei(frameCount * channels * sizeof(S16)), ALsizei(rate));
   mStream->queueBuffer(mFreeBuffer);
   mFreeBuffer = 0;
}

bool OggMixedSoundTrack::play()
{
   return alxPlayHandle(mHandle) != AudioHandleBits::None;
}

void OggMixedSoundTrack::stop()
{
   alxStop(mHandle);
}

bool OggMixedSoundTrack::isPlaying()
{
   return mStream->isPlaying();
}

F32 OggMixedSoundTrack::getElapsedTime()
{
   return mStream->getElapsedTime();
}
