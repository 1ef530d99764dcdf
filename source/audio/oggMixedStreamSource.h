// OggMixedStreamSource: a stream that reads no file; the movie player fills its buffers with
// the decoded sound track of a movie from its own thread.
#pragma once

#include "audio/audioStreamSource.h"
#include "platform/threads/mutex.h"

// The movie's play thread takes buffers, queues them and reads the play state while the main
// thread opens, closes, culls and restarts the stream through the audio layer: every use of
// the buffer queue and of the played seconds happens under the stream's lock.
class OggMixedStreamSource : public AudioStreamSource
{
public:
   static constexpr U32 BufferCount = 128;

   explicit OggMixedStreamSource(const char* name) : AudioStreamSource(name) {}
   ~OggMixedStreamSource() override;

   bool open() override;
   bool refill() override { return true; }
   void close() override;
   // Played seconds plus the source's offset into the buffer it plays.
   F32 getElapsedTime() override;
   F32 getTotalTime() override { return 1.0f; }
   // The movie player's sound track keeps the stream and deletes it after stopping its sound.
   bool isOwnedByLayer() const override { return false; }

   // A buffer the caller may fill: each one in turn the first time, then the ones played out.
   // 0 when none is free or the stream is not open.
   ALuint getFreeBuffer();
   // Queues one filled buffer on the source; false when the stream was closed meanwhile.
   bool queueBuffer(ALuint buffer);
   bool isPlaying();

private:
   Mutex mLock;
   ALuint mBuffers[BufferCount] = {};
   bool mHandedOut[BufferCount] = {};
   F32 mPlayedSeconds = 0.0f;
   bool mOpen = false;
};
