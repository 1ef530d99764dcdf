// WavStreamSource: a RIFF WAVE file whose 16-byte "fmt " chunk is directly followed by its
// "data" chunk, played through 16 refilled buffers.
#pragma once

#include "audio/bufferedStreamSource.h"

class WavStreamSource : public BufferedStreamSource
{
public:
   explicit WavStreamSource(const char* fileName) : BufferedStreamSource(fileName) {}
   ~WavStreamSource() override;

   bool open() override;
   F32 getElapsedTime() override;
   F32 getTotalTime() override;

protected:
   bool openDecoder() override;
   U32 readUnit(char* destination, U32 size) override;
   void rewindData() override;
   bool restartsWhenStopped() const override { return false; }
   bool queuesEmptyUnits() const override { return true; }
   bool queuesEveryBufferAtOpen() const override { return false; }

private:
   U32 mDataStart = 0;
};
