// Fuzzes the .dbm reader of GBitmap: any input gives a whole bitmap or a failed result.
#include "bitmapFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   return BitmapFuzz::fuzzReader(data, size, &GBitmap::readDBM);
}
