// OggMixedSoundTrack: a movie's sound track played through a mixed stream of the audio layer.
// The track owns the stream and its handle: it stops the sound and deletes the stream when it
// goes, whether or not the audio layer still knows the sound.
#pragma once

#include "audio/audioDescriptionData.h"
#include "gl/alTypes.h"
#include "video/theoraSoundTrack.h"

class OggMixedStreamSource;

class OggMixedSoundTrack : public TheoraSoundTrack
{
public:
   OggMixedSoundTrack(AudioHandle handle, OggMixedStreamSource* stream) : mHandle(handle), mStream(stream) {}
   ~OggMixedSoundTrack() override;

   // Takes the stream's next free buffer and keeps it for the next queueSamples.
   bool hasFreeBuffer() override;
   void queueSamples(const S16* samples, U32 frameCount, U32 channels, U32 rate) override;
   bool play() override;
   void stop() override;
   bool isPlaying() override;
   F32 getElapsedTime() override;

   OggMixedSoundTrack(const OggMixedSoundTrack&) = delete;
   OggMixedSoundTrack& operator=(const OggMixedSoundTrack&) = delete;

private:
   AudioHandle mHandle;
   OggMixedStreamSource* mStream;
   // The buffer hasFreeBuffer took; 0 when none waits to be filled. Play thread only.
   ALuint mFreeBuffer = 0;
};
