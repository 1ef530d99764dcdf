// The marked-up text editor driven by its key handler: typing within "maxChars", pasting into
// the room left, wide characters, cutting a selection, moving over lines, and keeping the
// height of its parent.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/guiTextEditTestSupport.h"
#include "gui/controls/text/guiMLTextEditCtrl.h"
#include "platformWin32/platformClipboard.h"

using namespace GuiKeys;

namespace
{
// Keys go straight to the editor's key handler. Cursor and selection positions count characters,
// not bytes, and the selection end is inclusive.
class GuiMLTextEditTest : public GuiFontTest
{
protected:
   // The parent is 300 by 200 while the resize asks for a height of 20; the test of the parent's
   // height relies on this difference. maxChars is set before the first text.
   GuiMLTextEditCtrl* makeEditor(const char* text, const char* maxChars = "-1")
   {
      GuiControl* parent = makeControl(mCanvas, RectI(0, 0, 300, 200));
      GuiMLTextEditCtrl* editor = new GuiMLTextEditCtrl;
      editor->changeProfile(fontProfile("MLEditProfile"));
      editor->setField("maxChars", maxChars);
      EXPECT_TRUE(editor->registerObject());
      parent->addObject(editor);
      editor->resize(Point2I(0, 0), Point2I(300, 20));
      editor->setText(text, U32(strlen(text)));
      editor->reflow();
      return editor;
   }
};
} // namespace

TEST_F(GuiMLTextEditTest, TypingStopsBelowMaxChars)
{
   GuiMLTextEditCtrl* editor = makeEditor("", "5");
   // Typing is refused once it would reach the limit: with 5, "e" would be the fifth character, so
   // four remain.
   typeText(editor, "abcdef");
   EXPECT_STREQ(editor->getText(), "abcd");
   EXPECT_EQ(editor->getCursorPosition(), 4);
}

TEST_F(GuiMLTextEditTest, APasteFillsOnlyTheRoomLeft)
{
   GuiMLTextEditCtrl* editor = makeEditor("", "5");
   typeText(editor, "ab");
   ASSERT_TRUE(Platform::setClipboard("123456"));
   // With two characters typed and at most 5 - 1 = 4 kept, the room is 2, and the paste is cut to
   // "12" rather than refused.
   editor->onKeyDown(ctrlLetter('V'));
   EXPECT_STREQ(editor->getText(), "ab12");
}

TEST_F(GuiMLTextEditTest, AWideCharacterMovesTheCursorByOne)
{
   GuiMLTextEditCtrl* editor = makeEditor("");
   // The two characters take 3 and 2 bytes in the text, yet the cursor ends at 2.
   editor->onKeyDown(key(KEY_NULL, 0, 0x4E2D));
   editor->onKeyDown(key(KEY_NULL, 0, 0xE9));
   EXPECT_STREQ(editor->getText(), "\xE4\xB8\xAD\xC3\xA9");
   EXPECT_EQ(editor->getCursorPosition(), 2);
}

TEST_F(GuiMLTextEditTest, CtrlXCutsTheSelection)
{
   GuiMLTextEditCtrl* editor = makeEditor("abcdef");
   editor->setSelection(1, 3);
   // Positions 1 to 3 are "bcd", and the cursor stands right after them at 4; the cut moves it
   // back to where the selection began.
   editor->setCursorPosition(4);
   editor->onKeyDown(ctrlLetter('X'));
   EXPECT_STREQ(editor->getText(), "aef");
   EXPECT_STREQ(Platform::getClipboard(), "bcd");
   EXPECT_EQ(editor->getCursorPosition(), 1);
   EXPECT_FALSE(editor->isSelectionActive());
}

TEST_F(GuiMLTextEditTest, BackspaceDeleteReturnAndTab)
{
   GuiMLTextEditCtrl* editor = makeEditor("abc");
   editor->setCursorPosition(3);
   editor->onKeyDown(key(KEY_BACKSPACE));
   editor->onKeyDown(key(KEY_HOME));
   editor->onKeyDown(key(KEY_DELETE));
   EXPECT_STREQ(editor->getText(), "b");
   // Home and Delete left the cursor at 0, so the newline and then the tab go in before "b".
   editor->onKeyDown(key(KEY_RETURN));
   editor->onKeyDown(key(KEY_TAB));
   EXPECT_STREQ(editor->getText(), "\n\tb");
}

TEST_F(GuiMLTextEditTest, UpAndDownMoveBetweenLinesButNotPastThem)
{
   GuiMLTextEditCtrl* editor = makeEditor("first\nsecond");
   editor->setCursorPosition(2);
   editor->onKeyDown(key(KEY_UP));
   EXPECT_EQ(editor->getCursorPosition(), 2) << "Up on the first line";
   editor->onKeyDown(key(KEY_DOWN));
   // "first" and the newline take positions 0 to 5, so the second line starts at 6 and the text
   // ends at 12.
   EXPECT_GE(editor->getCursorPosition(), 6);
   const S32 onSecond = editor->getCursorPosition();
   editor->onKeyDown(key(KEY_DOWN));
   EXPECT_EQ(editor->getCursorPosition(), onSecond) << "Down on the last line";
   editor->onKeyDown(key(KEY_END));
   EXPECT_EQ(editor->getCursorPosition(), 12);
   editor->onKeyDown(key(KEY_UP));
   const S32 onFirst = editor->getCursorPosition();
   EXPECT_LE(onFirst, 5);
   editor->onKeyDown(key(KEY_LEFT, Shift));
   EXPECT_EQ(editor->getCursorPosition(), onFirst) << "Shift with an arrow moves nothing";
}

TEST_F(GuiMLTextEditTest, TheEditorKeepsItsParentsHeight)
{
   GuiMLTextEditCtrl* editor = makeEditor("");
   EXPECT_EQ(editor->getExtent().y, 200);
}
