// The video start-up from a script: the window opens in the windowed mode the preference
// names (1024 x 768 when it names none), centred in the work area, with the script's title.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/platformWindow.h"
#include "support/windowTestSupport.h"
#include "winapi/winWindow.h"

namespace
{
struct ModeCase
{
   const char* preference;
   S32 width;
   S32 height;
};

TEST(VideoStart, TheWindowOpensInThePreferredWindowedMode)
{
   const ModeCase cases[] = {
      {"", 1024, 768}, {"800 600 32", 800, 600}, {"700x500", 700, 500}, {"900", 900, 768},
   };
   WindowTest::resetWindowState();
   Platform::init();
   for (const ModeCase& c : cases)
   {
      SCOPED_TRACE(std::string("\"") + c.preference + "\"");
      Con::setVariable("$pref::Video::windowedRes", c.preference);
      Con::evaluate("$opened = createCanvas(\"Video Start Test\");");
      EXPECT_STREQ(Con::getVariable("$opened"), "1");
      RECT client;
      ASSERT_TRUE(GetClientRect(winState.appWindow, &client));
      EXPECT_EQ(client.right, c.width);
      EXPECT_EQ(client.bottom, c.height);
      RECT frame;
      ASSERT_TRUE(GetWindowRect(winState.appWindow, &frame));
      EXPECT_EQ(frame.left, (1280 - (frame.right - frame.left)) / 2);
      EXPECT_EQ(frame.top, (1024 - (frame.bottom - frame.top)) / 2);
      char title[64];
      GetWindowText(winState.appWindow, title, sizeof(title));
      EXPECT_STREQ(title, "Video Start Test");
      // The display device records the mode's client size.
      S32 width = 0, height = 0;
      Platform::getWindowSize(width, height);
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
      DestroyWindow(winState.appWindow);
      WindowTest::deleteCanvas();
   }
   Platform::shutdown();
}
} // namespace
