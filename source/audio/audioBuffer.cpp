// AudioBuffer: finding the resource of a sound file, reading RIFF WAVE and Ogg Vorbis files
// into one OpenAL buffer.
#include "audio/audioBuffer.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "audio/alConstants.h"
#include "audio/sampleReading.h"
#include "audio/vorbisInput.h"
#include "audio/waveFile.h"
#include "console/console.h"
#include "core/stream.h"
#include "gl/alEntryPoints.h"
#include "platform/platformString.h"

namespace
{
bool endsWithNoCase(const char* name, const char* suffix)
{
   U32 length = U32(std::strlen(name));
   U32 suffixLength = U32(std::strlen(suffix));
   return length >= suffixLength && strCompareNoCase(name + length - suffixLength, suffix) == 0;
}

// Makes the buffer of a path the resource manager knows and loads it; invalid otherwise.
Resource<AudioBuffer> addBufferFor(const char* path)
{
   if (!gResourceManager->getPathOf(path))
      return Resource<AudioBuffer>();
   StringTableEntry interned = StringTable::insert(path);
   AudioBuffer* buffer = new AudioBuffer(interned);
   if (!gResourceManager->add(interned, buffer))
   {
      delete buffer;
      return Resource<AudioBuffer>();
   }
   return Resource<AudioBuffer>(gResourceManager->load(interned));
}

// A sound played from memory is decoded whole into one buffer. No real effect comes near ten
// minutes, and a few kilobytes of Vorbis can declare hours of silence, so a longer sound is
// refused before anything is allocated or decoded; sounds that long play as streams (their
// description's isStreaming). The byte bound holds whatever rate the file declares: ten
// minutes of 96 kHz stereo fit under it.
constexpr F64 MaxBufferedSeconds = 600.0;
constexpr U64 MaxBufferedBytes = U64(256) << 20;

// Whether a sound of frames sample frames of frameBytes bytes each at rate fits in memory; a
// console error naming the file and its length when it does not.
bool fitsInMemory(const char* fileName, U64 frames, U32 frameBytes, U32 rate)
{
   const F64 seconds = rate ? F64(frames) / F64(rate) : 0.0;
   if (seconds <= MaxBufferedSeconds && frames <= MaxBufferedBytes / frameBytes)
      return true;
   Con::errorf("AudioBuffer: '%s' is too long to play from memory: %.1f seconds (%llu sample frames of %u bytes "
               "at %u Hz); a sound played from memory holds at most %.0f seconds and %llu MB; a longer "
               "one plays as a stream (isStreaming in its description).",
               fileName, seconds, (unsigned long long)frames, frameBytes, rate, MaxBufferedSeconds,
               (unsigned long long)(MaxBufferedBytes >> 20));
   return false;
}

// The stream of a resource, closed through the resource manager when it goes.
struct ResourceStreamCloser
{
   void operator()(Stream* stream) const { gResourceManager->closeStream(stream); }
};
typedef std::unique_ptr<Stream, ResourceStreamCloser> ResourceStreamPtr;
} // namespace

AudioBuffer::AudioBuffer(StringTableEntry fileName) : mFileName(fileName)
{
}

AudioBuffer::~AudioBuffer()
{
   if (mALBuffer && mContext && alcGetCurrentContext() == mContext)
   {
      alGetError();
      alDeleteBuffers(1, &mALBuffer);
      alGetError();
   }
}

Resource<AudioBuffer> AudioBuffer::find(const char* fileName)
{
   if (!gResourceManager || !fileName || !*fileName)
      return Resource<AudioBuffer>();
   Resource<AudioBuffer> buffer(gResourceManager->load(fileName));
   char oggName[ResourceManager::MaxPath + 1] = "";
   if (buffer.isNull() && endsWithNoCase(fileName, ".wav") && std::strlen(fileName) <= ResourceManager::MaxPath)
   {
      std::strcpy(oggName, fileName);
      std::strcpy(oggName + std::strlen(oggName) - 3, "ogg");
      buffer = gResourceManager->load(oggName);
   }
   if (buffer.isNull())
   {
      buffer = addBufferFor(fileName);
      if (buffer.isNull() && oggName[0])
         buffer = addBufferFor(oggName);
   }
   return buffer;
}

ALuint AudioBuffer::getALBuffer()
{
   ALCcontext* context = alcGetCurrentContext();
   if (!context)
      return 0;
   alGetError();
   if (mALBuffer && mContext == context && alIsBuffer(mALBuffer))
      return mALBuffer;
   mALBuffer = 0;
   mContext = context;
   alGenBuffers(1, &mALBuffer);
   if (alGetError() != AL_NO_ERROR)
   {
      mALBuffer = 0;
      return 0;
   }
   ResourceObject* object = gResourceManager ? gResourceManager->find(mFileName) : nullptr;
   if (object && std::strlen(mFileName) > 3)
   {
      if (endsWithNoCase(mFileName, ".wav") && readWAV(object))
         return mALBuffer;
      if (endsWithNoCase(mFileName, ".ogg") && readOgg(object))
         return mALBuffer;
   }
   alDeleteBuffers(1, &mALBuffer);
   mALBuffer = 0;
   return 0;
}

bool AudioBuffer::upload(ALenum format, const void* samples, U32 byteCount, U32 frequency)
{
   if (byteCount > U32(INT_MAX) || frequency > U32(INT_MAX))
      return false;
   alGetError();
   alBufferData(mALBuffer, format, samples, ALsizei(byteCount), ALsizei(frequency));
   return alGetError() == AL_NO_ERROR;
}

bool AudioBuffer::readWAV(ResourceObject* object)
{
   ResourceStreamPtr stream(gResourceManager->openResourceStream(object));
   if (!stream)
      return false;
   WaveFile::Layout layout;
   std::string reason;
   if (!WaveFile::findSamples(*stream, layout, reason))
   {
      Con::errorf("AudioBuffer: '%s' cannot be played: %s.", mFileName, reason.c_str());
      return false;
   }
   const U64 playedBytes = layout.playedBytes();
   if (!playedBytes || !fitsInMemory(mFileName, playedBytes / layout.frameBytes, layout.frameBytes, layout.frequency))
      return false;
   std::unique_ptr<char[]> samples(new (std::nothrow) char[playedBytes]);
   if (!samples)
      return false;
   WaveFile::readPlayed(*stream, layout, samples.get(), U32(playedBytes));
   stream.reset();
   return upload(layout.format, samples.get(), U32(playedBytes), layout.frequency);
}

bool AudioBuffer::readOgg(ResourceObject* object)
{
   ResourceStreamPtr stream(gResourceManager->openResourceStream(object));
   if (!stream)
      return false;
   OggVorbis_File vorbisFile;
   if (VorbisInput::open(stream.get(), &vorbisFile) != 0)
      return false;

   S32 channels = VorbisInput::channelCount(&vorbisFile);
   vorbis_info* info = ov_info(&vorbisFile, -1);
   U32 rate = info && info->rate > 0 ? U32(info->rate) : 0;
   // The length vorbisfile reads from the last page, known before a sample is decoded.
   S64 totalSamples = ov_pcm_total(&vorbisFile, -1);
   U32 frameBytes = channels == 1 ? 2 : 4;
   S64 bytes = 0;
   std::unique_ptr<char[]> samples;
   bool usable = info && channels >= 1 && channels <= 2 && totalSamples >= 0;
   if (!usable)
      Con::errorf("AudioBuffer: '%s' is not a playable Ogg Vorbis sound (%d channels, %lld samples); "
                  "only mono and stereo files are played.",
                  mFileName, channels, (long long)totalSamples);
   else if (fitsInMemory(mFileName, U64(totalSamples), frameBytes, rate))
   {
      bytes = totalSamples * frameBytes;
      samples.reset(new (std::nothrow) char[bytes ? bytes : 1]);
      if (samples)
      {
         U32 decoded = VorbisInput::decode(&vorbisFile, samples.get(), U32(bytes), false);
         std::memset(samples.get() + decoded, 0, size_t(bytes - decoded));
      }
   }
   ov_clear(&vorbisFile);
   stream.reset();
   if (!samples || !bytes)
      return false;
   return upload(SampleReading::pcmFormat(U32(channels), 16), samples.get(), U32(bytes), rate);
}
