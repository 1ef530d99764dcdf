// TheoraTexture's play thread: decoding video and sound ahead of the movie clock, converting
// each due frame into the back frame, waiting for its time and swapping it to the front.
#include <cmath>

#include "dgl/gBitmap.h"
#include "platform/platformAssert.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"
#include "video/theoraTexture.h"

namespace
{
// One buffer of the sound track holds at most this many bytes of samples.
constexpr U32 SoundBufferBytes = 16384;
// How often the sound's buffers are refilled once the video has ended.
constexpr F64 SoundOnlyPollSeconds = 0.05;

void writeThreadLine(const char* format)
{
   char line[64];
   strFormat(line, sizeof(line), format, S32(ThreadManager::getCurrentThreadId()));
   Platform::outputDebugString(line);
}

S16 toSample(float value)
{
   const F32 scaled = std::round(value * 32768.0f);
   return S16(scaled > 32767.0f ? 32767 : (scaled < -32768.0f ? -32768 : S32(scaled)));
}
} // namespace

void TheoraTexture::playThreadBody(void* player)
{
   static_cast<TheoraTexture*>(player)->play();
}

U32 TheoraTexture::readTicks()
{
   return Platform::getRealMilliseconds();
}

F32 TheoraTexture::getPosition()
{
   if (!mInitialised)
      return 0.0f;
   if (mSoundTrack && mSoundTrack->isPlaying())
      return mSoundTrack->getElapsedTime();
   return F32(readTicks() - mStartTick) * 0.001f;
}

void TheoraTexture::play()
{
   writeThreadLine("Theora play thread #%i starts");
   mPlaying = true;
   mStartTick = readTicks();
   bool videoMore = true;
   bool audioMore = mSoundTrack != nullptr;
   F64 nextFrameTime = 0.0;
   while (mPlaying && !mPlayThread->shouldStop)
   {
      if (audioMore)
         audioMore = readyAudio();
      if (videoMore)
         videoMore = readyVideo(nextFrameTime);
      if (!videoMore && !audioMore)
         break;
      // A video that ended keeps its last frame showing while the sound plays on, and the
      // thread looks at the sound's buffers again a little later instead of spinning.
      if (videoMore)
         convertFrame();
      else
         nextFrameTime = F64(getPosition()) + SoundOnlyPollSeconds;
      waitUntil(nextFrameTime);
      if (videoMore)
      {
         mFrameMutex.lock();
         TheoraFrame* shown = mBackFrame;
         mBackFrame = mFrontFrame;
         mFrontFrame = shown;
         mFrameMutex.unlock();
      }
   }
   mPlaying = false;
   writeThreadLine("Theora play thread #%i exits");
}

// Waits on the semaphore until the frame is due; a stop releases it and ends the wait early.
void TheoraTexture::waitUntil(F64 frameTime)
{
   const F64 waitMs = (frameTime - F64(getPosition())) * 1000.0;
   if (!(waitMs >= 1.0))
      return;
   mWaitSemaphore->acquire(true, waitMs < F64(S32_MAX) ? S32(waitMs) : S32_MAX);
}

bool TheoraTexture::readyVideo(F64& nextFrameTime)
{
   PROFILE_SCOPE(TheoraTexture_readyVideo);
   ogg_packet packet;
   for (;;)
   {
      const int got = ogg_stream_packetout(&mTheoraStream, &packet);
      if (got == 0)
      {
         if (!readPage())
            return false;
         continue;
      }
      if (got < 0)
         continue;
      Theora::decode_packetin(&mTheoraState, &packet);
      nextFrameTime = Theora::granule_time(&mTheoraState, mTheoraState.granulepos) + 1.0 / F64(mFrameRate);
      // A frame already late is skipped for the next one.
      if (F64(getPosition()) < nextFrameTime)
         return true;
   }
}

bool TheoraTexture::readyAudio()
{
   PROFILE_SCOPE(TheoraTexture_readyAudio);
   const U32 channels = U32(mVorbisInfo.channels);
   const U32 maxFrames = SoundBufferBytes / (channels * 2);
   S16 samples[SoundBufferBytes / 2];
   while (mSoundTrack->hasFreeBuffer())
   {
      float** pcm = nullptr;
      int available;
      while ((available = vorbis_synthesis_pcmout(&mVorbisDsp, &pcm)) <= 0)
      {
         ogg_packet packet;
         const int got = ogg_stream_packetout(&mVorbisStream, &packet);
         if (got > 0)
         {
            if (vorbis_synthesis(&mVorbisBlock, &packet) == 0)
               vorbis_synthesis_blockin(&mVorbisDsp, &mVorbisBlock);
         }
         else if (got == 0 && !readPage())
         {
            Platform::outputDebugString("[Theora] Audio stream at end");
            return false;
         }
      }
      const U32 frames = U32(available) < maxFrames ? U32(available) : maxFrames;
      for (U32 frame = 0; frame < frames; ++frame)
         for (U32 channel = 0; channel < channels; ++channel)
            samples[frame * channels + channel] = toSample(pcm[channel][frame]);
      vorbis_synthesis_read(&mVorbisDsp, int(frames));
      mSoundTrack->queueSamples(samples, frames, channels, U32(mVorbisInfo.rate));
   }
   return true;
}

void TheoraTexture::convertFrame()
{
   yuv_buffer yuv;
   if (Theora::decode_YUVout(&mTheoraState, &yuv) != 0)
      return;
   const TheoraYuvPlanes planes{yuv.y_width, yuv.y_height, yuv.y_stride, yuv.uv_width, yuv.uv_height, yuv.uv_stride,
                                yuv.y, yuv.u, yuv.v};
   GBitmap* bitmap = mBackFrame->texture.getBitmap();
   if (!bitmap || !convertTheoraYuvToRgba(mTables, planes, mPicture, bitmap->getWritableBits()))
      return;
   mBackFrame->newFrame = true;
   ++mFramesConverted;
}

TheoraFrame* TheoraTexture::getFrontFrame()
{
   MutexHandle lock;
   lock.lock(&mFrameMutex);
   if (mFrontFrame->newFrame)
   {
      mFrontFrame->texture.refresh();
      mFrontFrame->newFrame = false;
   }
   return mFrontFrame;
}
