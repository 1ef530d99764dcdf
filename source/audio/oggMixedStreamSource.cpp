// OggMixedStreamSource: 128 buffers handed out to the movie player and taken back once played.
#include "audio/oggMixedStreamSource.h"

#include "audio/alConstants.h"
#include "gl/alEntryPoints.h"

// Lends OpenAL buffers to a caller that fills them with sound, and plays them in the order they
// are queued. The caller repeats getFreeBuffer, its own filling and queueBuffer. The lock is not
// held during the filling, so the stream can close in between, which is why queueBuffer checks
// mOpen again.
OggMixedStreamSource::~OggMixedStreamSource()
{
   close();
}

bool OggMixedStreamSource::open()
{
   MutexHandle lock;
   lock.lock(&mLock);
   stopAndDetach();
   alGetError();
   alGenBuffers(BufferCount, mBuffers);
   if (alGetError() != AL_NO_ERROR)
      return false;
   mOpen = true;
   alSourcei(mSource, AL_LOOPING, AL_FALSE);
   mReady = true;
   return true;
}

void OggMixedStreamSource::close()
{
   MutexHandle lock;
   lock.lock(&mLock);
   if (!mOpen)
      return;
   mReady = false;
   // OpenAL refuses to delete a buffer that is still queued on a source, so detaching comes first.
   stopAndDetach();
   alDeleteBuffers(BufferCount, mBuffers);
   alGetError();
   for (U32 i = 0; i < BufferCount; i++)
   {
      mBuffers[i] = 0;
      mHandedOut[i] = false;
   }
   mOpen = false;
}

ALuint OggMixedStreamSource::getFreeBuffer()
{
   MutexHandle lock;
   lock.lock(&mLock);
   if (!mOpen)
      return 0;
   for (U32 i = 0; i < BufferCount; i++)
      if (!mHandedOut[i])
      {
         // The mark stays set until close; once all 128 are marked, buffers come back through the
         // source's processed ones below.
         mHandedOut[i] = true;
         return mBuffers[i];
      }
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   if (processed <= 0)
      return 0;
   ALuint buffer = 0;
   alSourceUnqueueBuffers(mSource, 1, &buffer);
   ALint size = 0, bits = 0, channels = 0, frequency = 0;
   alGetBufferi(buffer, AL_SIZE, &size);
   alGetBufferi(buffer, AL_BITS, &bits);
   alGetBufferi(buffer, AL_CHANNELS, &channels);
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   // 16-bit stereo at 44100 Hz is 176400 bytes per second, so a buffer of 17640 bytes adds 0.1
   // seconds.
   F64 bytesPerSecond = F64(bits / 8) * F64(channels) * F64(frequency);
   if (bytesPerSecond > 0.0)
      mPlayedSeconds += F32(F64(size) / bytesPerSecond);
   return buffer;
}

bool OggMixedStreamSource::queueBuffer(ALuint buffer)
{
   MutexHandle lock;
   lock.lock(&mLock);
   if (!mOpen)
      return false;
   alSourceQueueBuffers(mSource, 1, &buffer);
   return true;
}

bool OggMixedStreamSource::isPlaying()
{
   MutexHandle lock;
   lock.lock(&mLock);
   if (!mOpen)
      return false;
   ALint state = 0;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   return state == AL_PLAYING;
}

F32 OggMixedStreamSource::getElapsedTime()
{
   MutexHandle lock;
   lock.lock(&mLock);
   F32 offset = 0.0f;
   if (mOpen)
      alGetSourcef(mSource, AL_SEC_OFFSET, &offset);
   // The offset counts from the start of the buffers still queued; unqueuing a played one moves
   // its length into mPlayedSeconds, so the sum does not jump.
   return mPlayedSeconds + offset;
}
