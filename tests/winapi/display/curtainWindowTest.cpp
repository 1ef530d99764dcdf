// The curtain window: untitled, maximised and gray where nothing is drawn.
#include <gtest/gtest.h>

#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winWindowCreation.h"
#include "support/windowTestSupport.h"
#include "winapi/winWindow.h"

// Starts from a reset window state, creates the curtain window, checks its style and title, and
// destroys it before the platform is shut down.
TEST(CurtainWindow, IsAnUntitledMaximisedPopUp)
{
   WindowTest::resetWindowState();
   Platform::init();
   HWND curtain = Platform::createCurtainWindow(640, 480);
   ASSERT_TRUE(curtain);
   EXPECT_EQ(GetWindowStyle(curtain), DWORD(WS_POPUP | WS_MAXIMIZE));
   // Filled beforehand, so the empty string below proves that GetWindowText wrote the terminator.
   char title[16] = "x";
   EXPECT_EQ(GetWindowText(curtain, title, sizeof(title)), 0);
   EXPECT_STREQ(title, "");
   EXPECT_TRUE(DestroyWindow(curtain));
   Platform::shutdown();
}
