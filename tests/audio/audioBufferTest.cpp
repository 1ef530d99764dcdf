// Whole sound files in OpenAL buffers: the WAVE chunk walk and its formats, Ogg Vorbis files
// through vorbisfile, the ".wav" to ".ogg" fallback, and buffer lengths.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "audio/alConstants.h"
#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audioTestSupport.h"
#include "gl/alEntryPoints.h"
#include "soundFiles.h"
#include "support/instrumentedBuilds.h"
#include "support/consoleCapture.h"
#include "support/oggPages.h"
#include "support/peakMemory.h"

using SoundFiles::Chunk;

namespace
{
// Builds sound files in memory, loads them as AudioBuffer resources and asks OpenAL what it was
// given. The path is the same for most tests: load writes and registers a file, finds its
// resource, and getALBuffer uploads the samples and returns the OpenAL name, or 0 on refusal.
// shapeOf then reads the frequency, bits, channels and byte size from that name. The later tests
// put bounds on the declared length of a sound, and on the time and memory spent before it is
// accepted or refused.
struct BufferShape
{
   ALint frequency = 0, bits = 0, channels = 0, size = 0;
};

// Reads from OpenAL and not from the file's header, so it shows what was really uploaded. A query
// that fails leaves its field at 0.
BufferShape shapeOf(ALuint buffer)
{
   BufferShape shape;
   alGetBufferi(buffer, AL_FREQUENCY, &shape.frequency);
   alGetBufferi(buffer, AL_BITS, &shape.bits);
   alGetBufferi(buffer, AL_CHANNELS, &shape.channels);
   alGetBufferi(buffer, AL_SIZE, &shape.size);
   return shape;
}

class AudioBufferTest : public AudioTest
{
protected:
   // The OpenAL buffer of a file made from contents, or 0.
   ALuint load(const std::string& name, const std::string& contents)
   {
      std::string path = addFile(name, contents);
      // The resource is kept in the fixture so that the OpenAL buffer outlives this call. A second
      // load replaces it, and the name returned earlier should not be used after that.
      mBuffer = AudioBuffer::find(path.c_str());
      return mBuffer.isValid() ? mBuffer->getALBuffer() : 0;
   }
   void TearDown() override
   {
      // The buffer is let go before the base fixture takes down the audio layer it belongs to.
      mBuffer.purge();
      AudioTest::TearDown();
   }
   Resource<AudioBuffer> mBuffer;
};

struct WaveFormatCase
{
   U16 channels, bits;
   U32 rate;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const WaveFormatCase& c, std::ostream* out)
{
   *out << c.channels << " channels, " << c.bits << " bits, " << c.rate << " Hz";
}

// AudioBufferTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AudioBufferWaveFormat : public AudioBufferTest, public testing::WithParamInterface<WaveFormatCase>
{
};
} // namespace

TEST_P(AudioBufferWaveFormat, UploadsTheSamplesInTheFormatOfTheFmtChunk)
{
   const WaveFormatCase& c = GetParam();
   // The last argument counts bytes and not frames, so the size is 400 in every format. For 16-bit
   // stereo that is 100 frames.
   ALuint buffer = load("a.wav", SoundFiles::pcmWave(c.channels, c.bits, c.rate, 400));
   ASSERT_NE(buffer, 0u);
   BufferShape shape = shapeOf(buffer);
   EXPECT_EQ(shape.frequency, ALint(c.rate));
   EXPECT_EQ(shape.bits, ALint(c.bits));
   EXPECT_EQ(shape.channels, ALint(c.channels));
   EXPECT_EQ(shape.size, 400);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioBufferWaveFormat,
                         testing::Values(WaveFormatCase{1, 8, 11025}, WaveFormatCase{1, 16, 22050},
                                         WaveFormatCase{2, 8, 22050}, WaveFormatCase{2, 16, 44100}));

TEST_F(AudioBufferTest, WalksPastOddSizedSampleAndUnknownChunks)
{
   // RIFF pads chunks to an even length, so these 3 bytes take up 4. A walk that advanced by 3
   // would read the next header one byte early and lose the format chunk.
   Chunk odd{"junk", "abc"};
   Chunk sampler{"smpl", std::string(60, 'x')};
   Chunk listChunk{"LIST", std::string(2000, 'y')};
   ALuint buffer = load("walk.wav", SoundFiles::wave({odd, SoundFiles::formatChunk(1, 2, 8000, 8), sampler, listChunk,
                                                      SoundFiles::dataChunk(300)}));
   ASSERT_NE(buffer, 0u);
   BufferShape shape = shapeOf(buffer);
   EXPECT_EQ(shape.channels, 2);
   EXPECT_EQ(shape.bits, 8);
   EXPECT_EQ(shape.size, 300);
}

TEST_F(AudioBufferTest, RefusesDataBeforeItsFormatAndFormatsOtherThanPCM)
{
   // The samples come first here, and the format that follows them is too late to help.
   EXPECT_EQ(load("early.wav", SoundFiles::wave({SoundFiles::dataChunk(100), SoundFiles::formatChunk(1, 1, 8000, 8)})),
             0u);
   EXPECT_EQ(load("adpcm.wav", SoundFiles::wave({SoundFiles::formatChunk(2, 1, 8000, 4), SoundFiles::dataChunk(100)})),
             0u);
}

TEST_F(AudioBufferTest, WiderSamplesPlayAsSixteenBitsAndOtherFormatsAreRefusedWithTheReason)
{
   for (const SoundFiles::Chunk& format :
        {SoundFiles::formatChunk(1, 2, 22050, 32), SoundFiles::extensibleFormatChunk(1, 2, 22050, 24)})
   {
      // Byte 14 of a format chunk is the low byte of its bits per sample, after the tag, channels,
      // rate, byte rate and block size. It tells the two cases apart: 32 bits take 4 bytes, 24
      // bits take 3.
      const U32 storedBytes = format.data[14] == 32 ? 4 : 3;
      ALuint buffer = load("wide.wav", SoundFiles::wave({format, SoundFiles::dataChunk(600 * storedBytes)}));
      ASSERT_NE(buffer, 0u) << storedBytes;
      BufferShape shape = shapeOf(buffer);
      EXPECT_EQ(shape.bits, 16);
      EXPECT_EQ(shape.channels, 2);
      // 600 samples are stored in 2400 or 1800 bytes, and both become 1200 bytes at 16 bits.
      EXPECT_EQ(shape.size, 600 * 2);
      // Both passes write wide.wav, so the first buffer is released before the second file is
      // made.
      mBuffer.purge();
   }
   startConsoleCapture();
   EXPECT_EQ(load("alaw.wav", SoundFiles::wave({SoundFiles::formatChunk(6, 1, 8000, 8), SoundFiles::dataChunk(100)})),
             0u);
   EXPECT_NE(takeConsoleCapture().find("alaw.wav' cannot be played: its samples are A-law (format tag 6)"),
             std::string::npos);
}

TEST_F(AudioBufferTest, ADataChunkClaimingMoreThanTheFileHoldsTakesOnlyWhatIsThere)
{
   Chunk data = SoundFiles::dataChunk(200);
   // The header claims nearly 2 GB while 200 bytes follow. The size has to be cut to what the file
   // holds, or the read would run past its end.
   data.declaredSize = 0x7FFFFFF0;
   ALuint buffer = load("short.wav", SoundFiles::wave({SoundFiles::formatChunk(1, 1, 8000, 8), data}));
   ASSERT_NE(buffer, 0u);
   EXPECT_EQ(shapeOf(buffer).size, 200);
}

TEST_F(AudioBufferTest, OggVorbisFilesAreDecodedWhole)
{
   ALuint mono = load("mono.ogg", SoundFiles::oggVorbis(1, 22050, 5000));
   ASSERT_NE(mono, 0u);
   BufferShape shape = shapeOf(mono);
   EXPECT_EQ(shape.frequency, 22050);
   EXPECT_EQ(shape.channels, 1);
   // Decoded samples are 16 bits wide, so a mono frame takes 2 bytes and a stereo frame, below,
   // takes 4.
   EXPECT_EQ(shape.size, 5000 * 2);

   ALuint stereo = load("stereo.ogg", SoundFiles::oggVorbis(2, 44100, 3000));
   ASSERT_NE(stereo, 0u);
   EXPECT_EQ(shapeOf(stereo).channels, 2);
   EXPECT_EQ(shapeOf(stereo).size, 3000 * 4);
}

TEST_F(AudioBufferTest, OggVorbisFilesOfMoreThanTwoChannelsAreRefused)
{
   startConsoleCapture();
   EXPECT_EQ(load("surround.ogg", SoundFiles::oggVorbis(3, 22050, 2000)), 0u);
   EXPECT_NE(takeConsoleCapture().find("is not a playable Ogg Vorbis sound (3 channels"), std::string::npos);
}

TEST_F(AudioBufferTest, AWavNameFindsTheOggFileOfTheSameStem)
{
   std::string ogg = addFile("music.ogg", SoundFiles::oggVorbis(1, 22050, 1000));
   // Swaps the three letters of the extension, giving music.WAV. No such file exists, and the
   // upper case shows that the extension is matched without regard to case.
   std::string upperWav = ogg.substr(0, ogg.size() - 3) + "WAV";
   Resource<AudioBuffer> buffer = AudioBuffer::find(upperWav.c_str());
   ASSERT_TRUE(buffer.isValid());
   ASSERT_NE(buffer->getALBuffer(), 0u);
   EXPECT_EQ(shapeOf(buffer->getALBuffer()).size, 2000);
}

TEST_F(AudioBufferTest, UnknownFilesAndFilesOutsideTheResourceListGiveNoBuffer)
{
   EXPECT_TRUE(AudioBuffer::find("nowhere/missing.wav").isNull());
   // On disk, but never entered in the resource manager's list.
   std::string outside = mFolder.writeFile("unlisted.wav", SoundFiles::pcmWave(1, 8, 8000, 10));
   EXPECT_TRUE(AudioBuffer::find(outside.c_str()).isNull());
}

TEST_F(AudioBufferTest, WithoutAContextNothingIsRead)
{
   std::string path = addFile("quiet.wav", SoundFiles::pcmWave(1, 8, 8000, 10));
   Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
   ASSERT_TRUE(buffer.isValid());
   // The resource is found while the driver is open, and the driver closes before the first
   // getALBuffer. Finding alone uploads nothing, so 0 is the answer here.
   alxClose();
   EXPECT_EQ(buffer->getALBuffer(), 0u);
}

TEST_F(AudioBufferTest, BufferLengthIsInMilliseconds)
{
   // 22050 bytes of 8-bit mono at 22050 Hz last exactly one second.
   ALuint buffer = load("second.wav", SoundFiles::pcmWave(1, 8, 22050, 22050));
   ASSERT_NE(buffer, 0u);
   EXPECT_EQ(alxGetBufferLength(buffer), 1000);
   // A name OpenAL does not know has length 0, as does the name 0 below, which also prints a
   // message.
   EXPECT_EQ(alxGetBufferLength(0xFFFFFFFFu), 0);
   startConsoleCapture();
   EXPECT_EQ(alxGetBufferLength(0), 0);
   EXPECT_NE(takeConsoleCapture().find("alxGetWaveLen: invalid buffer"), std::string::npos);
}

TEST_F(AudioBufferTest, ABufferKeptOverADriverRestartIsUploadedAgain)
{
   ALuint before = load("kept.wav", SoundFiles::pcmWave(1, 8, 8000, 100));
   ASSERT_NE(before, 0u);
   ASSERT_EQ(eval("return OpenALInitDriver();"), "1");
   // The resource survived the restart but its old OpenAL buffer did not. The new name is not
   // compared with the old one, since OpenAL may hand out the same number again.
   ALuint after = mBuffer->getALBuffer();
   ASSERT_NE(after, 0u);
   EXPECT_EQ(shapeOf(after).size, 100);
}

namespace
{
// A sound whose file declares its length: an Ogg Vorbis file of one second whose last page
// claims declaredSeconds, or a WAVE file whose samples really last that long.
struct BufferedLengthCase
{
   const char* name;
   bool vorbis;
   U16 channels;
   U32 rate;
   F64 declaredSeconds;
   // Whether the sound is expected to get a buffer; if not, the console must say that it is too
   // long and give its length.
   bool played;
};

void PrintTo(const BufferedLengthCase& c, std::ostream* out)
{
   *out << c.name;
}

// A WAVE file really holds all its samples, at one byte each. A Vorbis file holds one encoded
// second, and only the granule position of its last page, which counts frames, is changed. Ten
// seconds at 8000 Hz thus declare 80000 frames, and even three hours stay a small file.
std::string declaringLength(const BufferedLengthCase& c)
{
   const U64 frames = U64(c.declaredSeconds * c.rate);
   if (!c.vorbis)
      return SoundFiles::pcmWave(c.channels, 8, c.rate, U32(frames * c.channels));
   return OggPages::withLastGranule(SoundFiles::oggVorbis(c.channels, c.rate, c.rate, true), S64(frames));
}

class AudioBufferLength : public AudioBufferTest, public testing::WithParamInterface<BufferedLengthCase>
{
};
} // namespace

TEST_P(AudioBufferLength, SoundsLongerThanTheirBoundAreRefusedBeforeTheyAreDecoded)
{
   const BufferedLengthCase& c = GetParam();
   const std::string file = declaringLength(c);
   startConsoleCapture();
   ALuint buffer = load(c.vorbis ? "declared.ogg" : "declared.wav", file);
   const std::string console = takeConsoleCapture();
   const U32 frameBytes = c.channels * (c.vorbis ? 2 : 1);
   if (c.played)
   {
      ASSERT_NE(buffer, 0u) << console;
      // The buffer has the declared length, not that of the one encoded second: ten seconds of
      // mono at 8000 Hz give 160000 bytes. The product is truncated just as in declaringLength, so
      // fractions such as 59.9 agree.
      EXPECT_EQ(shapeOf(buffer).size, ALint(U64(c.declaredSeconds * c.rate) * frameBytes));
      EXPECT_EQ(console.find("too long"), std::string::npos) << console;
      return;
   }
   EXPECT_EQ(buffer, 0u);
   char length[64];
   // The refusal prints the length with one decimal, so 1800 is looked for as "1800.0 seconds".
   std::snprintf(length, sizeof(length), "%.1f seconds", c.declaredSeconds);
   EXPECT_NE(console.find(c.vorbis ? "declared.ogg' is too long to play from memory" :
                                     "declared.wav' is too long to play from memory"),
             std::string::npos)
      << console;
   EXPECT_NE(console.find(length), std::string::npos) << console;
}

// Vorbis has a bound in seconds and another in bytes. A minute of 96 kHz stereo is 23040000 bytes
// and plays, while 40 seconds at 192 kHz are 30720000 and do not. WAVE files are allowed about ten
// minutes; their rate of 100 Hz keeps the test files near 60 KB.
INSTANTIATE_TEST_SUITE_P(
   Lengths, AudioBufferLength,
   testing::Values(BufferedLengthCase{"Vorbis of ten seconds", true, 1, 8000, 10, true},
                   BufferedLengthCase{"Vorbis just under a minute", true, 1, 8000, 59.9, true},
                   BufferedLengthCase{"Vorbis just over a minute", true, 1, 8000, 60.1, false},
                   BufferedLengthCase{"Vorbis of ten minutes", true, 1, 8000, 599, false},
                   BufferedLengthCase{"Vorbis of thirty minutes", true, 2, 44100, 1800, false},
                   BufferedLengthCase{"Vorbis of three hours", true, 2, 44100, 3 * 3600, false},
                   BufferedLengthCase{"Vorbis of a minute at 96 kHz in stereo", true, 2, 96000, 60, true},
                   BufferedLengthCase{"Vorbis under a minute but beyond 22 MB", true, 2, 192000, 40, false},
                   BufferedLengthCase{"WAVE just under ten minutes", false, 1, 100, 599, true},
                   BufferedLengthCase{"WAVE just over ten minutes", false, 1, 100, 601, false}));

// A few kilobytes of Vorbis declaring ten minutes of 96 kHz stereo were decoded into 230 MB, and
// OpenAL took a copy: a 72 KB file held alxGetWaveLen 1.3 s at 522 MB. Vorbis played from memory
// now holds a minute at most; at that bound the buffer and OpenAL's copy are 44 MB, filled in well
// under a second, and anything longer is refused before a sample is decoded.
TEST_F(AudioBufferTest, AVorbisFileAtItsBoundTakesBoundedTimeAndMemory)
{
   // The second case lies 960 frames beyond the bound. It gets a far lower memory limit than the
   // first, because a refusal must come before the decoded samples are given room.
   const struct
   {
      F64 seconds;
      bool played;
      U64 peak;
   } cases[] = {{60, true, 64u << 20}, {60.01, false, 8u << 20}, {599, false, 8u << 20}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.seconds);
      const std::string file =
         OggPages::withLastGranule(SoundFiles::oggVorbis(2, 96000, 96000, true), S64(c.seconds * 96000));
      // The file itself must stay small, so that a high peak could only come from decoding.
      ASSERT_LT(file.size(), 64u << 10);
      // Hundredths of a second go into the name, which keeps 60 and 60.01 apart as bound6000 and
      // bound6001.
      const std::string path = addFile("bound" + std::to_string(S64(c.seconds * 100)) + ".ogg", file);
      const auto start = std::chrono::steady_clock::now();
      {
         Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
         ASSERT_TRUE(buffer.isValid());
         EXPECT_EQ(buffer->getALBuffer() != 0, c.played);
         // Released here so that the memory measurement below loads the file anew.
         buffer.purge();
      }
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500 * InstrumentedSlowdown));
      EXPECT_PEAK_MEMORY_WITHIN(c.peak, [&] {
         Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
         // The outcome is checked again inside the measurement, so that a low peak cannot pass for
         // a sound that was never uploaded.
         if (buffer.isNull() || (buffer->getALBuffer() != 0) != c.played)
            std::abort();
      });
   }
}

TEST_F(AudioBufferTest, AVorbisFileDeclaringHoursIsRefusedWithinBoundedMemory)
{
   // Three hours of 44.1 kHz stereo would decode to about 1.9 GB, against the 16 MB allowed here.
   const std::string hours =
      OggPages::withLastGranule(SoundFiles::oggVorbis(2, 44100, 44100, true), S64(3) * 3600 * 44100);
   const std::string path = addFile("hours.ogg", hours);
   EXPECT_PEAK_MEMORY_WITHIN(16 << 20, [&] {
      Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
      if (buffer.isNull() || buffer->getALBuffer() != 0)
         std::abort();
   });
}
