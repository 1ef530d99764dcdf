// WavStreamSource: a RIFF WAVE file, its chunks walked by name to its samples as the buffer
// reader walks them, played through 16 refilled buffers; formats that do not play are refused.
#pragma once

#include "audio/bufferedStreamSource.h"
#include "audio/waveFile.h"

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
   WaveFile::Layout mLayout;
};
