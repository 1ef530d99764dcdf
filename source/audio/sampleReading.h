// Reading sound samples from a file stream (what a short file cannot supply is silence), and
// the OpenAL format of PCM samples.
#pragma once

#include "gl/alTypes.h"

class Stream;

namespace SampleReading
{
// Reads size bytes into destination; the bytes the stream cannot supply are zero.
void readZeroFilled(Stream& stream, U32 size, void* destination);
// Mono for one channel, else stereo; 8-bit for 8 bits, else 16-bit.
ALenum pcmFormat(U32 channels, U32 bitsPerSample);
} // namespace SampleReading
