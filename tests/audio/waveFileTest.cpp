// The RIFF WAVE chunk walk shared by sounds played from memory and streams: formats that play
// (8 and 16 bits as stored, 24 and 32 bits as their top 16), formats refused with the reason,
// and chunks before the samples walked by name.
#include <gtest/gtest.h>

#include "audio/alConstants.h"
#include "audio/waveFile.h"
#include "core/memStream.h"
#include "soundFiles.h"

using SoundFiles::Chunk;

namespace
{
// Checks the chunk walk and the conversion of samples against files built in memory. A table of
// playable formats and a table of refused files both go through find(), which lays a MemStream
// over the bytes, asks WaveFile::findSamples for the layout or the reason, and on success can read
// the played bytes too. As the sample bytes are their own indices, the first played bytes show
// which stored bytes were kept.
struct PlayableCase
{
   const char* what;
   Chunk format;
   // The stored size, against playedBytes: 300 bytes of 24-bit mono play as 200, two of each
   // three, and 301 bytes of 8-bit stereo as 300, the half frame being dropped.
   U32 dataBytes;
   ALenum alFormat;
   U32 playedBytes;
   std::string firstPlayed; // the first played bytes of a data chunk whose bytes are their indices
};

std::vector<PlayableCase> playableCases()
{
   using SoundFiles::extensibleFormatChunk;
   using SoundFiles::formatChunk;
   // Samples are stored low byte first, so the top 16 bits of 24-bit samples are bytes 1 and 2,
   // then 4 and 5; of 32-bit samples, bytes 2 and 3, then 6 and 7.
   return {
      {"8-bit mono", formatChunk(1, 1, 8000, 8), 301, AL_FORMAT_MONO8, 301, std::string("\x00\x01\x02", 3)},
      {"8-bit stereo, a frame cut short", formatChunk(1, 2, 8000, 8), 301, AL_FORMAT_STEREO8, 300,
       std::string("\x00\x01\x02", 3)},
      {"16-bit stereo", formatChunk(1, 2, 44100, 16), 400, AL_FORMAT_STEREO16, 400, std::string("\x00\x01\x02", 3)},
      {"24-bit mono", formatChunk(1, 1, 22050, 24), 300, AL_FORMAT_MONO16, 200, std::string("\x01\x02\x04\x05", 4)},
      {"32-bit mono", formatChunk(1, 1, 22050, 32), 400, AL_FORMAT_MONO16, 200, std::string("\x02\x03\x06\x07", 4)},
      {"32-bit stereo", formatChunk(1, 2, 22050, 32), 400, AL_FORMAT_STEREO16, 200,
       std::string("\x02\x03\x06\x07", 4)},
      {"extensible 32-bit", extensibleFormatChunk(1, 2, 48000, 32), 800, AL_FORMAT_STEREO16, 400,
       std::string("\x02\x03\x06\x07", 4)},
      {"extensible 24-bit", extensibleFormatChunk(1, 1, 48000, 24), 600, AL_FORMAT_MONO16, 400,
       std::string("\x01\x02\x04\x05", 4)},
   };
}

bool find(const std::string& bytes, WaveFile::Layout& layout, std::string& reason, std::string* played = nullptr)
{
   // The stream works on the string's own bytes, so the string must outlive it.
   MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
   if (!WaveFile::findSamples(stream, layout, reason))
      return false;
   if (played)
   {
      // Filled with '?', which no expected start contains, so that bytes left unwritten there fail
      // the comparison.
      played->assign(size_t(layout.playedBytes()), '?');
      WaveFile::readPlayed(stream, layout, played->data(), U32(layout.playedBytes()));
   }
   return true;
}
} // namespace

TEST(WaveFileTest, PlayableFormatsGiveTheirPlayedSamples)
{
   for (const PlayableCase& c : playableCases())
   {
      SCOPED_TRACE(c.what);
      // A "LIST" chunk and an odd-sized one stand before the samples.
      std::string bytes = SoundFiles::wave({Chunk{"LIST", std::string(26, 'i')}, c.format, Chunk{"junk", "abc"},
                                            SoundFiles::dataChunk(c.dataBytes)});
      WaveFile::Layout layout;
      std::string reason, played;
      // A failure here leaves the whole test, so later rows do not run; the EXPECT checks below
      // let the loop go on.
      ASSERT_TRUE(find(bytes, layout, reason, &played)) << reason;
      EXPECT_EQ(layout.format, c.alFormat);
      EXPECT_EQ(layout.playedBytes(), c.playedBytes);
      EXPECT_EQ(played.substr(0, c.firstPlayed.size()), c.firstPlayed);
   }
}

TEST(WaveFileTest, FormatsThatDoNotPlayAreRefusedWithTheReason)
{
   using SoundFiles::formatChunk;
   // The reason must match word for word. The extensible row must name its sub-format, 3, and not
   // the 0xFFFE in its header. With the samples before the format, the missing "data" chunk is
   // reported; with no format at all, the missing "fmt " chunk.
   const struct
   {
      const char* what;
      std::vector<Chunk> chunks;
      const char* reason;
   } cases[] = {
      {"A-law", {formatChunk(6, 1, 8000, 8), SoundFiles::dataChunk(100)},
       "its samples are A-law (format tag 6), which the engine does not play"},
      {"mu-law", {formatChunk(7, 1, 8000, 8), SoundFiles::dataChunk(100)},
       "its samples are mu-law (format tag 7), which the engine does not play"},
      {"Microsoft ADPCM", {formatChunk(2, 1, 22050, 4), SoundFiles::dataChunk(100)},
       "its samples are Microsoft ADPCM (format tag 2), which the engine does not play"},
      {"IMA ADPCM", {formatChunk(0x11, 1, 22050, 4), SoundFiles::dataChunk(100)},
       "its samples are IMA ADPCM (format tag 17), which the engine does not play"},
      {"extensible floating point", {SoundFiles::extensibleFormatChunk(3, 1, 22050, 32), SoundFiles::dataChunk(100)},
       "its samples are floating point (format tag 3), which the engine does not play"},
      {"data before its format", {SoundFiles::dataChunk(100), formatChunk(1, 1, 8000, 8)},
       "no \"data\" chunk follows its \"fmt \" chunk"},
      {"no format", {SoundFiles::dataChunk(100)}, "it has no \"fmt \" chunk"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      WaveFile::Layout layout;
      std::string reason;
      EXPECT_FALSE(find(SoundFiles::wave(c.chunks), layout, reason));
      EXPECT_EQ(reason, c.reason);
   }
}
