// Fuzzes the RIFF WAVE readers: the whole-file buffer's chunk walk and the WAVE stream.
#include "audioFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   return AudioFuzz::fuzzSoundFile(data, size, "input.wav");
}
