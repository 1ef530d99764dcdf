// The audio layer: the gain curve, handles, opening, stealing the weakest source, parking and
// culling looping sounds and restarting them in score order, distance scores, and streams that
// keep their source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/alConstants.h"
#include "audio/audio.h"
#include "audio/audioLayerState.h"
#include "audio/audioStreamSource.h"
#include "audio/gainCurve.h"
#include "audioTestSupport.h"
#include "gl/alEntryPoints.h"
#include "soundFiles.h"
#include "winapi/winLibrary.h"

using namespace AudioHandleBits;
using AudioLayer::gState;

namespace
{
// Fields not set here keep the defaults AudioDescriptionData gives them. Tests that need a channel
// type or 3D distances set those on the returned copy.
AudioDescriptionData description(F32 volume, bool looping = false, bool streaming = false)
{
   AudioDescriptionData d;
   d.volume = volume;
   d.isLooping = looping;
   d.isStreaming = streaming;
   return d;
}

class AudioLayerTest : public AudioTest
{
protected:
   void SetUp() override
   {
      AudioTest::SetUp();
      // One second of 16-bit mono: 22050 samples of two bytes each. The fourth argument counts
      // bytes, whereas the one for oggVorbis below counts samples.
      mSound = addFile("tone.wav", SoundFiles::pcmWave(1, 16, 22050, 22050 * 2));
      // Longer than a stream's 16 buffers hold.
      mOgg = addFile("tone.ogg", SoundFiles::oggVorbis(1, 22050, 22050 * 13));
   }
   // Gives the sound a handle without starting it. A refused sound yields 0, which the tests use
   // as the sign that no source could be had.
   AudioHandle create(const AudioDescriptionData& d, const MatrixF* transform = nullptr)
   {
      return alxCreateSourceRaw(&d, mSound.c_str(), transform, nullptr);
   }
   // A refused create passes its 0 on to alxPlayHandle, so a test sees the refusal as a result of
   // 0 here as well.
   AudioHandle play(const AudioDescriptionData& d) { return alxPlayHandle(create(d)); }
   // Plays count one-shots of the volume; their handles.
   std::vector<AudioHandle> fill(U32 count, F32 volume)
   {
      // When all slots are free, the handle at index i sits in slot i; the stealing test relies on
      // that. A refused sound would leave a 0 in the list, as nothing is asserted here.
      std::vector<AudioHandle> handles;
      for (U32 i = 0; i < count; i++)
         handles.push_back(play(description(volume)));
      return handles;
   }
   // A looping sound without a source keeps a record, which is on the parked list if it was too
   // quiet to play and on the culled list if a stronger sound took its source. Once the record is
   // gone, both this and isCulled answer false.
   bool isParked(AudioHandle handle)
   {
      LoopingRecord* record = AudioLayer::findLoopingRecord(handle);
      return record && AudioLayer::isInList(gState.parkedLooping, record);
   }
   bool isCulled(AudioHandle handle)
   {
      LoopingRecord* record = AudioLayer::findLoopingRecord(handle);
      return record && AudioLayer::isInList(gState.culledLooping, record);
   }

   std::string mSound;
   std::string mOgg;
};
} // namespace

TEST(GainCurve, MapsLinearVolumesThroughItsTable)
{
   // A volume of 0.5 reads entry 64 of the table, as 0.5 * 128 = 64, and 0.25 reads entry 32.
   // Volumes below zero are clamped to 0.
   EXPECT_FLOAT_EQ(GainCurve::linearToGain(0.5f), 0.123f);
   EXPECT_FLOAT_EQ(GainCurve::linearToGain(-1.0f), 0.0f);
   EXPECT_FLOAT_EQ(GainCurve::linearToGain(1.0f), 1.0f);
   EXPECT_FLOAT_EQ(GainCurve::linearToGain(0.25f), 0.053f);
   // Back through the binary search: a table value gives its index over 128.
   EXPECT_FLOAT_EQ(GainCurve::gainToLinear(0.123f), 0.5f);
   EXPECT_FLOAT_EQ(GainCurve::gainToLinear(0.0f), 0.0f);
   // A gain above the last table entry is clamped to full volume.
   EXPECT_FLOAT_EQ(GainCurve::gainToLinear(2.0f), 1.0f);
}

TEST(AudioHandles, TheCounterRunsFromOneAndWrapsToOne)
{
   // The counter fits in 28 bits, so 0x0FFFFFFF is its last value. It wraps to 1 rather than 0
   // because a handle of 0 means that there is no sound.
   EXPECT_EQ(Audio::nextHandleCounter(0), 1u);
   EXPECT_EQ(Audio::nextHandleCounter(41), 42u);
   EXPECT_EQ(Audio::nextHandleCounter(0x0FFFFFFF), 1u);
}

TEST_F(AudioLayerTest, OpensSixteenSourcesWithEveryChannelAtFullVolume)
{
   EXPECT_EQ(Audio::getSourceCount(), 16u);
   for (U32 channel = 0; channel < Audio::ChannelCount; channel++)
      EXPECT_EQ(alxGetChannelVolume(channel), 1.0f);
   EXPECT_FLOAT_EQ(alxGetListenerf(AL_GAIN), 1.0f);
   alxClose();
   EXPECT_FALSE(alxIsOpen());
   // After closing, even a sound at full volume is refused with 0.
   EXPECT_EQ(create(description(1.0f)), 0u);
}

TEST_F(AudioLayerTest, CreatedSoundsStartWhenPlayedAndStop)
{
   AudioHandle handle = create(description(0.8f));
   ASSERT_NE(handle, 0u);
   // The new handle carries neither state flag although the sound has not started, so callers can
   // store it and compare it directly with what alxPlayHandle returns.
   EXPECT_EQ(handle & (NotPlaying | StreamNotStarted), 0u);
   EXPECT_FALSE(alxIsPlaying(handle));
   EXPECT_EQ(alxPlayHandle(handle), handle);
   EXPECT_TRUE(alxIsPlaying(handle));
   // The source is paused directly in OpenAL, without telling the layer. That alxIsPlaying turns
   // false shows that it asks the source for its state; the sound still owns its slot until
   // alxStop.
   alSourcePause(gState.slots[AudioLayer::findSlot(handle)].source);
   EXPECT_FALSE(alxIsPlaying(handle));
   alxStop(handle);
   EXPECT_EQ(AudioLayer::findSlot(handle), -1);
   EXPECT_FALSE(alxIsPlaying(0));
}

TEST_F(AudioLayerTest, QuietOneShotsAreNotCreatedAndQuietLoopsAreParked)
{
   // The description's type picks the channel, whose volume scales the sound. With channel 3 at 0,
   // a description of full volume still comes out silent and is refused.
   alxSetChannelVolume(3, 0.0f);
   AudioDescriptionData muted = description(1.0f);
   muted.type = 3;
   EXPECT_EQ(create(muted), 0u);
   // Refused for its volume alone, since all sixteen sources are free at this point.
   EXPECT_EQ(create(description(0.05f)), 0u);
   AudioDescriptionData badType = description(1.0f);
   badType.type = 32;
   EXPECT_EQ(create(badType), 0u);

   // Even quieter than the one-shot refused above, yet it gets a handle: a loop may become audible
   // later, so it is kept as a record that uses no slot.
   AudioHandle loop = create(description(0.04f, true));
   ASSERT_NE(loop, 0u);
   EXPECT_NE(loop & Looping, 0u);
   EXPECT_TRUE(isParked(loop));
   EXPECT_EQ(AudioLayer::findSlot(loop), -1);
}

TEST_F(AudioLayerTest, ANewSoundStealsTheWeakestSourceBelowItsScore)
{
   std::vector<AudioHandle> handles = fill(16, 0.6f);
   // Two equally weak sounds: the lower slot loses.
   alxSourcef(handles[5], AL_GAIN_LINEAR, 0.3f);
   // Slots 5 and 9 are now at 0.3 and the other fourteen at 0.6. The newcomer at 0.9 beats both
   // weak ones and takes slot 5, leaving slot 9 as the weakest.
   alxSourcef(handles[9], AL_GAIN_LINEAR, 0.3f);
   AudioHandle strong = play(description(0.9f));
   ASSERT_NE(strong, 0u);
   EXPECT_EQ(AudioLayer::findSlot(strong), 5);
   EXPECT_EQ(AudioLayer::findSlot(handles[5]), -1);
   EXPECT_NE(AudioLayer::findSlot(handles[9]), -1);
   // Nothing weaker than 0.3 is left for a sound of 0.2.
   EXPECT_EQ(play(description(0.2f)), 0u);
}

TEST_F(AudioLayerTest, ACulledLoopRestartsFromTheStartHalfASecondLater)
{
   // The loop and the fifteen one-shots fill all sixteen sources. At 0.5 against 0.9 the loop is
   // the weakest, so the sound of 1.0 takes its source and the loop goes to the culled list.
   AudioHandle loop = play(description(0.5f, true));
   ASSERT_NE(loop, 0u);
   std::vector<AudioHandle> others = fill(15, 0.9f);
   AudioHandle thief = play(description(1.0f));
   ASSERT_NE(thief, 0u);
   EXPECT_TRUE(isCulled(loop));
   EXPECT_FALSE(alxIsPlaying(loop));

   // Frees a source first, so that from here on only the waiting time can hold the loop back:
   // after 400 ms it stays silent, and at exactly 500 ms it restarts.
   alxStop(others[0]);
   mClock.ticks += 400;
   alxTick();
   EXPECT_FALSE(alxIsPlaying(loop));
   mClock.ticks += 100;
   alxTick();
   EXPECT_TRUE(alxIsPlaying(loop));
   EXPECT_FALSE(isCulled(loop));
   ALint offset = -1;
   alxGetSourcei(loop, 0x1025 /* AL_SAMPLE_OFFSET */, &offset);
   EXPECT_LT(offset, 22050);
}

TEST_F(AudioLayerTest, CulledLoopsRestartInScoreOrder)
{
   // The quiet loop comes first in creation and is also culled first, as 0.3 is weaker than 0.9. A
   // restart in either of those orders would therefore pick the wrong loop.
   AudioHandle quiet = play(description(0.3f, true));
   AudioHandle loud = play(description(0.9f, true));
   std::vector<AudioHandle> others = fill(14, 0.95f);
   // Two louder sounds take the two loops' sources.
   AudioHandle first = play(description(1.0f));
   AudioHandle second = play(description(1.0f));
   ASSERT_NE(first, 0u);
   ASSERT_NE(second, 0u);
   ASSERT_TRUE(isCulled(quiet));
   ASSERT_TRUE(isCulled(loud));

   // One source for two waiting loops. After 1000 ms both are past their half second, so the score
   // alone decides, and the loser must stay on the culled list.
   alxStop(others[0]);
   mClock.ticks += 1000;
   alxTick();
   EXPECT_TRUE(alxIsPlaying(loud));
   EXPECT_FALSE(alxIsPlaying(quiet));
   EXPECT_TRUE(isCulled(quiet));
}

// A source that was never started is not playing, just like that of a finished one-shot, whose
// slot a tick frees. The tick has to tell the two apart, or a sound created in one frame and
// played in a later one would be lost.
TEST_F(AudioLayerTest, ASoundCreatedButNotStartedKeepsItsSourceOverATick)
{
   AudioHandle waiting = create(description(0.7f));
   AudioHandle loop = create(description(0.7f, true));
   alxTick();
   EXPECT_NE(AudioLayer::findSlot(waiting), -1);
   EXPECT_EQ(alxPlayHandle(waiting), waiting);
   EXPECT_TRUE(alxIsPlaying(waiting));
   EXPECT_EQ(alxPlayHandle(loop), loop);
   EXPECT_TRUE(alxIsPlaying(loop));
}

TEST_F(AudioLayerTest, StoppingAParkedLoopReturnsItsRecordAndKeepsTheOthersParked)
{
   // Three loops are parked so that the one stopped is neither the first nor the last, and its
   // removal must leave both neighbours on the list.
   AudioHandle a = create(description(0.01f, true));
   AudioHandle b = create(description(0.02f, true));
   AudioHandle c = create(description(0.03f, true));
   ASSERT_TRUE(isParked(a) && isParked(b) && isParked(c));
   // The pool holds the records not in use, so stopping one loop makes it grow by exactly one.
   U32 pooled = gState.recordPool.size();
   alxStop(b);
   EXPECT_EQ(gState.recordPool.size(), pooled + 1);
   EXPECT_EQ(AudioLayer::findLoopingRecord(b), nullptr);
   EXPECT_TRUE(isParked(a));
   EXPECT_TRUE(isParked(c));
   alxStopAll();
   EXPECT_TRUE(gState.looping.empty());
   EXPECT_TRUE(gState.parkedLooping.empty());
}

// With both distances at 10 the range over which a sound fades has no length. Dividing by it for a
// sound at distance 10 would be 0 / 0, which is NaN, and a NaN score makes every ordered
// comparison false.
TEST_F(AudioLayerTest, EqualReferenceAndMaximumDistancesScoreWithoutNaN)
{
   AudioDescriptionData d = description(1.0f);
   d.is3D = true;
   d.referenceDistance = 10.0f;
   d.maxDistance = 10.0f;
   MatrixF near, far;
   near.setPosition(Point3F(5.0f, 0.0f, 0.0f));
   far.setPosition(Point3F(10.0f, 0.0f, 0.0f));
   // At distance 5 the sound is inside the reference distance and scores its full 1.0. The one at
   // 10 has reached the maximum distance and is refused as inaudible.
   AudioHandle nearHandle = alxPlayHandle(create(d, &near));
   ASSERT_NE(nearHandle, 0u);
   EXPECT_EQ(create(d, &far), 0u);
   AudioLayer::updateScores(true);
   F32 score = gState.slots[AudioLayer::findSlot(nearHandle)].score;
   EXPECT_FALSE(std::isnan(score));
   EXPECT_FLOAT_EQ(score, 1.0f);
}

TEST_F(AudioLayerTest, AStreamKeepsItsSourceWhileItStillHasData)
{
   AudioDescriptionData d = description(0.8f, false, true);
   AudioHandle stream = alxCreateSourceRaw(&d, mOgg.c_str(), nullptr, nullptr);
   ASSERT_NE(stream, 0u);
   EXPECT_NE(stream & Streaming, 0u);
   // The stream has a source but has not been started, so this tick must not take it for a
   // finished one.
   alxTick();
   EXPECT_NE(AudioLayer::findSlot(stream), -1);
   alxPlayHandle(stream);
   EXPECT_TRUE(alxIsPlaying(stream));
   // The source runs dry: the next tick leaves the slot to the stream, which starts it again.
   ALuint source = gState.slots[AudioLayer::findSlot(stream)].source;
   // Stopping the source directly stands in for a queue that ran empty. The 13 seconds are more
   // than the buffers hold, so the stream still has data and must not be treated as finished.
   alSourceStop(source);
   alxTick();
   ASSERT_NE(AudioLayer::findSlot(stream), -1);
   EXPECT_TRUE(alxIsPlaying(stream));
   EXPECT_NEAR(alxGetStreamDuration(stream), 13.0f, 0.01f);
   EXPECT_GE(alxGetStreamPosition(stream), 0.0f);
   // A handle that belongs to no stream gives -1, which cannot be mistaken for a position.
   EXPECT_EQ(alxGetStreamPosition(12345), -1.0f);
}

// Three ways to fail: a file whose content is not Ogg, a file that does not exist, and a name
// whose kind no stream plays. Each must give back whatever it took, so afterwards no stream is
// listed and slot 0 is free again.
TEST_F(AudioLayerTest, AStreamWhoseFileCannotBeOpenedGetsNoHandle)
{
   std::string broken = addFile("broken.ogg", "this is not an Ogg file at all");
   AudioDescriptionData d = description(0.8f, false, true);
   EXPECT_EQ(alxCreateSourceRaw(&d, broken.c_str(), nullptr, nullptr), 0u);
   EXPECT_EQ(alxCreateSourceRaw(&d, "nowhere/missing.wav", nullptr, nullptr), 0u);
   EXPECT_EQ(alxCreateSourceRaw(&d, "sound.mp3", nullptr, nullptr), 0u);
   EXPECT_TRUE(gState.streams.empty());
   EXPECT_EQ(AudioLayer::findFreeSlot(), 0);
}

// A parked loop has no OpenAL source to hold its parameters, so the setters write them to its
// record and the getters read them from there. Looping reads as 1 without being set here, because
// the description asked for it.
TEST_F(AudioLayerTest, SourceParametersReachTheRecordsOfSoundsWithoutASource)
{
   AudioHandle loop = create(description(0.01f, true));
   ASSERT_TRUE(isParked(loop));
   alxSourcef(loop, AL_PITCH, 1.5f);
   alxSource3f(loop, AL_POSITION, 1.0f, 2.0f, 3.0f);
   alxSourcei(loop, AL_CONE_INNER_ANGLE, 90);
   ALfloat pitch = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
   ALint angle = 0, looping = 0;
   alxGetSourcef(loop, AL_PITCH, &pitch);
   alxGetSource3f(loop, AL_POSITION, &x, &y, &z);
   alxGetSourcei(loop, AL_CONE_INNER_ANGLE, &angle);
   alxGetSourcei(loop, AL_LOOPING, &looping);
   EXPECT_FLOAT_EQ(pitch, 1.5f);
   EXPECT_EQ(Point3F(x, y, z), Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_EQ(angle, 90);
   EXPECT_EQ(looping, 1);
}

TEST_F(AudioLayerTest, TheMainLoopTicksAtMostEvery125Milliseconds)
{
   // Brings the last tick up to the current clock. The result is not checked, since it depends on
   // the time that passed before the test.
   Audio::tickWhenDue();
   mClock.ticks += 124;
   EXPECT_FALSE(Audio::tickWhenDue());
   mClock.ticks += 1;
   EXPECT_TRUE(Audio::tickWhenDue());
   EXPECT_FALSE(Audio::tickWhenDue());
   // A finished one-shot's slot is freed by the tick.
   AudioHandle shot = play(description(0.9f));
   alSourceStop(gState.slots[AudioLayer::findSlot(shot)].source);
   mClock.ticks += 125;
   EXPECT_TRUE(Audio::tickWhenDue());
   EXPECT_EQ(AudioLayer::findSlot(shot), -1);
}

namespace
{
// OpenAL Soft's own alGenSources, and the most sources the driver below hands out at once.
void (*gRealGenSources)(ALsizei, ALuint*) = nullptr;
// Global, like the pointer above, because alGenSources is a plain function that receives no object
// to read the limit from.
ALsizei gSourceLimit = 0;

// Refuses more than gSourceLimit sources the way a driver does: with an OpenAL error.
void limitedGenSources(ALsizei count, ALuint* sources)
{
   // A negative count makes OpenAL raise AL_INVALID_VALUE and create nothing. With a limit of 8, a
   // request for 16 fails as a whole, while one for 8 goes through unchanged.
   gRealGenSources(count > gSourceLimit ? -1 : count, sources);
}

// Makes the OpenAL library load as OpenAL Soft handing out at most limit sources at once.
class LimitedDriver
{
public:
   // Copies the library's functions by the names in the layer's own table and swaps in
   // limitedGenSources for one of them. The real function is looked up beforehand so that the
   // replacement can call it.
   explicit LimitedDriver(ALsizei limit)
   {
      gSourceLimit = limit;
      mLibrary = LoadLibraryA("libopenal.so.1");
      gRealGenSources = reinterpret_cast<void (*)(ALsizei, ALuint*)>(GetProcAddress(mLibrary, "alGenSources"));
      for (U32 i = 0; i < ALTable::CoreEntryCount; i++)
      {
         const char* name = ALTable::CoreEntries[i].name;
         FARPROC function = GetProcAddress(mLibrary, name);
         if (std::strcmp(name, "alGenSources") == 0)
            function = reinterpret_cast<FARPROC>(&limitedGenSources);
         mSymbols.push_back({name, function});
      }
      // Registered only when the list is complete, because push_back may move the elements and
      // leave an earlier data() pointer dangling.
      WinLibrary::registerVirtualModule("openal32", mSymbols.data(), U32(mSymbols.size()));
   }
   // The order matters: the layer closes while the library's functions can still be called, then
   // the substitute module goes, and the library is released last.
   ~LimitedDriver()
   {
      alxClose();
      WinLibrary::unregisterVirtualModule("openal32");
      FreeLibrary(mLibrary);
   }

private:
   HMODULE mLibrary = nullptr;
   std::vector<WinSymbol> mSymbols;
};
} // namespace

TEST_F(AudioLayerTest, ADriverThatRefusesSixteenSourcesGivesFewer)
{
   // The limit makes the first request for sixteen fail, so the layer has to settle for fewer.
   // Eight sounds of 0.5 then use up all it has, and one of 0.4 finds nothing weaker to replace.
   LimitedDriver driver(8);
   ASSERT_TRUE(alxOpen());
   EXPECT_EQ(Audio::getSourceCount(), 8u);
   fill(8, 0.5f);
   EXPECT_EQ(play(description(0.4f)), 0u);
}

TEST_F(AudioLayerTest, ADriverThatRefusesEverySourceLeavesTheLayerClosed)
{
   LimitedDriver driver(0);
   EXPECT_FALSE(alxOpen());
   EXPECT_FALSE(alxIsOpen());
   EXPECT_EQ(Audio::getSourceCount(), 0u);
}

TEST_F(AudioLayerTest, ACulledStreamOpensAgainAndPlaysFromItsStart)
{
   AudioDescriptionData d = description(0.5f, false, true);
   AudioHandle stream = alxPlayHandle(alxCreateSourceRaw(&d, mOgg.c_str(), nullptr, nullptr));
   ASSERT_NE(stream, 0u);
   std::vector<AudioHandle> others = fill(15, 0.9f);
   ASSERT_NE(play(description(1.0f)), 0u);
   ASSERT_EQ(AudioLayer::findSlot(stream), -1);
   AudioStreamSource* source = alxFindStream(stream);
   ASSERT_NE(source, nullptr);
   EXPECT_TRUE(AudioLayer::isInList(gState.culledStreams, source));
   EXPECT_FALSE(source->mReady);
   EXPECT_EQ(source->mSource, 0u);

   // With a source free and half a second gone, the tick gives the same object a slot again and
   // reopens it.
   alxStop(others[0]);
   mClock.ticks += 500;
   alxTick();
   ASSERT_NE(AudioLayer::findSlot(stream), -1);
   EXPECT_TRUE(alxIsPlaying(stream));
   EXPECT_TRUE(source->mReady);
   // Sixteen buffers queued afresh, played from the first sample.
   ALint queued = 0, offset = -1;
   alxGetSourcei(stream, AL_BUFFERS_QUEUED, &queued);
   alxGetSourcei(stream, 0x1025 /* AL_SAMPLE_OFFSET */, &offset);
   EXPECT_EQ(queued, 16);
   EXPECT_GE(offset, 0);
   // At 22050 Hz this bound is one second, far less than the 13 seconds of the file.
   EXPECT_LT(offset, 22050);
   alxStop(stream);
   EXPECT_EQ(alxFindStream(stream), nullptr);
   EXPECT_TRUE(gState.culledStreams.empty());
}
