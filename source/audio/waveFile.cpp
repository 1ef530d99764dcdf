// The RIFF WAVE chunk walk and the reading of samples in their played form.
#include "audio/waveFile.h"

#include <cstring>

#include "audio/sampleReading.h"
#include "core/stream.h"

namespace WaveFile
{
namespace
{
constexpr U16 PcmTag = 1;
constexpr U16 ExtensibleTag = 0xFFFE;
// The extensible format's fields after the plain ones: its extension's size, the valid bits,
// the channel mask, and the sub-format, whose first two bytes are the plain format tag.
constexpr U32 PlainFormatBytes = 16;
constexpr U32 ExtensibleFormatBytes = 40;

bool isChunk(const char id[4], const char* name)
{
   return std::memcmp(id, name, 4) == 0;
}

// Skips count bytes in reads of at most 1024 bytes; false when the stream runs out.
bool skipBytes(Stream& stream, U64 count)
{
   char scratch[1024];
   while (count)
   {
      U32 step = count < sizeof(scratch) ? U32(count) : U32(sizeof(scratch));
      if (!stream.read(step, scratch))
         return false;
      count -= step;
   }
   return true;
}

const char* formatName(U16 tag)
{
   switch (tag)
   {
   case 2:
      return "Microsoft ADPCM";
   case 3:
      return "floating point";
   case 6:
      return "A-law";
   case 7:
      return "mu-law";
   case 0x11:
      return "IMA ADPCM";
   case 0x55:
      return "MP3";
   default:
      return "a format other than PCM";
   }
}

// Reads a "fmt " chunk of chunkSize bytes (its first PlainFormatBytes, and the extensible
// format's sub-format when it has one) into the layout; false with the reason when it does
// not play. The count of bytes read is in used.
bool readFormat(Stream& stream, U32 chunkSize, Layout& layout, std::string& reason, U32& used)
{
   U16 tag = 0, channels = 0, blockAlign = 0, bits = 0;
   U32 samplesPerSecond = 0, averageBytesPerSecond = 0;
   stream.read(&tag);
   stream.read(&channels);
   stream.read(&samplesPerSecond);
   stream.read(&averageBytesPerSecond);
   stream.read(&blockAlign);
   stream.read(&bits);
   used = PlainFormatBytes;
   if (tag == ExtensibleTag && chunkSize >= ExtensibleFormatBytes)
   {
      U16 extension = 0, validBits = 0, subFormat = 0;
      U32 channelMask = 0;
      stream.read(&extension);
      stream.read(&validBits);
      stream.read(&channelMask);
      stream.read(&subFormat);
      used += 10;
      tag = subFormat;
   }
   if (tag != PcmTag)
   {
      reason = std::string("its samples are ") + formatName(tag) + " (format tag " + std::to_string(tag) +
               "), which the engine does not play";
      return false;
   }
   // Bits other than 8, 24 and 32 are read as 16, as plain PCM files have always been.
   layout.storedSampleBytes = bits == 8 ? 1 : bits == 24 ? 3 : bits == 32 ? 4 : 2;
   layout.playedSampleBytes = bits == 8 ? 1 : 2;
   layout.format = SampleReading::pcmFormat(channels, layout.playedSampleBytes * 8);
   layout.frequency = samplesPerSecond;
   layout.frameBytes = (channels == 1 ? 1 : 2) * layout.playedSampleBytes;
   return true;
}
} // namespace

bool findSamples(Stream& stream, Layout& layout, std::string& reason)
{
   char riffId[4], formType[4];
   U32 riffSize = 0;
   stream.read(4, riffId);
   stream.read(&riffSize);
   stream.read(4, formType);
   // 64-bit, so that neither a huge size nor a chunk running past the end wraps around.
   S64 remaining = S64((U64(riffSize) + 1) & ~U64(1)) - 4;
   bool sawFormat = false, playable = false;
   for (;;)
   {
      char chunkId[4];
      U32 chunkSize = 0;
      if (!stream.read(4, chunkId) || !stream.read(&chunkSize) || remaining <= 0)
         break;
      U64 toSkip = (U64(chunkSize) + 1) & ~U64(1);
      remaining -= S64(toSkip) + 8;
      if (isChunk(chunkId, "fmt "))
      {
         U32 used = 0;
         sawFormat = true;
         playable = readFormat(stream, chunkSize, layout, reason, used);
         toSkip = toSkip > used ? toSkip - used : 0;
      }
      else if (isChunk(chunkId, "data") && sawFormat)
      {
         if (!playable)
            return false;
         // Never more than the file holds, whatever the chunk claims.
         U32 available = stream.getBytesLeft();
         layout.dataBytes = chunkSize < available ? chunkSize : available;
         layout.dataStart = stream.getPosition();
         return true;
      }
      if (!skipBytes(stream, toSkip))
         break;
   }
   reason = sawFormat ? "no \"data\" chunk follows its \"fmt \" chunk" : "it has no \"fmt \" chunk";
   return false;
}

void readPlayed(Stream& stream, const Layout& layout, char* destination, U32 playedBytes)
{
   const U32 stored = layout.storedSampleBytes;
   if (stored == layout.playedSampleBytes)
   {
      SampleReading::readZeroFilled(stream, playedBytes, destination);
      return;
   }
   // Wider samples are read in pieces and keep their top two bytes (little-endian).
   char piece[3 * 4 * 256];
   const U32 samplesPerPiece = U32(sizeof(piece)) / stored;
   for (U32 samples = playedBytes / 2; samples;)
   {
      const U32 count = samples < samplesPerPiece ? samples : samplesPerPiece;
      SampleReading::readZeroFilled(stream, count * stored, piece);
      for (U32 i = 0; i < count; i++, destination += 2)
      {
         destination[0] = piece[i * stored + stored - 2];
         destination[1] = piece[i * stored + stored - 1];
      }
      samples -= count;
   }
}
} // namespace WaveFile
