// Reading sound samples from a file stream.
#include "audio/sampleReading.h"

#include <cstring>

#include "audio/alConstants.h"
#include "core/stream.h"

// Fills memory from a stream, padding with zeros, and picks the OpenAL format for a sample layout.
// With 100 bytes left and 160 asked for, 100 are read and 60 zeroed.
void SampleReading::readZeroFilled(Stream& stream, U32 size, void* destination)
{
   U32 available = stream.getBytesLeft();
   U32 taken = size < available ? size : available;
   if (taken)
      stream.read(taken, destination);
   if (taken < size)
      std::memset(static_cast<char*>(destination) + taken, 0, size - taken);
}

ALenum SampleReading::pcmFormat(U32 channels, U32 bitsPerSample)
{
   if (channels == 1)
      return bitsPerSample == 8 ? ALenum(AL_FORMAT_MONO8) : ALenum(AL_FORMAT_MONO16);
   // Any count other than 1 lands here, so callers must refuse more than two channels themselves.
   return bitsPerSample == 8 ? ALenum(AL_FORMAT_STEREO8) : ALenum(AL_FORMAT_STEREO16);
}
