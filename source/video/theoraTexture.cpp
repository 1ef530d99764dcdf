// TheoraTexture's life: opening a movie (headers, decoder, sound, frames), starting and
// stopping its play thread, and closing it.
#include "video/theoraTexture.h"

#include "audio/audio.h"
#include "core/memory.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/vector.h"
#include "dgl/gBitmap.h"
#include "platform/log.h"
#include "platform/platformString.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"

namespace
{
// Every player that exists, so that the audio layer's shutdown can stop their sound first.
// Players are made and destroyed on the main thread only.
Vector<TheoraTexture*>& livePlayers()
{
   static Vector<TheoraTexture*> players;
   return players;
}

const char* pixelFormatName(theora_pixelformat format)
{
   switch (format)
   {
   case OC_PF_422:
      return "4:2:2";
   case OC_PF_444:
      return "4:4:4";
   default:
      return "reserved";
   }
}
} // namespace

TheoraTexture::TheoraTexture()
{
   Audio::setDriverClosingHook(&TheoraTexture::shutdownSound);
   livePlayers().push_back(this);
}

TheoraTexture::~TheoraTexture()
{
   close();
   Vector<TheoraTexture*>& players = livePlayers();
   for (U32 i = 0; i < players.size(); ++i)
      if (players[i] == this)
      {
         players.erase(i);
         break;
      }
}

void TheoraTexture::shutdownSound()
{
   for (TheoraTexture* player : livePlayers())
   {
      player->stopThread();
      player->dropSound();
   }
}

bool TheoraTexture::setFile(const char* path, bool startPlaying)
{
   close();
   Stream* stream = gResourceManager ? gResourceManager->openStream(path) : nullptr;
   if (!stream)
   {
      Log::errorf("TheoraTexture::setFile - Theora file '%s' not found.", path);
      return false;
   }
   return setStream(stream, path, startPlaying);
}

bool TheoraTexture::setStream(Stream* stream, const char* name, bool startPlaying)
{
   close();
   mStream = stream;
   mPath = strDuplicate(name, __FILE__, __LINE__);
   Log::printf("TheoraTexture - Loading file '%s'", name);
   // The decoder's library is loaded with the first movie; without it none opens.
   if (!Theora::library.load())
   {
      close();
      return false;
   }

   ogg_sync_init(&mSync);
   mSyncMade = true;
   Theora::comment_init(&mTheoraComment);
   Theora::info_init(&mTheoraInfo);
   vorbis_comment_init(&mVorbisComment);
   vorbis_info_init(&mVorbisInfo);
   mCodecInfoMade = true;

   if (!parseHeaders())
   {
      Log::errorf("TheoraTexture::setFile - Failed to parse Ogg headers");
      close();
      return false;
   }
   if (!startDecoding() || !makeFrames())
   {
      close();
      return false;
   }
   mInitialised = true;
   if (startPlaying)
      startPlayback();
   return true;
}

bool TheoraTexture::startDecoding()
{
   // The frames are converted from 4:2:0 planes only; other layouts would be read past their
   // chroma rows.
   if (mTheoraInfo.pixelformat != OC_PF_420)
   {
      Log::errorf("TheoraTexture::setFile - Theora %s video is not supported; only 4:2:0 plays.",
                  pixelFormatName(mTheoraInfo.pixelformat));
      return false;
   }
   // The decoder's planes, the two frame bitmaps and their textures all grow with the coded
   // frame, which a few bytes of header can declare at up to a million pixels a side. No movie
   // a game plays is wider or taller than 4096 pixels, so a larger one is refused before
   // anything of its size is allocated.
   if (mTheoraInfo.width == 0 || mTheoraInfo.height == 0 || mTheoraInfo.width > MaxFrameSide ||
       mTheoraInfo.height > MaxFrameSide)
   {
      Log::errorf("TheoraTexture::setFile - the Theora frame of %ux%u in '%s' is too large; movies of up to "
                  "%ux%u are played.",
                  mTheoraInfo.width, mTheoraInfo.height, mPath, MaxFrameSide, MaxFrameSide);
      return false;
   }
   if (Theora::decode_init(&mTheoraState, &mTheoraInfo) != 0)
   {
      Log::errorf("TheoraTexture::setFile - Failed to start the Theora decoder");
      return false;
   }
   mTheoraDecoderMade = true;
   mFrameRate = mTheoraInfo.fps_denominator ? F32(mTheoraInfo.fps_numerator) / F32(mTheoraInfo.fps_denominator) : 0.0f;
   Log::printf("   Ogg logical stream %x is Theora %dx%d %.02f fps video", U32(mTheoraStream.serialno),
               S32(mTheoraInfo.width), S32(mTheoraInfo.height), mFrameRate);
   Log::printf("      - Frame content is %dx%d with offset (%d,%d).", S32(mTheoraInfo.frame_width),
               S32(mTheoraInfo.frame_height), S32(mTheoraInfo.offset_x), S32(mTheoraInfo.offset_y));
   if (mHasAudio)
      startSound();
   return true;
}

void TheoraTexture::startSound()
{
   vorbis_synthesis_init(&mVorbisDsp, &mVorbisInfo);
   vorbis_block_init(&mVorbisDsp, &mVorbisBlock);
   mVorbisSynthesisMade = true;
   Log::printf("   Ogg logical stream %x is Vorbis %d channel %d Hz audio.", U32(mVorbisStream.serialno),
               mVorbisInfo.channels, S32(mVorbisInfo.rate));
   mSoundTrack = createSoundTrack(U32(mVorbisInfo.channels), U32(mVorbisInfo.rate));
   if (!mSoundTrack)
      dropSound();
}

// Without a track the movie goes on silently: the Vorbis stream and its decoder go.
void TheoraTexture::dropSound()
{
   if (mSoundTrack)
   {
      mSoundTrack->stop();
      delete mSoundTrack;
      mSoundTrack = nullptr;
   }
   if (mVorbisSynthesisMade)
   {
      vorbis_block_clear(&mVorbisBlock);
      vorbis_dsp_clear(&mVorbisDsp);
      mVorbisSynthesisMade = false;
   }
   if (mVorbisStreamMade)
   {
      ogg_stream_clear(&mVorbisStream);
      mVorbisStreamMade = false;
      if (mCodecInfoMade)
      {
         vorbis_comment_clear(&mVorbisComment);
         vorbis_info_clear(&mVorbisInfo);
         vorbis_comment_init(&mVorbisComment);
         vorbis_info_init(&mVorbisInfo);
      }
   }
   mHasAudio = false;
}

bool TheoraTexture::makeFrames()
{
   // The bitmaps take the visible picture, at least one pixel each way.
   mPicture.offsetX = mTheoraInfo.offset_x;
   mPicture.offsetY = mTheoraInfo.offset_y;
   mPicture.width = mTheoraInfo.frame_width ? mTheoraInfo.frame_width : 1;
   mPicture.height = mTheoraInfo.frame_height ? mTheoraInfo.frame_height : 1;
   for (TheoraFrame& frame : mFrames)
   {
      GBitmap* bitmap = new GBitmap();
      if (!bitmap->allocateBitmap(mPicture.width, mPicture.height, false, RGBA))
      {
         delete bitmap;
         Log::errorf("TheoraTexture::setFile - Theora frame of %ux%u is too large.", mPicture.width, mPicture.height);
         freeFrames();
         return false;
      }
      frame.texture = TextureHandle(nullptr, bitmap, true);
      frame.newFrame = false;
   }
   mFrontFrame = &mFrames[0];
   mBackFrame = &mFrames[1];
   mTables.build();
   return true;
}

void TheoraTexture::freeFrames()
{
   for (TheoraFrame& frame : mFrames)
   {
      frame.texture.release();
      frame.newFrame = false;
   }
}

bool TheoraTexture::startPlayback()
{
   if (!mInitialised || mPlaying)
      return mPlayThread != nullptr;
   // A thread whose movie ended has returned; it is joined before the next one starts.
   if (mPlayThread)
      stopThread();
   if (mSoundTrack)
   {
      readyAudio();
      mSoundTrack->play();
   }
   mWaitSemaphore = new Semaphore(0);
   mFramesConverted = 0;
   // Playing from here on, so that a caller never sees a starting movie as ended.
   mPlaying = true;
   mPlayThread = new Thread(&TheoraTexture::playThreadBody, this, false);
   mPlayThread->start();
   return mPlayThread != nullptr;
}

void TheoraTexture::stopThread()
{
   mPlaying = false;
   if (!mPlayThread)
      return;
   mPlayThread->shouldStop = true;
   mWaitSemaphore->release();
   mPlayThread->join();
   delete mPlayThread;
   mPlayThread = nullptr;
   delete mWaitSemaphore;
   mWaitSemaphore = nullptr;
}

void TheoraTexture::close()
{
   stopThread();
   dropSound();
   if (mTheoraStreamMade)
      ogg_stream_clear(&mTheoraStream);
   if (mTheoraDecoderMade)
      Theora::clear(&mTheoraState);
   if (mCodecInfoMade)
   {
      Theora::comment_clear(&mTheoraComment);
      Theora::info_clear(&mTheoraInfo);
      vorbis_comment_clear(&mVorbisComment);
      vorbis_info_clear(&mVorbisInfo);
   }
   if (mSyncMade)
      ogg_sync_clear(&mSync);
   mTheoraStreamMade = mTheoraDecoderMade = mCodecInfoMade = mSyncMade = false;
   if (mStream)
   {
      if (gResourceManager)
         gResourceManager->closeStream(mStream);
      else
         delete mStream;
      mStream = nullptr;
   }
   mInitialised = false;
   freeFrames();
   mPicture = TheoraPicture{};
   mFrameRate = 0.0f;
   Memory::free(mPath);
   mPath = nullptr;
}
