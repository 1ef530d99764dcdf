// Fuzzes the network form of the four audio datablocks: the first byte picks the class, the
// rest is the packet it unpacks from. Whatever arrives, the datablock's values stay in range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "audio/audioDataBlocks.h"
#include "core/bitStream.h"
#include "sim/simBase.h"

#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool started = (FuzzSupport::startConsole(), Sim::initDictionaries(), true);
   (void)started;
   if (size < 1 || size > 4096)
      return 0;
   U8 bytes[4096];
   std::memcpy(bytes, data + 1, size - 1);
   BitStream stream(bytes, S32(size - 1));
   switch (data[0] % 4)
   {
   case 0:
   {
      AudioEnvironment environment;
      environment.unpackData(&stream);
      FuzzSupport::check(environment.mRoom >= 0 && environment.mRoom < 32);
      break;
   }
   case 1:
   {
      AudioSampleEnvironment environment;
      environment.unpackData(&stream);
      FuzzSupport::check(environment.mFlags >= 0 && environment.mFlags < 8);
      break;
   }
   case 2:
   {
      AudioDescription description;
      description.unpackData(&stream);
      FuzzSupport::check(description.mDescription.type >= 0 && description.mDescription.type < 32);
      break;
   }
   default:
   {
      AudioProfile profile;
      profile.unpackData(&stream);
      FuzzSupport::check(profile.mFilename != nullptr && std::strlen(profile.mFilename) < 256);
      FuzzSupport::check(profile.mPreload);
      break;
   }
   }
   return 0;
}
