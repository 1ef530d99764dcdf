// The RIFF WAVE files the audio layer plays, from memory and as streams alike: the walk over
// their chunks by name to the "data" chunk that follows a playable "fmt " chunk, and the
// reading of their samples in the form OpenAL plays. PCM of 8 and 16 bits plays as it is
// stored; PCM of 24 and 32 bits (plain or in the extensible format) plays as 16 bits, each
// sample's top two bytes; every other format (A-law, mu-law, ADPCM, floating point) is refused.
#pragma once

#include <string>

#include "gl/alTypes.h"
#include "platform/types.h"

class Stream;

namespace WaveFile
{
struct Layout
{
   ALenum format = 0;
   U32 frequency = 0;
   U32 storedSampleBytes = 0; // one sample of one channel as the file stores it
   U32 playedSampleBytes = 0; // the same as OpenAL plays it
   U32 frameBytes = 0;        // one played frame of every channel
   U32 dataStart = 0;         // the stream position of the first sample
   U32 dataBytes = 0;         // stored bytes of the "data" chunk that the file holds

   // The bytes of the whole sound as OpenAL plays it, in whole frames.
   U64 playedBytes() const
   {
      const U32 channels = frameBytes / playedSampleBytes;
      return U64(dataBytes / (storedSampleBytes * channels)) * frameBytes;
   }
};

// Reads the RIFF header at the stream's position and walks the chunks (each padded to an even
// size; a "data" chunk before any "fmt " chunk is skipped) to the "data" chunk after a "fmt "
// chunk, leaving the stream at its samples. False with the reason when the file has no such
// chunk or its format is not one that plays.
bool findSamples(Stream& stream, Layout& layout, std::string& reason);

// Reads the stored samples that give playedBytes bytes as OpenAL plays them (a multiple of the
// played sample size) into destination; samples a short file cannot supply are silence.
void readPlayed(Stream& stream, const Layout& layout, char* destination, U32 playedBytes);
} // namespace WaveFile
