// VorbisStreamSource: an Ogg Vorbis file played through 16 refilled buffers.
#pragma once

#include <vorbis/vorbisfile.h>

#include "audio/bufferedStreamSource.h"

// Plugs vorbisfile into the shared buffer queue by overriding its decoder steps, and answers its
// three queueing questions with constants.
class VorbisStreamSource : public BufferedStreamSource
{
public:
   explicit VorbisStreamSource(const char* fileName) : BufferedStreamSource(fileName) {}
   ~VorbisStreamSource() override;

   bool open() override;
   F32 getElapsedTime() override;
   F32 getTotalTime() override;

protected:
   bool openDecoder() override;
   U32 readUnit(char* destination, U32 size) override;
   void rewindData() override;
   void closeDecoder() override;
   bool restartsWhenStopped() const override { return true; }
   bool queuesEmptyUnits() const override { return false; }
   // A file of 40000 bytes fills 2 buffers, yet 16 are queued, 14 of them empty, and the countdown
   // after the end starts at 16.
   bool queuesEveryBufferAtOpen() const override { return true; }

private:
   OggVorbis_File mVorbisFile = {};
   bool mVorbisOpen = false;
};
