// The clipboard's text, the double-click metrics of the pointer services, and the cursor stack
// that input start-up makes.
#include <gtest/gtest.h>

#include "platformWin32/cursorManager.h"
#include "platformWin32/platformClipboard.h"
#include "platformWin32/platformCursor.h"
#include "platformWin32/winDirectInput.h"
#include "support/engineStart.h"

TEST(Clipboard, TextRoundTripsAsUtf8)
{
   EngineStart::startConsole();
   for (const char* text : {"h\xC3\xA9llo", "line one\nline two", "\xE2\x82\xAC \xF0\x9F\x98\x80", ""})
   {
      ASSERT_TRUE(Platform::setClipboard(text));
      EXPECT_STREQ(Platform::getClipboard(), text);
   }
   EXPECT_FALSE(Platform::setClipboard(nullptr));
}

TEST(PointerMetrics, DoubleClicksUseTheSystemDefaults)
{
   EXPECT_EQ(Platform::getDoubleClickTime(), 500u);
   EXPECT_EQ(Platform::getDoubleClickWidth(), 4);
   EXPECT_EQ(Platform::getDoubleClickHeight(), 4);
}

TEST(InputStart, InputStartUpMakesTheCursorStackAndShutdownRemovesIt)
{
   EngineStart::startConsole();
   Input::init();
   // The stack is made when the input layer starts, with the first window or use of input.
   EXPECT_EQ(Input::getCursorManager(), nullptr);
   Input::start();
   ASSERT_NE(Input::getCursorManager(), nullptr);
   EXPECT_EQ(Input::getCursorManager()->getCursors().size(), 1u);
   EXPECT_EQ(Input::getCursorManager()->getCursors()[0], 0);
   Input::destroy();
   EXPECT_EQ(Input::getCursorManager(), nullptr);
}
