// Fuzzes the Ogg Vorbis readers: the whole-file buffer and the Vorbis stream.
#include "audioFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   return AudioFuzz::fuzzSoundFile(data, size, "input.ogg");
}
