// AudioStreamSource: a streamed sound that keeps a queue of OpenAL buffers on one OpenAL source
// and refills the ones that have been played, and the factory that picks its kind by name.
#pragma once

#include "audio/audioDescriptionData.h"
#include "core/stringTable.h"
#include "gl/alTypes.h"

class AudioSampleEnvironment;

class AudioStreamSource
{
public:
   // Each refill unit holds at most this many bytes.
   static constexpr U32 RefillUnitBytes = 0x8000;

   explicit AudioStreamSource(const char* fileName);
   virtual ~AudioStreamSource() = default;
   AudioStreamSource(const AudioStreamSource&) = delete;
   AudioStreamSource& operator=(const AudioStreamSource&) = delete;

   // Opens the file, makes and fills the buffers and queues them on the source.
   virtual bool open() = 0;
   // Refills and queues again the buffers that have been played.
   virtual bool refill() = 0;
   // Frees the buffers and the file.
   virtual void close() = 0;
   virtual F32 getElapsedTime() = 0;
   virtual F32 getTotalTime() = 0;
   void pause();
   void resume();
   // Whether the audio layer deletes the stream when its sound stops. A stream someone else
   // fills and keeps (the movie player's mixed stream) is only closed and forgotten by the layer.
   virtual bool isOwnedByLayer() const { return true; }

   // The per-sound data the audio layer reads and writes directly.
   AudioHandle mHandle = AudioHandleBits::None;
   ALuint mSource = 0;
   AudioDescriptionData mDescription;
   AudioSampleEnvironment* mEnvironment = nullptr;
   Point3F mPosition;
   Point3F mDirection = Point3F(0.0f, 1.0f, 0.0f);
   F32 mPitch = 1.0f;
   F32 mScore = 0.0f;
   U32 mCulledTime = 0;
   // Every byte has been played and the stream does not loop.
   bool mFinished = false;
   // A successful open made the stream ready.
   bool mReady = false;
   // The name given to the factory; open runs again when a culled stream restarts.
   StringTableEntry mFileName;

protected:
   // Stops the source and detaches every buffer from it.
   void stopAndDetach();
};

namespace AudioStreamSourceFactory
{
// "oggMixedStream" (any case) gives a mixed stream; otherwise a name longer than 3 characters
// ending in ".ogg" a Vorbis stream and in ".wav" a WAVE stream; anything else none.
AudioStreamSource* create(const char* fileName);
} // namespace AudioStreamSourceFactory
