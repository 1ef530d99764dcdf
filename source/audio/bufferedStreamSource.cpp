// BufferedStreamSource: opening, filling and refilling the 16 queued buffers of a file stream.
#include "audio/bufferedStreamSource.h"

#include "audio/alConstants.h"
#include "core/resManager.h"
#include "gl/alEntryPoints.h"

namespace
{
// The scratch area every unit is read into before it goes to OpenAL (main thread only).
char gUnitScratch[AudioStreamSource::RefillUnitBytes];
} // namespace

bool BufferedStreamSource::fillBuffer(ALuint buffer, bool& filled)
{
   filled = false;
   if (mRemainingBytes <= RefillUnitBytes)
      mEndReached = true;
   U32 bytes = readUnit(gUnitScratch, RefillUnitBytes);
   if (bytes == 0 && !queuesEmptyUnits())
   {
      mEndReached = true;
      return true;
   }
   mRemainingBytes = bytes < mRemainingBytes ? mRemainingBytes - bytes : 0;
   alGetError();
   alBufferData(buffer, mFormat, gUnitScratch, ALsizei(bytes), ALsizei(mRate));
   if (alGetError() != AL_NO_ERROR)
      return false;
   filled = true;
   return true;
}

void BufferedStreamSource::rewindWhenLooping()
{
   if (!mEndReached || !mDescription.isLooping)
      return;
   rewindData();
   mRemainingBytes = mTotalBytes;
   mEndReached = false;
}

bool BufferedStreamSource::openBuffers()
{
   // Opening again (a culled stream restarting) starts from the beginning of the file.
   mReady = false;
   mFinished = false;
   mEndReached = false;
   stopAndDetach();
   mStream = gResourceManager ? gResourceManager->openStream(mFileName) : nullptr;
   if (!mStream)
      return false;
   mFileOpen = true;
   if (!openDecoder())
      return false;

   alGetError();
   alGenBuffers(BufferCount, mBuffers);
   if (alGetError() != AL_NO_ERROR)
      return false;
   mBuffersMade = true;

   U32 filledCount = 0;
   for (U32 i = 0; i < BufferCount; i++)
   {
      bool filled = false;
      if (!fillBuffer(mBuffers[i], filled))
         return false;
      if (filled)
         filledCount++;
      if (mEndReached)
         break;
   }
   U32 queued = queuesEveryBufferAtOpen() ? BufferCount : filledCount;
   alGetError();
   // Buffers queued without data still carry the stream's format, as OpenAL wants every
   // buffer of one queue to share it.
   for (U32 i = filledCount; i < queued; i++)
      alBufferData(mBuffers[i], mFormat, gUnitScratch, 0, ALsizei(mRate));
   alSourceQueueBuffers(mSource, ALsizei(queued), mBuffers);
   if (alGetError() != AL_NO_ERROR)
      return false;
   mBuffersToPlayAfterEnd = queued;
   alSourcei(mSource, AL_LOOPING, AL_FALSE);
   mReady = true;
   return true;
}

bool BufferedStreamSource::refill()
{
   if (!mReady || mFinished)
      return false;
   rewindWhenLooping();
   alGetError();
   // A source that ran dry before the data ended starts again; one that stopped after the end
   // has played everything, and its buffers are counted down below.
   if (restartsWhenStopped() && !mEndReached)
   {
      ALint state = 0;
      alGetSourcei(mSource, AL_SOURCE_STATE, &state);
      if (state == AL_STOPPED)
      {
         alSourcePlay(mSource);
         return true;
      }
   }
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   for (ALint i = 0; i < processed; i++)
   {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         return false;
      if (mEndReached)
      {
         if (mBuffersToPlayAfterEnd)
            mBuffersToPlayAfterEnd--;
         if (mBuffersToPlayAfterEnd == 0)
         {
            mFinished = true;
            return false;
         }
         continue;
      }
      bool filled = false;
      if (!fillBuffer(buffer, filled))
         return false;
      if (filled)
      {
         alSourceQueueBuffers(mSource, 1, &buffer);
         if (alGetError() != AL_NO_ERROR)
            return false;
      }
      rewindWhenLooping();
   }
   return true;
}

void BufferedStreamSource::close()
{
   // Nothing is left to refill until the stream is opened again.
   mReady = false;
   mFileOpen = false;
   stopAndDetach();
   if (mStream)
   {
      closeDecoder();
      gResourceManager->closeStream(mStream);
      mStream = nullptr;
   }
   if (mBuffersMade)
   {
      alDeleteBuffers(BufferCount, mBuffers);
      for (ALuint& buffer : mBuffers)
         buffer = 0;
      mBuffersMade = false;
   }
}
