// CD audio through the script functions: without a drive every call fails with its message;
// with the window layer's virtual disc the drive becomes a device that opens, counts and plays
// track ranges, keeps its volume within 0 to 1, gives the volume back on close, and calls
// RedBookCallback when a play ends.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/platformRedBook.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winRedBook.h"
#include "support/windowTestSupport.h"

namespace
{
// Each test talks to the drive the way a game script would, through Con::evaluate, or calls
// RedBook directly, then compares the returned text, the last error and what the window layer
// recorded as played range or volume. The disc, the devices, the open device and the last error
// are static state that outlives a test, so SetUp and TearDown both clear it. Tests that need a
// drive call insertDisc first and open the device before anything else.
class RedBookAudio : public testing::Test
{
protected:
   void SetUp() override
   {
      WindowTest::resetWindowState();
      RedBook::destroy();
      RedBook::setLastError("");
   }
   void TearDown() override
   {
      RedBook::destroy();
      SetCdAudioTestDisc(nullptr, 0, 0);
   }
   static std::string eval(const char* text) { return Con::evaluate(text); }
   static void insertDisc()
   {
      // Track lengths, not start points: the tracks begin at 0, 1000 and 3500, and the disc ends
      // at 7500.
      const DWORD tracks[] = {1000, 2500, 4000};
      // The disc must be in place before init, because init without one leaves a device count of
      // 0. The volume holds 0x8000 for each of the two channels.
      SetCdAudioTestDisc(tracks, 3, 0x80008000u);
      RedBook::init();
   }
};
} // namespace

TEST_F(RedBookAudio, WithoutADriveEveryCallFailsWithItsMessage)
{
   RedBook::init();
   struct Case
   {
      const char* call;
      const char* result;
      const char* error;
   };
   // "0" is a valid device count but a failure for the other calls, so only the error text tells
   // the two apart.
   const Case cases[] = {
      {"redbookGetDeviceCount()", "0", ""},
      {"redbookOpen()", "0", "Failed to find device"},
      {"redbookOpen(\"/media/cdrom/\")", "0", "Failed to find device"},
      {"redbookClose()", "0", "No device is currently open"},
      {"redbookPlay(0)", "0", "No device is currently open"},
      {"redbookStop()", "0", "No device is currently open"},
      {"redbookGetTrackCount()", "0", "No device is currently open"},
      {"redbookGetVolume()", "0", "No device is currently open"},
      {"redbookSetVolume(0.5)", "0", "No device is currently open"},
      {"redbookGetDeviceName(0)", "", "Invalid device index"},
      {"redbookGetDeviceName(-1)", "", "Invalid device index"},
   };
   for (const Case& c : cases)
   {
      // Clearing first keeps a message left by the previous row from satisfying this one.
      RedBook::setLastError("");
      EXPECT_EQ(Con::evaluatef("return %s;", c.call), std::string(c.result)) << c.call;
      EXPECT_STREQ(RedBook::getLastError(), c.error) << c.call;
   }
}

TEST_F(RedBookAudio, TheLastErrorRefusesNullAndOverlongTexts)
{
   // 1023 characters is the longest text accepted; one more is replaced as a whole by the fixed
   // message, not cut.
   RedBook::setLastError(std::string(1023, 'e').c_str());
   EXPECT_EQ(std::string(RedBook::getLastError()), std::string(1023, 'e'));
   RedBook::setLastError(std::string(1024, 'e').c_str());
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
   RedBook::setLastError(nullptr);
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
}

TEST_F(RedBookAudio, ADiscPlaysTrackRangesAndReportsTheEndOfPlay)
{
   insertDisc();
   EXPECT_EQ(eval("return redbookGetDeviceCount();"), "1");
   EXPECT_EQ(eval("return redbookGetDeviceName(0);"), "/media/cdrom/");
   EXPECT_EQ(eval("return redbookOpen(\"/MEDIA/CDROM/\");"), "1") << "names match ignoring case";
   EXPECT_STREQ(RedBook::getLastError(), "");
   EXPECT_FALSE(RedBook::getCurrentDevice()->open());
   EXPECT_STREQ(RedBook::getLastError(), "Device is already open.");
   EXPECT_EQ(eval("return redbookGetTrackCount();"), "3");

   struct Case
   {
      const char* track;
      const char* result;
      DWORD from;
      DWORD to;
      const char* error;
   };
   // Indexes start at 0. Track 2 starts at 1000 + 2500 = 3500 and ends 4000 later at 7500. The
   // refused rows still show that range because a bad index starts no new play.
   const Case cases[] = {
      {"0", "1", 0, 1000, ""},
      {"2", "1", 3500, 7500, ""},
      {"3", "0", 3500, 7500, "Track index is out of range"},
      {"-1", "0", 3500, 7500, "Track index is out of range"},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(Con::evaluatef("return redbookPlay(%s);", c.track), std::string(c.result)) << c.track;
      DWORD from = 0, to = 0;
      GetCdAudioTestPlay(&from, &to);
      EXPECT_EQ(from, c.from) << c.track;
      EXPECT_EQ(to, c.to) << c.track;
      EXPECT_STREQ(RedBook::getLastError(), c.error) << c.track;
   }

   eval("function RedBookCallback(%event) { $redbookEvent = %event; }");
   Con::setVariable("$redbookEvent", "");
   // The second argument is the device id; the open device answers to 1, so 7 must not reach the
   // script.
   RedBook::handleMciNotify(MCI_NOTIFY_SUCCESSFUL, 7);
   EXPECT_STREQ(Con::getVariable("$redbookEvent"), "") << "another device's notice";
   // The same notice as a window message: the result is in wParam and the device id in lParam.
   mainWindowProc(nullptr, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 1);
   EXPECT_STREQ(Con::getVariable("$redbookEvent"), "PlayFinished");

   EXPECT_EQ(eval("return redbookStop();"), "1");
   EXPECT_EQ(eval("return redbookClose();"), "1");
   EXPECT_EQ(RedBook::getCurrentDevice(), nullptr);
   EXPECT_EQ(eval("return redbookClose();"), "0");
}

TEST_F(RedBookAudio, TheVolumeStaysWithinZeroAndOneAndIsGivenBackOnClose)
{
   insertDisc();
   ASSERT_EQ(eval("return redbookOpen();"), "1");
   EXPECT_NEAR(std::stod(eval("return redbookGetVolume();")), 32768.0 / 65535.0, 1e-5);
   struct Case
   {
      const char* set;
      DWORD stored;
   };
   // Levels are rounded to the nearest step, 0.25 * 65535 = 16383.75 giving 16384, and values
   // outside 0 to 1 are clamped.
   const Case cases[] = {{"0.25", 16384}, {"1", 65535}, {"1.5", 65535}, {"0", 0}, {"-0.5", 0}, {"-3", 0}};
   for (const Case& c : cases)
   {
      EXPECT_STREQ(Con::evaluatef("return redbookSetVolume(%s);", c.set), "1") << c.set;
      EXPECT_NEAR(std::stod(eval("return redbookGetVolume();")), c.stored / 65535.0, 1e-5) << c.set;
      DWORD volume = 0;
      auxGetVolume(0, &volume);
      EXPECT_EQ(volume, c.stored | (c.stored << 16)) << "both channels, for " << c.set;
   }
   EXPECT_EQ(eval("return redbookClose();"), "1");
   DWORD volume = 0;
   auxGetVolume(0, &volume);
   // The last row left both channels at 0, so this value can only come from what open saved.
   EXPECT_EQ(volume, 0x80008000u) << "the volume found on open comes back";

   // A device that was never opened refuses by itself, with a different message from the script
   // functions.
   Win32RedBookDevice closed;
   EXPECT_FALSE(closed.setVolume(0.5f));
   EXPECT_STREQ(RedBook::getLastError(), "Device has not been acquired");
}
