// BufferedStreamSource: what the Vorbis and WAVE streams share: 16 OpenAL buffers refilled from
// a file in units of at most 32 KB, looping by rewinding the file as soon as its last data has
// been read, and counting the buffers still to be played once the data has ended.
#pragma once

#include "audio/audioStreamSource.h"

class Stream;

class BufferedStreamSource : public AudioStreamSource
{
public:
   static constexpr U32 BufferCount = 16;

   explicit BufferedStreamSource(const char* fileName) : AudioStreamSource(fileName) {}

   bool refill() override;
   void close() override;

protected:
   // The kind's own steps: opening its file's decoder after the stream is open (false when
   // the file cannot be read), reading the next unit (at most `size` bytes; the count read),
   // going back to the first sample, and closing the decoder.
   virtual bool openDecoder() = 0;
   virtual U32 readUnit(char* destination, U32 size) = 0;
   virtual void rewindData() = 0;
   virtual void closeDecoder() {}
   // True when a source that ran dry is started again by the next refill.
   virtual bool restartsWhenStopped() const = 0;
   // True when a unit of 0 bytes is still filled and queued.
   virtual bool queuesEmptyUnits() const = 0;
   // True when every buffer is queued at open, filled or not; else only the filled ones.
   virtual bool queuesEveryBufferAtOpen() const = 0;

   // Clears end-reached, stops the source, opens the file and the decoder, makes the buffers,
   // fills them and queues them.
   bool openBuffers();
   // Reads the next unit into buffer; sets end-reached when this unit takes the last data.
   // False when an OpenAL error occurs; `filled` tells whether the buffer got data.
   bool fillBuffer(ALuint buffer, bool& filled);
   void rewindWhenLooping();

   ALuint mBuffers[BufferCount] = {};
   Stream* mStream = nullptr;
   ALenum mFormat = 0;
   U32 mRate = 0;
   U64 mTotalBytes = 0;
   U64 mRemainingBytes = 0;
   U32 mBuffersToPlayAfterEnd = 0;
   bool mEndReached = false;
   bool mFileOpen = false;
   bool mBuffersMade = false;
};
