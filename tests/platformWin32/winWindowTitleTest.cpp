// The window title kept by the platform: empty titles are ignored, long ones cut at 511
// characters, and characters beyond ASCII kept.
#include <gtest/gtest.h>

#include <string>

#include "platformWin32/platformWindow.h"

TEST(WindowTitle, KeepsTheLastTitleGivenCutTo511Characters)
{
   EXPECT_STREQ(Platform::getWindowTitle(), "Sarnoth Window");
   Platform::setWindowTitle("Harbour Run \xC3\xA9t\xC3\xA9");
   EXPECT_STREQ(Platform::getWindowTitle(), "Harbour Run \xC3\xA9t\xC3\xA9");
   Platform::setWindowTitle("");
   Platform::setWindowTitle(nullptr);
   EXPECT_STREQ(Platform::getWindowTitle(), "Harbour Run \xC3\xA9t\xC3\xA9");
   Platform::setWindowTitle(std::string(600, 'x').c_str());
   EXPECT_EQ(std::string(Platform::getWindowTitle()), std::string(511, 'x'));
}
