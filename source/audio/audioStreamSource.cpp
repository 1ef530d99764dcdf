// AudioStreamSource: the operations every stream kind shares, and the factory.
#include "audio/audioStreamSource.h"

#include <cstring>

#include "audio/alConstants.h"
#include "audio/oggMixedStreamSource.h"
#include "audio/vorbisStreamSource.h"
#include "audio/wavStreamSource.h"
#include "gl/alEntryPoints.h"
#include "platform/platformString.h"

// Works the OpenAL source in mSource for any kind of stream, and turns a name into a stream
// object. The factory constructs the object without opening it; mSource has to be set before open,
// which works on that source. A null name is stored as the empty string.
AudioStreamSource::AudioStreamSource(const char* fileName) : mFileName(StringTable::insert(fileName ? fileName : ""))
{
}

void AudioStreamSource::pause()
{
   alSourcePause(mSource);
}

void AudioStreamSource::resume()
{
   alSourcePlay(mSource);
}

void AudioStreamSource::stopAndDetach()
{
   // A stream that has lost its source to another sound leaves that source alone.
   if (!mSource)
      return;
   alSourceStop(mSource);
   // Setting buffer 0 empties the whole queue, which OpenAL refuses on a playing source, hence the
   // stop first.
   alSourcei(mSource, AL_BUFFER, 0);
}

AudioStreamSource* AudioStreamSourceFactory::create(const char* fileName)
{
   if (!fileName)
      return nullptr;
   if (strCompareNoCase(fileName, "oggMixedStream") == 0)
      return new OggMixedStreamSource(fileName);
   U32 length = U32(std::strlen(fileName));
   if (length <= 3)
      return nullptr;
   // The length check keeps this inside the name: a.ogg has 5 characters, so its extension starts
   // at index 1.
   const char* extension = fileName + length - 4;
   if (strCompareNoCase(extension, ".ogg") == 0)
      return new VorbisStreamSource(fileName);
   if (strCompareNoCase(extension, ".wav") == 0)
      return new WavStreamSource(fileName);
   return nullptr;
}
