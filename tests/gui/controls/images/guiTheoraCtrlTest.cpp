// The movie control without a window: waking with no movie, clearing "done" with an empty name,
// a movie that cannot be played counting as done with a message, and stopping a playing movie.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/images/guiTheoraCtrl.h"
#include "gui/guiTestSupport.h"
#include "support/consoleCapture.h"
#include "support/oggMovieWriter.h"

namespace
{
using GuiTheoraCtrlTest = GuiTextureTest;

// The tests drive the movie control both through its C++ methods and through the script fields and
// methods that game code would use, and check that the two agree. This helper puts "return" before
// an expression so that its result comes back as text, which is why numbers and flags are compared
// with "0" and "1". A movie begins on wake or on setFile, and the done flag is set whenever
// playback ends, is stopped or cannot begin.
std::string eval(const char* expression)
{
   return Con::evaluate((std::string("return ") + expression + ";").c_str());
}
} // namespace

TEST_F(GuiTheoraCtrlTest, AnEmptyFilePlaysNothingAndClearsDone)
{
   GuiTheoraCtrl* movie = new GuiTheoraCtrl;
   // The object needs a name before the scripts below can write TestMovie.done.
   ASSERT_TRUE(movie->registerObject("TestMovie"));
   mCanvas->addObject(movie);
   EXPECT_FALSE(movie->getPlayer().isInitialised());
   EXPECT_EQ(eval("TestMovie.done"), "0");
   // Stopping sets done even though nothing was playing; the empty file name below then clears it
   // again.
   Con::evaluate("TestMovie.stop();");
   EXPECT_EQ(eval("TestMovie.done"), "1");
   Con::evaluate("TestMovie.setFile(\"\");");
   EXPECT_EQ(eval("TestMovie.done"), "0");
   EXPECT_FALSE(movie->getPlayer().isInitialised());
   EXPECT_EQ(eval("TestMovie.backgroundColor"), "0 0 0 255");
}

TEST_F(GuiTheoraCtrlTest, AMovieThatCannotBePlayedCountsAsDone)
{
   GuiTheoraCtrl* movie = makeControl<GuiTheoraCtrl>(mCanvas, RectI(0, 0, 64, 48));
   // The message is printed during setFile, so the capture has to begin before that call.
   startConsoleCapture();
   movie->setFile("missing.ogv");
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("GuiTheoraCtrl: cannot play 'missing.ogv'"), std::string::npos) << log;
   EXPECT_TRUE(movie->isDone());
   EXPECT_FALSE(movie->getPlayer().isInitialised());
}

TEST_F(GuiTheoraCtrlTest, AMovieStartsOnWakeAndStopsOnSleep)
{
   OggMovieWriter::Video video;
   // The movie is long so that it does not run out before the checks that it is playing.
   video.frameCount = 300;
   mImages->writeFile("long.ogv", OggMovieWriter::writeMovie(video));
   GuiTheoraCtrl* movie = makeControl<GuiTheoraCtrl>(nullptr, RectI(0, 0, 64, 48));
   // The control is not on the canvas yet: the field only stores the name, and addObject wakes the
   // control and starts the movie.
   EXPECT_TRUE(movie->setField("theoraFile", "long.ogv"));
   mCanvas->addObject(movie);
   EXPECT_TRUE(movie->getPlayer().isInitialised());
   EXPECT_TRUE(movie->getPlayer().isPlaying());
   EXPECT_FALSE(movie->isDone());
   mCanvas->removeObject(movie);
   EXPECT_FALSE(movie->getPlayer().isPlaying());
   EXPECT_TRUE(movie->isDone());
   // Removing the control from the canvas puts it to sleep but does not delete it, so the test has
   // to do so itself.
   movie->deleteObject();
}

TEST_F(GuiTheoraCtrlTest, AControlWithoutAMovieAnswersTimeZero)
{
   // The file is a valid movie whose header is changed to declare a frame of 8192 x 8192.
   mImages->writeFile("huge.ogv", OggMovieWriter::withDeclaredFrame(OggMovieWriter::writeMovie({}), 8192, 8192));
   GuiTheoraCtrl* movie = makeControl<GuiTheoraCtrl>(mCanvas, RectI(0, 0, 64, 48));
   const std::string currentTime = std::to_string(movie->getId()) + ".getCurrentTime()";
   // Never given a movie, then given a missing one and one whose frame is refused.
   for (const char* file : {"", "missing.ogv", "huge.ogv"})
   {
      SCOPED_TRACE(file);
      startConsoleCapture();
      movie->setFile(file);
      // The captured text is dropped, as the message has a test of its own above.
      takeConsoleCapture();
      EXPECT_FALSE(movie->getPlayer().isInitialised());
      EXPECT_EQ(eval(currentTime.c_str()), "0");
   }
}
