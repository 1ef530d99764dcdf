// The movie control on a screen: a red movie made by the test shows stretched over the control
// while it plays; once it has ended the control shows its background colour and sets "done".
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gui/controls/images/guiTheoraCtrl.h"
#include "gui/display/guiPixelProbe.h"
#include "support/oggMovieWriter.h"

namespace
{
constexpr U32 Red = 0xFF0000, Blue = 0x0000FF, Black = 0x000000;

using GuiTheoraCtrlDisplay = GuiDisplayTest;

// Waits (up to ten seconds) for the play thread to bring the condition about.
template <typename Condition> bool eventually(Condition condition)
{
   for (int i = 0; i < 1000 && !condition(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   return condition();
}
} // namespace

TEST_F(GuiTheoraCtrlDisplay, AMoviePlaysStretchedThenTheBackgroundShowsAndDoneIsSet)
{
   // Flat frames whose colour converts to pure red; a second of movie.
   OggMovieWriter::Video video;
   video.frameCount = 30;
   video.flatY = 76;
   video.flatU = 85;
   video.flatV = 255;
   mImages.writeFile("red.ogv", OggMovieWriter::writeMovie(video));

   GuiTheoraCtrl* movie = makeControl<GuiTheoraCtrl>(nullptr, RectI(40, 30, 200, 150));
   EXPECT_TRUE(movie->setField("theoraFile", "red.ogv"));
   EXPECT_TRUE(movie->setField("backgroundColor", "0 0 255 255"));
   mCanvas->addObject(movie);
   ASSERT_TRUE(movie->getPlayer().isPlaying());
   // Once a second frame is being made, the first one has reached the front.
   ASSERT_TRUE(eventually([&] { return movie->getPlayer().getFramesConverted() > 1; }));

   movie->onRender(movie->getPosition(), RectI(0, 0, 320, 240));
   saveShot("guiTheoraPlaying.png");
   expectPixels({
      {42, 32, Red, "the movie's top left"},
      {238, 178, Red, "the movie stretched to the bottom right"},
      {20, 20, Black, "outside the control"},
   });
   EXPECT_FALSE(movie->isDone());

   ASSERT_TRUE(eventually([&] { return !movie->getPlayer().isPlaying(); }));
   glClear(GL_COLOR_BUFFER_BIT);
   movie->onRender(movie->getPosition(), RectI(0, 0, 320, 240));
   saveShot("guiTheoraEnded.png");
   expectPixels({
      {42, 32, Blue, "the background after the end"},
      {238, 178, Blue, "the background's far corner"},
   });
   EXPECT_TRUE(movie->isDone());
}
