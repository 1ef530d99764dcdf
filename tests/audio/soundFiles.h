// Sound files made by the audio tests: RIFF WAVE files from a list of chunks, and Ogg Vorbis
// files encoded with libvorbisenc.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace SoundFiles
{
struct Chunk
{
   std::string id;
   std::string data;
   // The size written in the chunk's header; by default the data's length.
   S64 declaredSize = -1;
};

// A "fmt " chunk.
Chunk formatChunk(U16 formatTag, U16 channels, U32 samplesPerSecond, U16 bitsPerSample);
// A "fmt " chunk of the extensible format (tag 0xFFFE) whose sub-format is that tag.
Chunk extensibleFormatChunk(U16 subFormat, U16 channels, U32 samplesPerSecond, U16 bitsPerSample);
// A "data" chunk of count bytes, each its index's low byte.
Chunk dataChunk(U32 count);
// "RIFF", the size of what follows, "WAVE", then the chunks, each padded to an even size.
std::string wave(const std::vector<Chunk>& chunks);
// A plain PCM file: its "fmt " chunk directly followed by its "data" chunk.
std::string pcmWave(U16 channels, U16 bitsPerSample, U32 samplesPerSecond, U32 dataBytes);

// An Ogg Vorbis file of frames sample frames of a quiet tone on every channel. With pagePerStep
// every 1024 frames end a page, so that even a short file has a first and a last sound page.
std::string oggVorbis(U32 channels, U32 rate, U32 frames, bool pagePerStep = false);
} // namespace SoundFiles
