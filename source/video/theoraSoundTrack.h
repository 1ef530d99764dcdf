// TheoraSoundTrack: where a movie's decoded Vorbis samples go and what its clock follows
// while they play. A track over the audio layer's mixed stream implements it; the movie
// player owns the track it is given and deletes it when the movie closes.
#pragma once

#include "platform/types.h"

class TheoraSoundTrack
{
public:
   virtual ~TheoraSoundTrack() = default;

   // Play thread: whether a buffer is free for the next block of samples.
   virtual bool hasFreeBuffer() = 0;
   // Play thread: fills the free buffer with frameCount frames of interleaved signed 16-bit
   // samples (mono for one channel, else stereo) at the rate, and queues it.
   virtual void queueSamples(const S16* samples, U32 frameCount, U32 channels, U32 rate) = 0;

   // Main thread: starts and stops the sound.
   virtual bool play() = 0;
   virtual void stop() = 0;

   // Either thread: whether the sound plays, and the seconds of it played so far.
   virtual bool isPlaying() = 0;
   virtual F32 getElapsedTime() = 0;
};
