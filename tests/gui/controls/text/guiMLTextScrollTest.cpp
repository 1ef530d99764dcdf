// Marked-up text inside a scroll control: scrolling to the top, the bottom and a numbered tag
// from script, the warning for a missing tag, and the editor keeping its cursor in view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextEditTestSupport.h"
#include "gui/controls/text/guiMLTextEditCtrl.h"
#include "support/consoleCapture.h"

using namespace GuiKeys;

namespace
{
// Builds forty lines of marked-up text in a small scroll control and compares the scroll position
// with the text's own measurements. A test first calls makeScrolledText, which stores the scroll
// control in mScroll; scrollY and visibleHeight read that pointer, so they can be used only
// afterwards. Commands then arrive as script calls or key events on the text, and their effect is
// read back from the scroll control around it.
class GuiMLTextScrollTest : public GuiFontTest
{
protected:
   // A 300 x 100 scroll control without a border, always showing its vertical bar, holding a
   // marked-up control of forty numbered lines (the tenth line carries tag 5).
   template <class T>
   T* makeScrolledText(const char* name)
   {
      GuiControlProfile* scrollProfile = makeProfile("MLScrollProfile");
      scrollProfile->mBorderThickness = 0;
      mScroll = makeControl<GuiScrollCtrl>(nullptr, RectI(0, 0, 300, 100), scrollProfile);
      mScroll->setField("hScrollBar", "alwaysOff");
      mScroll->setField("vScrollBar", "alwaysOn");
      mCanvas->addObject(mScroll);
      T* text = new T;
      text->changeProfile(fontProfile("MLScrollTextProfile"));
      EXPECT_TRUE(text->registerObject(name));
      mScroll->addObject(text);
      text->resize(Point2I(0, 0), Point2I(280, 20));
      std::string lines;
      for (S32 i = 1; i <= 40; i++)
         lines += (i == 10 ? "<tag:5>line " : "line ") + std::to_string(i) + (i < 40 ? "\n" : "");
      text->setText(lines.c_str(), U32(lines.size()));
      // The lines are laid out before updateLayout, because the scroll range depends on the height
      // they take up.
      text->reflow();
      mScroll->updateLayout();
      return text;
   }

   S32 scrollY() const { return mScroll->getScrollPosition().y; }
   S32 visibleHeight() const { return mScroll->getContentExtent().y; }

   GuiScrollCtrl* mScroll = nullptr;
};
} // namespace

TEST_F(GuiMLTextScrollTest, ScriptScrollsToTheBottomTheTopAndATag)
{
   GuiMLTextCtrl* text = makeScrolledText<GuiMLTextCtrl>("MLScrolled");
   // If the text fitted into the view, the bottom would also be position 0 and the test could not
   // tell the scrolls apart.
   ASSERT_GT(text->getExtent().y, visibleHeight());

   Con::evaluate("MLScrolled.scrollToBottom();");
   EXPECT_EQ(scrollY(), text->getExtent().y - visibleHeight());

   Con::evaluate("MLScrolled.scrollToTag(5);");
   // The text holds a single tag, so the head of the list is tag 5.
   const GuiMLTextCtrl::LineTag* tag = text->getTags();
   ASSERT_NE(tag, nullptr);
   EXPECT_EQ(scrollY(), tag->y) << "coming from below, the tag's line becomes the top line";

   Con::evaluate("MLScrolled.scrollToTop();");
   EXPECT_EQ(scrollY(), 0);
}

TEST_F(GuiMLTextScrollTest, AMissingTagWarnsAndLeavesTheViewAlone)
{
   makeScrolledText<GuiMLTextCtrl>("MLScrolledMissing");
   startConsoleCapture();
   // The view is still at the top here, so a position of 0 afterwards means that the failed search
   // moved nothing.
   Con::evaluate("MLScrolledMissing.scrollToTag(99);");
   EXPECT_NE(takeConsoleCapture().find("GuiMLTextCtrl::scrollToTag - tag id 99 not found!"), std::string::npos);
   EXPECT_EQ(scrollY(), 0);
}

TEST_F(GuiMLTextScrollTest, TheEditorScrollsTheCursorIntoView)
{
   GuiMLTextEditCtrl* editor = makeScrolledText<GuiMLTextEditCtrl>(nullptr);
   mScroll->updateLayout();
   ASSERT_GT(editor->getExtent().y, visibleHeight());
   for (S32 i = 0; i < 20; i++)
      editor->onKeyDown(key(KEY_DOWN));
   Point2I top, bottom;
   editor->getCursorPositionAndColor(top, bottom);
   EXPECT_GT(scrollY(), 0);
   // Cursor and scroll position are both measured from the top of the text, so the visible band
   // runs from scrollY to scrollY plus the visible height.
   EXPECT_GE(top.y, scrollY());
   EXPECT_LE(bottom.y, scrollY() + visibleHeight());

   for (S32 i = 0; i < 20; i++)
      editor->onKeyDown(key(KEY_UP));
   EXPECT_EQ(scrollY(), 0);
}
