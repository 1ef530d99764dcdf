// The movie player on movies made by the Theora and Vorbis encoders: the picture it converts,
// the files it refuses, its clocks, its sound track and the stopping of its play thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/alConstants.h"
#include "audio/audio.h"
#include "audio/audioLayerState.h"
#include "audio/audioStreamSource.h"
#include "core/resManager.h"
#include "video/theoraTexture.h"
#include "dgl/gBitmap.h"
#include "gl/alEntryPoints.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/manualClock.h"
#include "support/oggMovieWriter.h"
#include "support/peakMemory.h"
#include "support/tempFolder.h"
#include "support/textureStart.h"

using OggMovieWriter::ChromaLayout;

namespace
{
// The colour the fixed-point equations give a sample triple, worked out here on their own.
std::vector<S32> expectedColour(S32 y, S32 u, S32 v)
{
   auto clamp = [](S32 value) { return value < 1 ? 0 : (value > 255 ? 255 : value); };
   const S32 luma = (298 * y - 4768) >> 8;
   const S32 red = (409 * v - 52224) >> 8;
   const S32 green = ((100 * u - 12672) >> 8) + ((208 * v - 26496) >> 8);
   const S32 blue = (516 * u - 65920) >> 8;
   return {clamp(luma + red), clamp(luma - green), clamp(luma + blue), 255};
}

// Waits (up to ten seconds) for the condition the play thread brings about.
template <typename Condition> bool eventually(Condition condition)
{
   for (int i = 0; i < 10000; ++i)
   {
      if (condition())
         return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   return condition();
}

// A sound track that records what the player queues. It starts with a number of free buffers;
// once they are full, each look finds none free but lets one finish playing for the next look.
struct RecordedSound
{
   std::vector<S16> samples;
   U32 channels = 0;
   U32 rate = 0;
   U32 largestBlock = 0;
   bool played = false;
   bool stopped = false;
   bool deleted = false;
};

class RecordingTrack : public TheoraSoundTrack
{
public:
   RecordingTrack(RecordedSound& record, U32 buffers) : mRecord(record), mFreeBuffers(buffers) {}
   ~RecordingTrack() override { mRecord.deleted = true; }
   bool hasFreeBuffer() override
   {
      if (mFreeBuffers > 0)
         return true;
      mFreeBuffers = 1;
      return false;
   }
   void queueSamples(const S16* samples, U32 frameCount, U32 channels, U32 rate) override
   {
      --mFreeBuffers;
      mRecord.samples.insert(mRecord.samples.end(), samples, samples + frameCount * channels);
      mRecord.channels = channels;
      mRecord.rate = rate;
      mRecord.largestBlock = std::max(mRecord.largestBlock, frameCount * channels * 2);
   }
   bool play() override { return mRecord.played = true; }
   void stop() override { mRecord.stopped = true; }
   bool isPlaying() override { return false; }
   F32 getElapsedTime() override { return 0.0f; }

private:
   RecordedSound& mRecord;
   U32 mFreeBuffers;
};

// A player whose sound goes to a recording track.
class RecordingPlayer : public TheoraTexture
{
public:
   RecordingPlayer(RecordedSound& record, U32 buffers) : mRecord(record), mBuffers(buffers) {}

protected:
   TheoraSoundTrack* createSoundTrack(U32, U32) override { return new RecordingTrack(mRecord, mBuffers); }

private:
   RecordedSound& mRecord;
   U32 mBuffers;
};

class TheoraTextureTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      TextureStart::startWithoutWindow();
      ResourceManager::create();
   }
   void TearDown() override
   {
      ResourceManager::destroy();
      TextureStart::stop();
   }

   // Writes the movie and lets the resource manager find it; its path.
   std::string addMovie(const std::string& name, const std::string& bytes)
   {
      const std::string path = folder.writeFile(name, bytes);
      gResourceManager->addPath(folder.path().c_str());
      return path;
   }

   // Opens and plays the movie on the stopped clock (no frame is ever late), until it ends.
   void playToEnd(TheoraTexture& player, const std::string& path)
   {
      ASSERT_TRUE(player.setFile(path.c_str(), true));
      ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
   }

   // The front frame's pixels, row by row.
   static const GBitmap& frontBitmap(TheoraTexture& player)
   {
      return *player.getFrontFrame()->texture.getBitmap();
   }

   TempFolder folder;
   // Every test's players read this clock, which moves only when the test moves it.
   ManualClock clock;
};

struct FlatCase
{
   U8 y, u, v;
};

TEST_F(TheoraTextureTest, FlatFramesConvertToTheEquationsColourWithinOne)
{
   const FlatCase cases[] = {{16, 128, 128}, {235, 128, 128}, {81, 90, 240}, {145, 54, 34}, {41, 240, 110},
                             {128, 128, 128}, {200, 30, 200}, {60, 200, 60}};
   for (const FlatCase& flat : cases)
   {
      SCOPED_TRACE(testing::Message() << "Y " << int(flat.y) << " U " << int(flat.u) << " V " << int(flat.v));
      OggMovieWriter::Video video;
      video.flatY = flat.y;
      video.flatU = flat.u;
      video.flatV = flat.v;
      TheoraTexture player;
      playToEnd(player, addMovie("flat.ogv", OggMovieWriter::writeMovie(video)));
      EXPECT_EQ(player.getFramesConverted(), 2u);
      const GBitmap& bitmap = frontBitmap(player);
      ASSERT_EQ(bitmap.getWidth(), 16u);
      ASSERT_EQ(bitmap.getHeight(), 16u);
      const std::vector<S32> expected = expectedColour(flat.y, flat.u, flat.v);
      for (U32 y = 0; y < 16; ++y)
         for (U32 x = 0; x < 16; ++x)
            for (U32 channel = 0; channel < 4; ++channel)
               ASSERT_NEAR(bitmap.getAddress(S32(x), S32(y))[channel], expected[channel], 1)
                  << "pixel " << x << "," << y << " channel " << channel;
   }
}

TEST_F(TheoraTextureTest, KnownColoursComeOutOfTheTables)
{
   // Studio black and white, and a saturated red.
   EXPECT_EQ(expectedColour(16, 128, 128), (std::vector<S32>{0, 0, 0, 255}));
   EXPECT_EQ(expectedColour(235, 128, 128), (std::vector<S32>{254, 254, 254, 255}));
   EXPECT_EQ(expectedColour(81, 90, 240), (std::vector<S32>{254, 0, 0, 255}));
}

TEST_F(TheoraTextureTest, PictureInsideTheCodedFrameIsTakenFromItsOffset)
{
   // Bright inside the visible picture, dark around it; the top half of the picture is blue-ish.
   OggMovieWriter::Video video;
   video.width = 20;
   video.height = 12;
   video.offsetX = 6;
   video.offsetY = 4;
   video.fill = [&](int, const OggMovieWriter::FramePlanes& planes)
   {
      for (int y = 0; y < planes.lumaHeight; ++y)
         for (int x = 0; x < planes.lumaWidth; ++x)
         {
            const bool inside = x >= video.offsetX && x < video.offsetX + video.width && y >= video.offsetY &&
                                y < video.offsetY + video.height;
            planes.y[y * planes.lumaWidth + x] = inside ? 200 : 20;
         }
      for (int y = 0; y < planes.chromaHeight; ++y)
         for (int x = 0; x < planes.chromaWidth; ++x)
         {
            const bool topHalf = y * 2 < video.offsetY + video.height / 2;
            planes.u[y * planes.chromaWidth + x] = topHalf ? 200 : 128;
            planes.v[y * planes.chromaWidth + x] = 128;
         }
   };
   TheoraTexture player;
   playToEnd(player, addMovie("placed.ogv", OggMovieWriter::writeMovie(video)));
   const GBitmap& bitmap = frontBitmap(player);
   ASSERT_EQ(bitmap.getWidth(), 20u);
   ASSERT_EQ(bitmap.getHeight(), 12u);
   // Away from the edges, where the encoder blurs the step between areas.
   const std::vector<S32> top = expectedColour(200, 200, 128);
   const std::vector<S32> bottom = expectedColour(200, 128, 128);
   for (U32 x = 3; x < 17; ++x)
   {
      for (U32 channel = 0; channel < 3; ++channel)
      {
         EXPECT_NEAR(bitmap.getAddress(S32(x), 2)[channel], top[channel], 12) << "top row, column " << x;
         EXPECT_NEAR(bitmap.getAddress(S32(x), 9)[channel], bottom[channel], 12) << "bottom row, column " << x;
      }
   }
}

TEST_F(TheoraTextureTest, OddPictureSizesFillExactlyTheirBitmaps)
{
   const std::pair<int, int> sizes[] = {{1, 1}, {17, 9}, {33, 31}, {2, 3}, {5, 2}};
   for (const auto& [width, height] : sizes)
   {
      SCOPED_TRACE(testing::Message() << width << "x" << height);
      OggMovieWriter::Video video;
      video.width = width;
      video.height = height;
      video.flatY = 81;
      video.flatU = 90;
      video.flatV = 240;
      TheoraTexture player;
      playToEnd(player, addMovie("odd.ogv", OggMovieWriter::writeMovie(video)));
      const GBitmap& bitmap = frontBitmap(player);
      ASSERT_EQ(bitmap.getWidth(), U32(width));
      ASSERT_EQ(bitmap.getHeight(), U32(height));
      const std::vector<S32> expected = expectedColour(81, 90, 240);
      for (int y = 0; y < height; ++y)
         for (int x = 0; x < width; ++x)
            ASSERT_NEAR(bitmap.getAddress(x, y)[0], expected[0], 1) << x << "," << y;
   }
}

TEST(TheoraYuvTest, OddPictureWritesNoByteBeyondItsRows)
{
   TheoraYuvTables tables;
   std::vector<U8> y(32 * 32, 100), u(16 * 16, 120), v(16 * 16, 140);
   const TheoraYuvPlanes planes{32, 32, 32, 16, 16, 16, y.data(), u.data(), v.data()};
   const TheoraPicture pictures[] = {{0, 0, 7, 5}, {3, 1, 29, 31}, {0, 0, 1, 1}, {1, 1, 31, 31}};
   for (const TheoraPicture& picture : pictures)
   {
      const size_t size = size_t(picture.width) * picture.height * 4;
      std::vector<U8> out(size + 64, 0xAB);
      ASSERT_TRUE(convertTheoraYuvToRgba(tables, planes, picture, out.data()));
      for (size_t i = size; i < out.size(); ++i)
         ASSERT_EQ(out[i], 0xAB) << "byte " << i << " past a " << picture.width << "x" << picture.height << " picture";
      const std::vector<S32> expected = expectedColour(100, 120, 140);
      for (size_t i = 0; i < size; ++i)
         ASSERT_EQ(out[i], expected[i % 4]);
   }
}

TEST(TheoraYuvTest, PictureOutsideThePlanesIsRefused)
{
   TheoraYuvTables tables;
   std::vector<U8> y(16 * 16), u(8 * 8), v(8 * 8);
   const TheoraYuvPlanes planes{16, 16, 16, 8, 8, 8, y.data(), u.data(), v.data()};
   const TheoraPicture pictures[] = {{0, 0, 17, 16}, {0, 0, 16, 17}, {1, 0, 16, 16}, {0, 15, 4, 2}, {0, 0, 0, 4}};
   std::vector<U8> out(17 * 17 * 4, 0xAB);
   for (const TheoraPicture& picture : pictures)
      EXPECT_FALSE(convertTheoraYuvToRgba(tables, planes, picture, out.data()))
         << picture.offsetX << "," << picture.offsetY << " " << picture.width << "x" << picture.height;
   EXPECT_EQ(out, std::vector<U8>(17 * 17 * 4, 0xAB));
}

TEST(TheoraYuvTest, BottomUpPlanesAreReadFromTheirTopRow)
{
   TheoraYuvTables tables;
   // Two luma rows stored bottom-up: the top row (dark) is the last one in memory.
   std::vector<U8> y = {200, 200, 16, 16}, u = {128}, v = {128};
   const TheoraYuvPlanes planes{2, 2, -2, 1, 1, -1, y.data() + 2, u.data(), v.data()};
   std::vector<U8> out(16);
   ASSERT_TRUE(convertTheoraYuvToRgba(tables, planes, TheoraPicture{0, 0, 2, 2}, out.data()));
   EXPECT_EQ(out[0], 0);
   EXPECT_EQ(out[8], expectedColour(200, 128, 128)[0]);
}

TEST_F(TheoraTextureTest, OtherChromaLayoutsAreRefusedWithAMessage)
{
   const std::pair<ChromaLayout, const char*> layouts[] = {{ChromaLayout::Yuv422, "4:2:2"},
                                                             {ChromaLayout::Yuv444, "4:4:4"}};
   for (const auto& [layout, name] : layouts)
   {
      OggMovieWriter::Video video;
      video.layout = layout;
      const std::string path = addMovie("layout.ogv", OggMovieWriter::writeMovie(video));
      TheoraTexture player;
      startConsoleCapture();
      EXPECT_FALSE(player.setFile(path.c_str(), true));
      const std::string log = takeConsoleCapture();
      EXPECT_NE(log.find(std::string("TheoraTexture::setFile - Theora ") + name +
                         " video is not supported; only 4:2:0 plays."),
                std::string::npos)
         << log;
      EXPECT_FALSE(player.isInitialised());
      EXPECT_FALSE(player.isPlaying());
      EXPECT_EQ(player.getWidth(), 0u);
   }
}

TEST_F(TheoraTextureTest, WithoutTheDecoderLibraryNoMovieOpensAndTheConsoleSaysWhy)
{
   const std::string path = addMovie("plain.ogv", OggMovieWriter::writeMovie(OggMovieWriter::Video()));
   // In a child process: the table stays without the library for the rest of a process.
   EXPECT_EXIT(
      {
         startConsoleCapture();
         bool refused = !Theora::library.load("libtheoradec-missing.so.1");
         TheoraTexture player;
         refused &= !player.setFile(path.c_str(), true) && !player.isInitialised() && !player.isPlaying();
         const std::string log = takeConsoleCapture();
         refused &= log.find("Movie player: the Theora decoder library could not be loaded (libtheoradec-missing.so.1") !=
                    std::string::npos;
         std::exit(refused ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

struct BadFileCase
{
   const char* name;
   std::string bytes;
   const char* message;
};

TEST_F(TheoraTextureTest, FilesWithoutAPlayableVideoFailWithTheirMessage)
{
   OggMovieWriter::Sound sound;
   const std::string movie = OggMovieWriter::writeMovie(OggMovieWriter::Video{});
   const BadFileCase cases[] = {
      {"sound only", OggMovieWriter::writeSoundOnly(sound), "TheoraTexture::parseHeaders - No theora stream headers found."},
      {"empty", "", "TheoraTexture::parseHeaders - No theora stream headers found."},
      {"not Ogg", std::string(5000, 'x'), "TheoraTexture::parseHeaders - No theora stream headers found."},
      // The first page alone: the Theora stream begins but its other headers never come.
      {"cut after the first page", movie.substr(0, movie.find("OggS", 4)),
       "TheoraTexture::parseHeaders - End of file while searching for codec headers."},
   };
   for (const BadFileCase& bad : cases)
   {
      SCOPED_TRACE(bad.name);
      const std::string path = addMovie("bad.ogv", bad.bytes);
      TheoraTexture player;
      startConsoleCapture();
      EXPECT_FALSE(player.setFile(path.c_str(), true));
      const std::string log = takeConsoleCapture();
      EXPECT_NE(log.find(bad.message), std::string::npos) << log;
      EXPECT_NE(log.find("TheoraTexture::setFile - Failed to parse Ogg headers"), std::string::npos) << log;
      EXPECT_FALSE(player.isInitialised());
      EXPECT_FALSE(player.hasAudio());
   }
}

struct DeclaredFrameCase
{
   int width, height;
   bool played;
};

TEST_F(TheoraTextureTest, FramesWiderOrTallerThan4096AreRefusedBeforeTheyAreAllocated)
{
   const std::string movie = OggMovieWriter::writeMovie(OggMovieWriter::Video{});
   const DeclaredFrameCase cases[] = {
      {8192, 8192, false}, {8208, 4112, false}, {4112, 16, false}, {16, 4112, false}, {4096, 16, true}, {16, 4096, true},
   };
   for (const DeclaredFrameCase& c : cases)
   {
      const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
      SCOPED_TRACE(size);
      const std::string path = addMovie("declared.ogv", OggMovieWriter::withDeclaredFrame(movie, c.width, c.height));
      TheoraTexture player;
      startConsoleCapture();
      EXPECT_EQ(player.setFile(path.c_str(), false), c.played);
      const std::string log = takeConsoleCapture();
      EXPECT_EQ(player.isInitialised(), c.played);
      EXPECT_EQ(player.getWidth(), c.played ? U32(c.width) : 0u);
      const std::string message = "TheoraTexture::setFile - the Theora frame of " + size + " in '" + path +
                                  "' is too large; movies of up to 4096x4096 are played.";
      EXPECT_EQ(log.find(message) != std::string::npos, !c.played) << log;
   }
}

TEST_F(TheoraTextureTest, AMovieDeclaringAHugeFrameIsRefusedWithinBoundedMemory)
{
   const std::string movie = OggMovieWriter::writeMovie(OggMovieWriter::Video{});
   for (const auto& [width, height] : {std::pair{8192, 8192}, std::pair{8208, 4112}})
   {
      const std::string path = addMovie("huge.ogv", OggMovieWriter::withDeclaredFrame(movie, width, height));
      EXPECT_PEAK_MEMORY_WITHIN(16 << 20, [&] {
         TheoraTexture player;
         if (player.setFile(path.c_str(), true))
            std::abort();
      });
   }
}

TEST_F(TheoraTextureTest, APlayerWithoutAMovieIsAtTimeZero)
{
   clock.ticks = 2752600;
   TheoraTexture player;
   EXPECT_EQ(player.getPosition(), 0.0f);
   const std::string path =
      addMovie("huge.ogv", OggMovieWriter::withDeclaredFrame(OggMovieWriter::writeMovie({}), 8192, 8192));
   startConsoleCapture();
   EXPECT_FALSE(player.setFile(path.c_str(), true));
   takeConsoleCapture();
   EXPECT_EQ(player.getPosition(), 0.0f);
}

TEST_F(TheoraTextureTest, AMissingFileIsReported)
{
   TheoraTexture player;
   startConsoleCapture();
   EXPECT_FALSE(player.setFile("nowhere/none.ogv", true));
   EXPECT_NE(takeConsoleCapture().find("TheoraTexture::setFile - Theora file 'nowhere/none.ogv' not found."),
             std::string::npos);
   EXPECT_FALSE(player.isInitialised());
}

TEST_F(TheoraTextureTest, ASilentMoviePlaysOnTheTickClock)
{
   OggMovieWriter::Video video;
   video.frameCount = 3;
   video.fpsNumerator = 1;
   video.fpsDenominator = 3600;
   const std::string path = addMovie("silent.ogv", OggMovieWriter::writeMovie(video));
   TheoraTexture player;
   clock.ticks = 5000;
   startConsoleCapture();
   ASSERT_TRUE(player.setFile(path.c_str(), true));
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("is Theora 16x16 0.00 fps video"), std::string::npos) << log;
   EXPECT_NE(log.find("- Frame content is 16x16 with offset (0,0)."), std::string::npos) << log;
   EXPECT_FALSE(player.hasAudio());
   EXPECT_TRUE(player.isPlaying());
   ASSERT_TRUE(eventually([&] { return player.getFramesConverted() == 1; }));
   EXPECT_FLOAT_EQ(player.getPosition(), 0.0f);
   clock.ticks = 7500;
   EXPECT_FLOAT_EQ(player.getPosition(), 2.5f);
   player.stopThread();
   EXPECT_FALSE(player.isPlaying());
}

TEST_F(TheoraTextureTest, StopDuringALongWaitForTheNextFrameReturns)
{
   // One frame an hour on a clock that never moves: the thread sits in its wait for the first
   // frame's time. The stop must wake it; without that the join would outlast the test's limit.
   OggMovieWriter::Video video;
   video.fpsNumerator = 1;
   video.fpsDenominator = 3600;
   const std::string path = addMovie("slow.ogv", OggMovieWriter::writeMovie(video));
   TheoraTexture player;
   ASSERT_TRUE(player.setFile(path.c_str(), true));
   ASSERT_TRUE(eventually([&] { return player.getFramesConverted() == 1; }));
   player.stopThread();
   EXPECT_FALSE(player.isPlaying());
   // The wait was cut short: the second frame was never decoded.
   EXPECT_EQ(player.getFramesConverted(), 1u);
   // A stopped movie starts again from its current place.
   EXPECT_TRUE(player.startPlayback());
   EXPECT_TRUE(player.isPlaying());
}

TEST_F(TheoraTextureTest, AMovieThatEndsStopsItsThreadAndCanBeOpenedAgain)
{
   const std::string path = addMovie("short.ogv", OggMovieWriter::writeMovie(OggMovieWriter::Video{}));
   TheoraTexture player;
   playToEnd(player, path);
   EXPECT_TRUE(player.isInitialised());
   EXPECT_FALSE(player.isPlaying());
   EXPECT_EQ(frontBitmap(player).getAddress(0, 0)[3], 255);
   playToEnd(player, path);
   EXPECT_EQ(player.getFramesConverted(), 2u);
}

TEST_F(TheoraTextureTest, WhileTheAudioDriverIsClosedTheSoundTrackIsDroppedAndTheMoviePlaysSilently)
{
   OggMovieWriter::Sound sound;
   const std::string path = addMovie("sound.ogv", OggMovieWriter::writeMovie(OggMovieWriter::Video{}, &sound));
   TheoraTexture player;
   startConsoleCapture();
   ASSERT_TRUE(player.setFile(path.c_str(), true));
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("is Vorbis 1 channel 22050 Hz audio."), std::string::npos) << log;
   EXPECT_NE(log.find("Could not alxCreateSource for oggMixedStream."), std::string::npos) << log;
   EXPECT_FALSE(player.hasAudio());
   ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
   EXPECT_EQ(player.getFramesConverted(), 2u);
}

TEST_F(TheoraTextureTest, TheSoundTrackGetsTheDecodedToneInBlocksOfAtMost16K)
{
   OggMovieWriter::Sound sound;
   sound.channels = 2;
   sound.rate = 22050;
   sound.seconds = 0.5;
   const std::string path = addMovie("tone.ogv", OggMovieWriter::writeMovie(OggMovieWriter::Video{}, &sound));
   RecordedSound record;
   {
      RecordingPlayer player(record, 8);
      ASSERT_TRUE(player.setFile(path.c_str(), true));
      EXPECT_TRUE(player.hasAudio());
      EXPECT_TRUE(record.played);
      ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
   }
   EXPECT_TRUE(record.stopped);
   EXPECT_TRUE(record.deleted);
   EXPECT_EQ(record.channels, 2u);
   EXPECT_EQ(record.rate, 22050u);
   EXPECT_LE(record.largestBlock, 16384u);
   ASSERT_GT(record.samples.size(), 20000u);
   // The two channels carry the same tone, whose peaks reach its amplitude.
   S32 peak = 0;
   for (size_t i = 0; i + 1 < record.samples.size(); i += 2)
   {
      ASSERT_NEAR(record.samples[i], record.samples[i + 1], 64);
      peak = std::max(peak, std::abs(S32(record.samples[i])));
   }
   EXPECT_NEAR(peak, 0.5 * 32768, 0.08 * 32768);
}

TEST_F(TheoraTextureTest, ShuttingTheSoundDownStopsEveryMovieThreadFirst)
{
   OggMovieWriter::Video video;
   video.fpsNumerator = 1;
   video.fpsDenominator = 3600;
   OggMovieWriter::Sound sound;
   const std::string path = addMovie("long.ogv", OggMovieWriter::writeMovie(video, &sound));
   RecordedSound first, second;
   RecordingPlayer playerA(first, 2), playerB(second, 2);
   for (TheoraTexture* player : {static_cast<TheoraTexture*>(&playerA), static_cast<TheoraTexture*>(&playerB)})
   {
      ASSERT_TRUE(player->setFile(path.c_str(), true));
   }
   ASSERT_TRUE(eventually([&] { return playerA.getFramesConverted() == 1 && playerB.getFramesConverted() == 1; }));
   TheoraTexture::shutdownSound();
   for (const RecordedSound* record : {&first, &second})
   {
      EXPECT_TRUE(record->stopped);
      EXPECT_TRUE(record->deleted);
   }
   EXPECT_FALSE(playerA.isPlaying());
   EXPECT_FALSE(playerB.isPlaying());
   EXPECT_FALSE(playerA.hasAudio());
   EXPECT_TRUE(playerA.isInitialised());
}
// The movie's sound through the audio layer, on OpenAL Soft's null output: the sound is mixed
// in real time and heard by no one.
class TheoraTextureSoundTest : public TheoraTextureTest
{
protected:
   void SetUp() override
   {
      TheoraTextureTest::SetUp();
      setenv("ALSOFT_DRIVERS", "null", 1);
      ASSERT_TRUE(alxOpen());
   }
   void TearDown() override
   {
      alxClose();
      TheoraTextureTest::TearDown();
   }

   // The one stream the layer knows, or null.
   static AudioStreamSource* onlyStream()
   {
      return AudioLayer::gState.streams.size() == 1 ? AudioLayer::gState.streams[0] : nullptr;
   }
   static ALint sourceValue(ALuint source, ALenum parameter)
   {
      ALint value = -1;
      alGetSourcei(source, parameter, &value);
      return value;
   }
};

TEST_F(TheoraTextureSoundTest, AMovieSoundIsQueuedAndPlayedAndTheClockFollowsIt)
{
   OggMovieWriter::Sound sound;
   sound.seconds = 1.0;
   const std::string path = addMovie("heard.ogv", OggMovieWriter::writeMovie(OggMovieWriter::Video{}, &sound));
   TheoraTexture player;
   // The tick clock stands still: any movement of the movie clock comes from the sound.
   ASSERT_TRUE(player.setFile(path.c_str(), true));
   ASSERT_TRUE(player.hasAudio());
   AudioStreamSource* stream = onlyStream();
   ASSERT_NE(stream, nullptr);
   const ALuint source = stream->mSource;
   EXPECT_GT(sourceValue(source, AL_BUFFERS_QUEUED), 0);
   EXPECT_EQ(sourceValue(source, AL_SOURCE_STATE), AL_PLAYING);

   // While the sound plays the clock is the stream's played time, and it moves on.
   ASSERT_TRUE(eventually([&] { return player.getPosition() > 0.2f; }));
   const F32 earlier = player.getPosition();
   std::this_thread::sleep_for(std::chrono::milliseconds(150));
   const F32 later = player.getPosition();
   EXPECT_GT(later, earlier);
   EXPECT_NEAR(later, stream->getElapsedTime(), 0.1f);

   // The whole decoded second is queued and played out; then the clock is the tick clock again.
   F32 latest = later;
   ASSERT_TRUE(eventually([&] {
      latest = std::max(latest, player.getPosition());
      return sourceValue(source, AL_SOURCE_STATE) == AL_STOPPED;
   }));
   EXPECT_EQ(sourceValue(source, AL_BUFFERS_PROCESSED), sourceValue(source, AL_BUFFERS_QUEUED));
   EXPECT_NEAR(latest, 1.0f, 0.25f);
   ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
   EXPECT_FLOAT_EQ(player.getPosition(), 0.0f);
}

TEST_F(TheoraTextureSoundTest, ShuttingTheDriverDownStopsThePlayingMovieAndLeavesItOpenAndSilent)
{
   // One frame an hour and a long sound: the thread is still running when the driver goes.
   OggMovieWriter::Video video;
   video.fpsNumerator = 1;
   video.fpsDenominator = 3600;
   OggMovieWriter::Sound sound;
   sound.seconds = 3.0;
   const std::string path = addMovie("long.ogv", OggMovieWriter::writeMovie(video, &sound));
   TheoraTexture player;
   ASSERT_TRUE(player.setFile(path.c_str(), true));
   ASSERT_TRUE(player.hasAudio());
   ASSERT_TRUE(eventually([&] { return player.getFramesConverted() == 1 && player.getPosition() > 0.0f; }));

   Con::evaluate("OpenALShutdownDriver();");
   EXPECT_FALSE(alxIsOpen());
   EXPECT_FALSE(player.isPlaying());
   EXPECT_FALSE(player.hasAudio());
   EXPECT_TRUE(player.isInitialised());
   EXPECT_EQ(AudioLayer::gState.streams.size(), 0u);

   // Started again, the movie plays on the tick clock without sound.
   clock.ticks = 1000;
   ASSERT_TRUE(player.startPlayback());
   // The thread reads its start tick before it converts its first frame.
   ASSERT_TRUE(eventually([&] { return player.getFramesConverted() == 1; }));
   clock.ticks = 3000;
   EXPECT_FLOAT_EQ(player.getPosition(), 2.0f);
   player.stopThread();
}

TEST_F(TheoraTextureSoundTest, WithEverySourceTakenByALouderSoundTheMoviePlaysSilently)
{
   // Sounds as loud as the movie's hold every source: none is weaker, so none can be taken.
   AudioDescriptionData loud;
   loud.isStreaming = true;
   loud.type = 1;
   std::vector<AudioHandle> holders;
   for (U32 i = 0; i < Audio::getSourceCount(); ++i)
   {
      holders.push_back(alxCreateSourceRaw(&loud, "oggMixedStream", nullptr, nullptr));
      ASSERT_NE(holders.back(), 0u);
   }
   OggMovieWriter::Sound sound;
   const std::string path = addMovie("crowded.ogv", OggMovieWriter::writeMovie(OggMovieWriter::Video{}, &sound));
   TheoraTexture player;
   startConsoleCapture();
   ASSERT_TRUE(player.setFile(path.c_str(), true));
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("Could not alxCreateSource for oggMixedStream."), std::string::npos) << log;
   EXPECT_FALSE(player.hasAudio());
   ASSERT_TRUE(eventually([&] { return !player.isPlaying(); }));
   EXPECT_EQ(player.getFramesConverted(), 2u);
   // The mixed streams belong to whoever made them: the layer stops them and forgets them.
   for (AudioHandle handle : holders)
   {
      AudioStreamSource* stream = alxFindStream(handle);
      alxStop(handle);
      EXPECT_EQ(alxFindStream(handle), nullptr);
      delete stream;
   }
}
} // namespace
