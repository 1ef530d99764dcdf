// TheoraTexture: plays an Ogg file with a Theora video stream and an optional Vorbis sound
// track into two RGBA textures. A play thread of its own decodes each frame into the back
// frame, waits until the frame is due by the movie clock, and swaps the back and front frames
// under the player's mutex; the main thread draws the front frame.
#pragma once

#include <atomic>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "dgl/textureHandle.h"
#include "platform/threads/mutex.h"
#include "platform/types.h"
#include "video/theoraLibrary.h"
#include "video/theoraSoundTrack.h"
#include "video/theoraYuv.h"

class Semaphore;
class Stream;
class Thread;

// One of the player's two frames: a texture registered from an RGBA bitmap of the video's
// visible size, and whether the bitmap holds a frame the texture has not shown yet.
struct TheoraFrame
{
   bool newFrame = false;
   TextureHandle texture;
};

class TheoraTexture
{
public:
   TheoraTexture();
   virtual ~TheoraTexture();

   // The widest and tallest coded frame played.
   static constexpr U32 MaxFrameSide = 4096;

   // Stops and closes any current movie, opens and parses the one at path, makes the frames
   // and, with startPlaying, starts it. False, with a console message and the player empty,
   // when the movie cannot be played.
   bool setFile(const char* path, bool startPlaying);
   // As setFile, for a movie read from a stream the player takes (and closes like a file's).
   bool setStream(Stream* stream, const char* name, bool startPlaying);

   // Starts the sound and the play thread; true when the thread exists.
   bool startPlayback();
   // Ends playback: the play thread is woken from its wait between frames and joined.
   void stopThread();

   // The front frame; a frame the play thread finished since the last call is uploaded first.
   TheoraFrame* getFrontFrame();
   // The movie clock in seconds: the sound's played time while the sound plays, else the time
   // since the play thread started; 0 without a movie.
   F32 getPosition();

   bool isInitialised() const { return mInitialised; }
   bool isPlaying() const { return mPlaying; }
   bool hasAudio() const { return mHasAudio; }
   // The video's visible size in pixels.
   U32 getWidth() const { return mPicture.width; }
   U32 getHeight() const { return mPicture.height; }
   F32 getFrameRate() const { return mFrameRate; }
   // Frames converted into the back frame since playback started (late frames are skipped).
   U32 getFramesConverted() const { return mFramesConverted; }

   // Stops every movie's play thread, then stops and deletes its sound track, so that the audio
   // layer can shut down under no playing movie; the movies stay open without sound.
   static void shutdownSound();

protected:
   // Makes the track the sound plays through, for the stream's channel count and rate; null
   // when no sound can be made, and the movie then plays silently on the tick-count clock.
   virtual TheoraSoundTrack* createSoundTrack(U32 channels, U32 rate);

private:
   bool parseHeaders();
   bool identifyStreams();
   bool decodeHeaderPackets();
   // Hands a page to the Theora stream and, with sound, to the Vorbis stream.
   void queuePage();
   U32 readBlock();
   bool readPage();
   bool startDecoding();
   void startSound();
   bool makeFrames();
   void freeFrames();
   void dropSound();
   void close();

   static void playThreadBody(void* player);
   void play();
   bool readyVideo(F64& nextFrameTime);
   bool readyAudio();
   void convertFrame();
   void waitUntil(F64 frameTime);
   U32 readTicks();

   Thread* mPlayThread = nullptr;
   Mutex mFrameMutex;
   Semaphore* mWaitSemaphore = nullptr;

   Stream* mStream = nullptr;
   char* mPath = nullptr;

   ogg_sync_state mSync;
   ogg_page mPage;
   ogg_stream_state mTheoraStream;
   ogg_stream_state mVorbisStream;
   theora_info mTheoraInfo;
   theora_comment mTheoraComment;
   theora_state mTheoraState;
   vorbis_info mVorbisInfo;
   vorbis_comment mVorbisComment;
   vorbis_dsp_state mVorbisDsp;
   vorbis_block mVorbisBlock;
   U32 mTheoraHeaders = 0;
   U32 mVorbisHeaders = 0;

   // Which of the library states above are made and must be cleared.
   bool mSyncMade = false;
   bool mCodecInfoMade = false;
   bool mTheoraStreamMade = false;
   bool mVorbisStreamMade = false;
   bool mTheoraDecoderMade = false;
   bool mVorbisSynthesisMade = false;

   bool mInitialised = false;
   std::atomic<bool> mPlaying{false};
   bool mHasAudio = false;
   TheoraSoundTrack* mSoundTrack = nullptr;

   F32 mFrameRate = 0.0f;
   std::atomic<U32> mStartTick{0};
   std::atomic<U32> mFramesConverted{0};

   TheoraPicture mPicture{};
   TheoraYuvTables mTables;
   TheoraFrame mFrames[2];
   TheoraFrame* mFrontFrame = &mFrames[0];
   TheoraFrame* mBackFrame = &mFrames[1];
};
