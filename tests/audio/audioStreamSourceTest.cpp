// Streamed sources: the factory's kinds, the queue a Vorbis or WAVE stream keeps on its source,
// playing once and looping, running dry, and the mixed stream's 128 buffers.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>

#include "audio/alConstants.h"
#include "audio/audioStreamSource.h"
#include "audio/oggMixedStreamSource.h"
#include "audio/vorbisStreamSource.h"
#include "audio/wavStreamSource.h"
#include "audioTestSupport.h"
#include "gl/alEntryPoints.h"
#include "soundFiles.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/resourceTestSupport.h"
#include "support/tempFolder.h"

namespace
{
// Runs streams without the layer's slots and scores. The test does the layer's part itself: it
// assigns the source, starts it and calls refill.
class AudioStreamSourceTest : public AudioTest
{
protected:
   void SetUp() override
   {
      AudioTest::SetUp();
      alGenSources(1, &mSource);
   }
   void TearDown() override
   {
      // The stream goes first because its buffers may still be queued on the source, and both must
      // go before the base class takes down the audio layer.
      mStream.reset();
      alDeleteSources(1, &mSource);
      AudioTest::TearDown();
   }
   // A stream of the named file on the test's source.
   AudioStreamSource* makeStream(const std::string& path, bool looping)
   {
      // A test may call this twice. The new stream is created before reset deletes the old one,
      // but it gets the source only afterwards, so the two never share it.
      mStream.reset(AudioStreamSourceFactory::create(path.c_str()));
      if (mStream)
      {
         mStream->mSource = mSource;
         mStream->mDescription.isLooping = looping;
      }
      return mStream.get();
   }
   ALint sourceInt(ALenum parameter)
   {
      ALint value = 0;
      alGetSourcei(mSource, parameter, &value);
      return value;
   }
   // Refills until the stream has finished, at most for about two seconds.
   bool playsOut()
   {
      // Only refill moves the stream on and lets it notice its end, so it is called every 10 ms.
      // The limit of 200 rounds turns a stream that never finishes into a failed test instead of a
      // hang.
      for (U32 i = 0; i < 200 && !mStream->mFinished; i++)
      {
         mStream->refill();
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return mStream->mFinished;
   }

   ALuint mSource = 0;
   std::unique_ptr<AudioStreamSource> mStream;
};

struct FactoryCase
{
   const char* name;
   const char* kind; // "vorbis", "wav", "mixed" or "" for none
};

// Named by their text in test lists.
void PrintTo(const FactoryCase& c, std::ostream* out)
{
   *out << c.name;
}

// Creating a stream opens no file and needs no source, so this fixture starts the console alone
// and not the audio layer.
class AudioStreamFactory : public testing::TestWithParam<FactoryCase>
{
protected:
   // Streams keep their names interned.
   void SetUp() override { EngineStart::startConsole(); }
};
} // namespace

TEST_P(AudioStreamFactory, PicksTheKindByName)
{
   std::unique_ptr<AudioStreamSource> stream(AudioStreamSourceFactory::create(GetParam().name));
   // Copied to a std::string so that the comparisons below look at the text and not at the
   // pointers.
   std::string kind = GetParam().kind;
   if (kind.empty())
      EXPECT_EQ(stream, nullptr);
   else if (kind == "vorbis")
      EXPECT_NE(dynamic_cast<VorbisStreamSource*>(stream.get()), nullptr);
   else if (kind == "wav")
      EXPECT_NE(dynamic_cast<WavStreamSource*>(stream.get()), nullptr);
   else
      EXPECT_NE(dynamic_cast<OggMixedStreamSource*>(stream.get()), nullptr);
}

// Covers both cases of each name and the near misses: "ogg" has no dot, and ".og" is shorter than
// the extension, so comparing the last four characters without a length check would read before
// its start.
INSTANTIATE_TEST_SUITE_P(Names, AudioStreamFactory,
                         testing::Values(FactoryCase{"music/theme.ogg", "vorbis"}, FactoryCase{"a.OGG", "vorbis"},
                                         FactoryCase{"x.wav", "wav"}, FactoryCase{"X.WAV", "wav"},
                                         FactoryCase{"oggMixedStream", "mixed"},
                                         FactoryCase{"OGGMIXEDSTREAM", "mixed"}, FactoryCase{"tune.mp3", ""},
                                         FactoryCase{"ogg", ""}, FactoryCase{".og", ""}));

TEST_F(AudioStreamSourceTest, AVorbisFileShorterThanOneBufferIsQueuedWithFifteenEmptyOnesAndPlaysOnce)
{
   // 2000 samples last about 0.09 seconds and fit in the first buffer. The queue is still filled
   // to its sixteen buffers, the rest of them empty.
   std::string path = addFile("blip.ogg", SoundFiles::oggVorbis(1, 22050, 2000));
   ASSERT_NE(makeStream(path, false), nullptr);
   ASSERT_TRUE(mStream->open());
   EXPECT_TRUE(mStream->mReady);
   EXPECT_EQ(sourceInt(AL_BUFFERS_QUEUED), 16);
   // The source itself must not loop, as OpenAL would then repeat the queued buffers and never
   // hand them back as processed.
   EXPECT_EQ(sourceInt(AL_LOOPING), AL_FALSE);
   alSourcePlay(mSource);
   EXPECT_TRUE(playsOut());
   // Once finished, refill keeps answering false, which tells the caller that the stream is over.
   EXPECT_FALSE(mStream->refill());
}

TEST_F(AudioStreamSourceTest, ALoopingVorbisStreamKeepsItsQueueFull)
{
   std::string path = addFile("loop.ogg", SoundFiles::oggVorbis(1, 22050, 2000));
   ASSERT_NE(makeStream(path, true), nullptr);
   ASSERT_TRUE(mStream->open());
   alSourcePlay(mSource);
   // Thirty rounds of 10 ms are at least 300 ms, more than three times the length of the file, so
   // the stream must have gone back to its start for the queue to stay alive.
   for (U32 i = 0; i < 30; i++)
   {
      EXPECT_TRUE(mStream->refill());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   EXPECT_FALSE(mStream->mFinished);
   // The loop ends with a sleep, during which buffers may have been played. This call replaces
   // them, so that the count below sees a full queue.
   mStream->refill();
   EXPECT_EQ(sourceInt(AL_BUFFERS_QUEUED), 16);
   EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(AudioStreamSourceTest, AWaveStreamQueuesItsUnitsAndPlaysOnce)
{
   // 40000 bytes: one full unit of 32768 and one of 7232.
   std::string path = addFile("speech.wav", SoundFiles::pcmWave(1, 16, 22050, 40000));
   ASSERT_NE(makeStream(path, false), nullptr);
   ASSERT_TRUE(mStream->open());
   // Two buffers and no more: unlike the Vorbis stream, a wave stream does not pad its queue with
   // empty ones.
   EXPECT_EQ(sourceInt(AL_BUFFERS_QUEUED), 2);
   alSourcePlay(mSource);
   EXPECT_TRUE(playsOut());
}

namespace
{
// A WAVE stream whose count of played bytes a test reads.
class MeasuredWavStream : public WavStreamSource
{
public:
   using WavStreamSource::WavStreamSource;
   U64 totalBytes() const { return mTotalBytes; }
};

// What sox makes with its output options, and what the stream makes of that file.
struct SoxCase
{
   const char* what;
   U32 rate;
   U32 channels;
   std::vector<std::string> options; // sox's other output options
   // Bytes for one sample of one channel as OpenAL receives it, not as the file stores it: 24-bit
   // and 32-bit files both play as 16-bit and so count 2.
   U32 playedBytesPerSample;         // 0: refused
   // The end of the expected console message, naming the format; null for files that play.
   const char* refusal;
};
} // namespace

TEST_F(AudioStreamSourceTest, WaveFilesMadeBySoxStreamWhole)
{
   // The files sox writes: plain PCM, wider PCM in the extensible format, a comment chunk
   // before the samples, and the compressed formats that do not play.
   const SoxCase cases[] = {
      {"16-bit stereo", 22050, 2, {"-b", "16"}, 2, nullptr},
      {"8-bit with a comment chunk", 11025, 1, {"--comment", "a LIST chunk", "-b", "8"}, 1, nullptr},
      {"24-bit", 22050, 1, {"-b", "24"}, 2, nullptr},
      {"32-bit", 22050, 1, {"-b", "32"}, 2, nullptr},
      {"32-bit plain PCM", 22050, 1, {"-b", "32", "-t", "wavpcm"}, 2, nullptr},
      {"A-law", 8000, 1, {"-e", "a-law"}, 0, "A-law (format tag 6)"},
      {"mu-law", 8000, 1, {"-e", "u-law"}, 0, "mu-law (format tag 7)"},
      {"ADPCM", 22050, 1, {"-e", "ms-adpcm"}, 0, "Microsoft ADPCM (format tag 2)"},
   };
   TempFolder made;
   for (const SoxCase& c : cases)
   {
      SCOPED_TRACE(c.what);
      // The -n option gives sox no input file, so the synth effect makes the sound. Sox reads
      // options placed before the output name as belonging to that file and words after it as
      // effects, which is why the case's options go in before made.wav.
      std::vector<std::string> command = {"sox", "-n", "-r", std::to_string(c.rate), "-c", std::to_string(c.channels)};
      command.insert(command.end(), c.options.begin(), c.options.end());
      for (const char* part : {"made.wav", "synth", "0.299", "sine", "440"})
         command.push_back(part);
      ASSERT_EQ(ResourceTest::runProgram(made.path(), command), 0);
      const std::string path =
         addFile("sox" + std::to_string(&c - cases) + ".wav", TempFolder::readFile(made / "made.wav"));
      // Built directly and not through the factory, because the test needs the derived class to
      // read the byte count. Ownership passes to mStream, whose reset also deletes the stream of
      // the case before.
      auto* stream = new MeasuredWavStream(path.c_str());
      mStream.reset(stream);
      stream->mSource = mSource;
      startConsoleCapture();
      const bool opened = stream->open();
      const std::string log = takeConsoleCapture();
      if (!c.playedBytesPerSample)
      {
         EXPECT_FALSE(opened);
         EXPECT_NE(log.find("Could not open '" + path + "' for streaming; its samples are " + c.refusal),
                   std::string::npos)
            << log;
         // A refused file has queued nothing, so there is nothing to count or play.
         continue;
      }
      ASSERT_TRUE(opened) << log;
      // 0.299 s of sound (as sox rounds it), every sample of every channel as OpenAL plays it.
      const U64 frames = U64(0.299 * c.rate + 0.5);
      EXPECT_EQ(stream->totalBytes(), frames * c.channels * c.playedBytesPerSample);
      alSourcePlay(mSource);
      EXPECT_TRUE(playsOut());
   }
}

TEST_F(AudioStreamSourceTest, AVorbisStreamThatRanDryStartsAgainAndAWaveStreamDoesNot)
{
   // Longer than the 16 buffers hold, so that its data has not ended when the source runs dry.
   std::string ogg = addFile("dry.ogg", SoundFiles::oggVorbis(1, 22050, 22050 * 13));
   ASSERT_NE(makeStream(ogg, false), nullptr);
   ASSERT_TRUE(mStream->open());
   alSourcePlay(mSource);
   // Stopping the source marks all its queued buffers as processed, the same state as after
   // running dry. The Vorbis stream refills them and starts the source again by itself.
   alSourceStop(mSource);
   EXPECT_TRUE(mStream->refill());
   EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_PLAYING);

   std::string wav = addFile("dry.wav", SoundFiles::pcmWave(1, 16, 22050, 80000));
   ASSERT_NE(makeStream(wav, false), nullptr);
   ASSERT_TRUE(mStream->open());
   alSourcePlay(mSource);
   alSourceStop(mSource);
   // The result is not checked here; what counts is that the wave stream leaves the source
   // stopped.
   mStream->refill();
   EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(AudioStreamSourceTest, VorbisStreamsKnowTheirTimesAndWaveStreamsSayTheyDoNot)
{
   // 44100 samples for each of the two channels at 22050 Hz make 2 seconds; the channel count does
   // not change the time.
   std::string ogg = addFile("two.ogg", SoundFiles::oggVorbis(2, 22050, 44100));
   ASSERT_NE(makeStream(ogg, false), nullptr);
   ASSERT_TRUE(mStream->open());
   EXPECT_NEAR(mStream->getTotalTime(), 2.0f, 0.001f);
   EXPECT_GE(mStream->getElapsedTime(), 0.0f);

   std::string wav = addFile("times.wav", SoundFiles::pcmWave(1, 16, 22050, 1000));
   ASSERT_NE(makeStream(wav, false), nullptr);
   startConsoleCapture();
   // The wave stream has not been opened at this point. Both calls answer -1 and report it on the
   // console, so the capture has to start before them.
   EXPECT_EQ(mStream->getElapsedTime(), -1.0f);
   EXPECT_EQ(mStream->getTotalTime(), -1.0f);
   std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("GetElapsedTime not implemented in WaveStreams yet"), std::string::npos);
   EXPECT_NE(log.find("GetTotalTime not implemented in WaveStreams yet"), std::string::npos);
}

TEST_F(AudioStreamSourceTest, AnUnreadableVorbisFileSaysWhy)
{
   std::string path = addFile("text.ogg", std::string(5000, 'z'));
   ASSERT_NE(makeStream(path, false), nullptr);
   startConsoleCapture();
   EXPECT_FALSE(mStream->open());
   EXPECT_NE(takeConsoleCapture().find("Could not open '" + path + "' for streaming"), std::string::npos);
   EXPECT_FALSE(mStream->mReady);
   // A stream that failed to open can still be asked to refill; it answers false like one that has
   // finished.
   EXPECT_FALSE(mStream->refill());
}

TEST_F(AudioStreamSourceTest, TheMixedStreamHandsOutAllItsBuffersBeforeTakingAnyBack)
{
   ASSERT_NE(makeStream("oggMixedStream", false), nullptr);
   OggMixedStreamSource* mixed = static_cast<OggMixedStreamSource*>(mStream.get());
   // Before open there are no buffers to hand out, and 0 stands for none.
   EXPECT_EQ(mixed->getFreeBuffer(), 0u);
   ASSERT_TRUE(mixed->open());
   std::set<ALuint> handedOut;
   for (U32 i = 0; i < OggMixedStreamSource::BufferCount; i++)
      handedOut.insert(mixed->getFreeBuffer());
   // A set drops duplicates, so a full count proves that all the buffers handed out differ.
   EXPECT_EQ(handedOut.size(), size_t(OggMixedStreamSource::BufferCount));
   EXPECT_EQ(handedOut.count(0u), 0u);
   // Nothing was queued on the source, so there is no played buffer to take back and the answer is
   // 0 again.
   EXPECT_EQ(mixed->getFreeBuffer(), 0u);
   EXPECT_EQ(mixed->getTotalTime(), 1.0f);
   // Refill answers true even with nothing queued: sound comes from whoever calls queueBuffer, so
   // an empty queue does not mean the end.
   EXPECT_TRUE(mixed->refill());
}

TEST_F(AudioStreamSourceTest, TheMixedStreamTakesBackPlayedBuffersAndCountsTheirTime)
{
   ASSERT_NE(makeStream("oggMixedStream", false), nullptr);
   OggMixedStreamSource* mixed = static_cast<OggMixedStreamSource*>(mStream.get());
   ASSERT_TRUE(mixed->open());
   // 0.1 s of 16-bit mono at 22050 Hz in the first buffer; the rest are handed out unused.
   std::string silence(4410, '\0');
   ALuint first = mixed->getFreeBuffer();
   alBufferData(first, AL_FORMAT_MONO16, silence.data(), ALsizei(silence.size()), 22050);
   EXPECT_TRUE(mixed->queueBuffer(first));
   // Uses up the remaining buffers. From here on, a result other than 0 can only be a buffer taken
   // back from the source, and the first is the only one queued.
   for (U32 i = 1; i < OggMixedStreamSource::BufferCount; i++)
      mixed->getFreeBuffer();
   alSourcePlay(mSource);
   ALuint taken = 0;
   // Polls for at least a second before giving up, ten times the length of the sound, as playback
   // runs in real time.
   for (U32 i = 0; i < 100 && !taken; i++)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      taken = mixed->getFreeBuffer();
   }
   EXPECT_EQ(taken, first);
   EXPECT_FALSE(mixed->isPlaying());
   // The time counted is that of the buffer taken back: 4410 bytes are 2205 samples, which at
   // 22050 Hz last 0.1 seconds.
   EXPECT_NEAR(mixed->getElapsedTime(), 0.1f, 0.001f);
}
