// Marked-up text without a window: the tag table as the layout reads it, wrapping and clipping,
// the text limits, font names that are no paths, selection by mouse with Ctrl+C, links, and
// StripMLControlChars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "gui/controls/guiTextEditTestSupport.h"
#include "gui/controls/text/guiMLTextCtrl.h"
#include "gui/guiBitmapFixtures.h"
#include "platformWin32/platformClipboard.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

using namespace GuiKeys;

namespace
{
// makeText forces the layout, and the tests then walk the control's lines and atoms. An atom's
// textStart and length index the raw text buffer, tags included, so an index passed to pointAt
// counts the tag characters too.
class GuiMLTextTest : public GuiFontTest
{
protected:
   // The profile is set before registering and the layout is run by hand, so lines, tags and
   // bitmap placements can be read as soon as this returns. A name matters where a script handler
   // is bound to it.
   template <class T = GuiMLTextCtrl>
   T* makeText(const char* text, S32 width = 300, const char* name = nullptr)
   {
      T* control = new T;
      control->changeProfile(fontProfile("MLProfile"));
      EXPECT_TRUE(control->registerObject(name));
      control->resize(Point2I(0, 0), Point2I(width, 20));
      mCanvas->addObject(control);
      control->setText(text, U32(strlen(text)));
      control->reflow();
      return control;
   }

   // The text of the line's atoms, joined.
   static std::string lineText(GuiMLTextCtrl* control, const GuiMLTextCtrl::LayoutLine* line)
   {
      std::string text;
      const WideStringBuffer& buffer = control->getTextBuffer();
      for (const GuiMLTextCtrl::TextAtom* atom = line->atoms; atom; atom = atom->next)
      {
         // substring8 returns an array the caller owns, hence the delete[]. The ellipsis is a flag
         // on the atom and not part of the buffer, so it is appended by hand.
         UTF8* part = buffer.substring8(atom->textStart, atom->length);
         text += part;
         delete[] part;
         if (atom->ellipsis)
            text += "...";
      }
      return text;
   }

   // The text of every atom, lines joined by '|'.
   static std::string shownText(GuiMLTextCtrl* control)
   {
      std::string text;
      for (const GuiMLTextCtrl::LayoutLine* line = control->getLines(); line; line = line->next)
         text += (line == control->getLines() ? "" : "|") + lineText(control, line);
      return text;
   }

   // A canvas point just inside the character at that index on the first line.
   static Point2I pointAt(GuiMLTextCtrl* control, U32 index)
   {
      // The first atom alone is used, so the index must fall inside it; one below textStart would
      // wrap, the difference being unsigned. The width of the text before the index gives the left
      // edge of the character, and the extra pixel steps past it.
      const GuiMLTextCtrl::TextAtom* atom = control->getLines()->atoms;
      GFont* font = atom->style->font->font;
      const S32 x = atom->x + S32(font->getStrNWidthPrecise(control->getTextBuffer().getPtr() + atom->textStart,
                                                             index - atom->textStart));
      return control->localToCanvas(Point2I(x + 1, atom->y + 2));
   }
};
} // namespace

TEST_F(GuiMLTextTest, TheTagTableSwitchesOnlyOnWellFormedTags)
{
   struct Case
   {
      const char* text;
      const char* shown;
      S32 fonts;
   };
   // A font count of 1 is the profile's font alone, and 2 adds the one from the tag. Size 64 is
   // taken while 0 and 65 are refused, and a colour passes with 6 or 8 digits but not with 4. A
   // refused tag appears as plain text.
   const Case cases[] = {
      {"a<b", "a<b", 1},
      {"<font:DejaVu Sans:64>big", "big", 2},
      {"<font:DejaVu Sans:65>big", "<font:DejaVu Sans:65>big", 1},
      {"<font:DejaVu Sans:0>x", "<font:DejaVu Sans:0>x", 1},
      {"<color:ff0000>red", "red", 1},
      {"<color:ff000080>red", "red", 1},
      {"<color:ff00>red", "<color:ff00>red", 1},
      {"one<br>two", "one|two", 1},
      {"one\ntwo", "one|two", 1},
      {"<just:center>mid", "mid", 1},
      {"<spush><color:00ff00>x<spop>y", "xy", 1},
      {"<a:gamelink>link</a>", "link", 1},
      {"<lmargin:10><rmargin%:90><tab:40,80><div:1>x", "x", 1},
   };
   for (const Case& c : cases)
   {
      GuiMLTextCtrl* control = makeText(c.text);
      EXPECT_EQ(shownText(control), c.shown) << c.text;
      EXPECT_EQ(control->getFontCount(), c.fonts) << c.text;
      control->deleteObject();
   }
}

TEST_F(GuiMLTextTest, ColorTagsSetTheStyle)
{
   GuiMLTextCtrl* control = makeText("<color:ff8000>a<color:10203040>b");
   const GuiMLTextCtrl::TextAtom* first = control->getLines()->atoms;
   ASSERT_TRUE(first && first->next);
   // Six digits give alpha 255; with eight the last two are the alpha, here 0x40. Hex 80 is 128.
   EXPECT_EQ(first->style->color, ColorI(255, 128, 0, 255));
   EXPECT_EQ(first->next->style->color, ColorI(0x10, 0x20, 0x30, 0x40));
}

TEST_F(GuiMLTextTest, ADuplicateLineTagWarnsAndTheFirstStays)
{
   startConsoleCapture();
   GuiMLTextCtrl* control = makeText("<tag:7>one\n<tag:7>two");
   EXPECT_NE(takeConsoleCapture().find("GuiMLTextCtrl - can't add duplicate line tags!"), std::string::npos);
   ASSERT_NE(control->getTags(), nullptr);
   EXPECT_EQ(control->getTags()->id, 7);
   // A y of 0 is the first line, so the kept tag is the one before "one"; the null next shows that
   // the second was not linked in.
   EXPECT_EQ(control->getTags()->y, 0);
   EXPECT_EQ(control->getTags()->next, nullptr);
}

TEST_F(GuiMLTextTest, AFontNameCannotNameAPath)
{
   for (const char* face : {"../fonts/DejaVu Sans", "/tmp/DejaVu Sans", "fonts\\DejaVu Sans"})
   {
      startConsoleCapture();
      const std::string text = std::string("<font:") + face + ":20>x";
      GuiMLTextCtrl* control = makeText(text.c_str());
      EXPECT_NE(takeConsoleCapture().find("names a path"), std::string::npos) << face;
      // Unlike a bad size, a bad name uses up the tag: the text shows just "x", and it stays in
      // the profile's font.
      EXPECT_EQ(control->getFontCount(), 1) << face;
      EXPECT_EQ(shownText(control), "x") << face;
      control->deleteObject();
   }
}

TEST_F(GuiMLTextTest, LongWordsBreakOnlyWhenFirstOnTheLine)
{
   // At a width of 60 the 26 letters do not fit. The word already stands first on its line, so
   // moving it down would gain nothing, and it is broken between letters.
   GuiMLTextCtrl* control = makeText("abcdefghijklmnopqrstuvwxyz", 60);
   const std::string shown = shownText(control);
   EXPECT_NE(shown.find('|'), std::string::npos) << "broken mid-word: " << shown;
   EXPECT_EQ(shown.substr(0, 3), "abc");
   // "go " is placed first here, so the long word moves down before it is broken; the colour tag
   // makes it a separate atom.
   GuiMLTextCtrl* wrapped = makeText("go <color:ff0000>abcdefghijklmnop", 60);
   EXPECT_EQ(shownText(wrapped).substr(0, 4), "go |") << "a long word after a placed atom waits for the next line";
}

TEST_F(GuiMLTextTest, AClipEndsInAnEllipsis)
{
   GuiMLTextCtrl* control = makeText("<clip:50>a long sentence that never fits</clip>");
   const GuiMLTextCtrl::TextAtom* atom = control->getLines()->atoms;
   ASSERT_NE(atom, nullptr);
   EXPECT_TRUE(atom->ellipsis);
   EXPECT_LE(atom->width, 50);
   EXPECT_LT(atom->length, 10u);
}

TEST_F(GuiMLTextTest, TextFlowsBesideABitmapUntilItsBottom)
{
   writeImage("block.png", GuiFixtures::solidBitmap(40, 50, 'r'));
   GuiMLTextCtrl* control = makeText("<bitmap:block>one\ntwo\nthree\nfour\nfive\n<bitmapk:block>six", 200);
   const GuiMLTextCtrl::BitmapPlacement* first = control->getBitmapPlacements();
   ASSERT_NE(first, nullptr);
   ASSERT_NE(first->next, nullptr);
   EXPECT_EQ(first->position, Point2I(0, 0));
   EXPECT_EQ(first->extent, Point2I(40, 50));
   S32 linesBeside = 0;
   for (const GuiMLTextCtrl::LayoutLine* line = control->getLines(); line; line = line->next)
   {
      // Lines that end by y 50 lie wholly beside the bitmap; one that crosses its lower edge is
      // not judged. A line without atoms has no x to check.
      if (line->atoms && line->y + line->height <= 50)
      {
         linesBeside++;
         EXPECT_GE(line->atoms->x, 40) << "text beside the bitmap starts right of it";
      }
   }
   EXPECT_GE(linesBeside, 2);
   const GuiMLTextCtrl::BitmapPlacement* second = first->next;
   EXPECT_GE(second->position.y, 50) << "the 'k' form first moves below the floating bitmap";
   EXPECT_EQ(second->position.x, 0);
   EXPECT_GE(control->getExtent().y, second->position.y + 50) << "the content covers the last bitmap";
}

TEST_F(GuiMLTextTest, ABitmapWiderThanTheControlIsLeftOutEvenWithAFarRightMargin)
{
   writeImage("wide.png", GuiFixtures::solidBitmap(40, 10, 'r'));
   // The margin at 1000 would leave room for the 40 pixels, but the control's own width of 30
   // decides. Two letters are compared because so narrow a line may break the word.
   GuiMLTextCtrl* control = makeText("<rmargin:1000><bitmap:wide>after", 30);
   EXPECT_EQ(control->getBitmapPlacements(), nullptr);
   EXPECT_EQ(shownText(control).substr(0, 2), "af");
}

TEST_F(GuiMLTextTest, MaxCharsLimitsSetAndAddedText)
{
   GuiMLTextCtrl* control = makeControl<GuiMLTextCtrl>(mCanvas, RectI(0, 0, 200, 20), fontProfile("MLProfile"));
   control->setField("maxChars", "0");
   control->setText("anything", 8);
   EXPECT_STREQ(control->getText(), "");
   control->setField("maxChars", "5");
   control->setText("abcdefgh", 8);
   EXPECT_STREQ(control->getText(), "abcde");
   // 3 is below the limit of 5, so the addition is taken although the total grows to 8: the limit
   // applies to the added piece and not to the sum.
   control->addText("xyz", 3, false);
   EXPECT_STREQ(control->getText(), "abcdexyz");
   control->addText("12345", 5, false);
   EXPECT_STREQ(control->getText(), "abcdexyz") << "an addition as long as maxChars is refused";
   // The length counts bytes: "ab" and the 2 bytes of the character make 4. The literal is split
   // because "\xA9cd" would be read as one hex escape.
   control->setText("ab\xC3\xA9" "cd", 4);
   EXPECT_STREQ(control->getText(), "ab\xC3\xA9");
   control->setText("abc\xC3\xA9", 4);
   EXPECT_STREQ(control->getText(), "abc") << "a cut never splits a character";
}

TEST_F(GuiMLTextTest, DraggingSelectsAndCtrlCCopies)
{
   GuiMLTextCtrl* control = makeText("selection text");
   control->setActive(true);
   control->onMouseDown(click(pointAt(control, 2)));
   // The end is inclusive: dragging from index 2 to index 5 selects 2 to 4, the letters "lec".
   control->onMouseDragged(click(pointAt(control, 5)));
   EXPECT_TRUE(control->isSelectionActive());
   EXPECT_EQ(control->getSelectionStart(), 2);
   EXPECT_EQ(control->getSelectionEnd(), 4);
   control->onMouseUp(click(pointAt(control, 5)));
   EXPECT_TRUE(control->isSelectionActive()) << "a drag keeps its selection";
   EXPECT_TRUE(control->onKeyDown(ctrlLetter('C')));
   EXPECT_STREQ(Platform::getClipboard(), "lec");
   control->onMouseDown(click(pointAt(control, 3)));
   control->onMouseUp(click(pointAt(control, 3) + Point2I(2, 0)));
   EXPECT_FALSE(control->isSelectionActive()) << "a click that moves less than 3 pixels clears it";
}

TEST_F(GuiMLTextTest, AClickedLinkCallsOnURL)
{
   GuiMLTextCtrl* control = makeText("<a:gamelink target>press</a>", 300, "LinkText");
   control->setActive(true);
   Con::evaluate("function LinkText::onURL(%this, %url) { $clickedURL = %url; }");
   Con::setVariable("$clickedURL", "");
   // The tag takes up indexes 0 to 18, so "press" begins at 19 and 22 is its first "s". Press and
   // release fall on the same link.
   control->onMouseDown(click(pointAt(control, 22)));
   control->onMouseUp(click(pointAt(control, 22)));
   EXPECT_STREQ(Con::getVariable("$clickedURL"), "gamelink target");
}

TEST_F(GuiMLTextTest, ForceReflowNeedsAVisibleControl)
{
   GuiMLTextCtrl* asleep = makeControl<GuiMLTextCtrl>(nullptr, RectI(0, 0, 100, 20), fontProfile("MLProfile"));
   startConsoleCapture();
   asleep->forceReflow();
   EXPECT_NE(takeConsoleCapture().find("GuiMLTextCtrl::forceReflow can only be called on visible controls."),
             std::string::npos);
}

TEST(StripMLControlChars, DropsStylingTagsAndKeepsTheRest)
{
   struct Case
   {
      const char* text;
      const char* expected;
   };
   // The function strips fewer forms than the layout reads: a colour of 8 digits and "bitmapk"
   // stay in the text, as does "<br>". Tabs and newlines are dropped without a space in their
   // place, which joins the words.
   const Case cases[] = {
      {"<color:ff0000><br>", "<br>"},
      {"<color:ff000080>x", "<color:ff000080>x"},
      {"<font:Arial:12>a<tag:1>b<spush>c<spop>", "abc"},
      {"<bitmap:pic>x<bitmapk:pic>", "x<bitmapk:pic>"},
      {"<a:url>link</a>", "link"},
      {"tab\there\nnext", "tabherenext"},
      {"<lmargin%:10><rmargin:5><clip:3>c</clip><div:1><tab:1,2><just:left>", "c"},
      {"a < b", "a < b"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
   };
   for (const Case& c : cases)
   {
      char buffer[64];
      EXPECT_STREQ(stripMLControlChars(c.text, buffer, sizeof(buffer)), c.expected) << c.text;
   }
   const std::string longText = std::string(62, 'x') + "\xC3\xA9";
   char buffer[64];
   EXPECT_EQ(strlen(stripMLControlChars(longText.c_str(), buffer, sizeof(buffer))), 62u)
      << "at most 63 bytes, cut before a character that does not fit";
}

TEST(StripMLControlChars, IsAScriptFunction)
{
   // This test has no fixture, so it starts the console itself before evaluating script.
   EngineStart::startConsole();
   EXPECT_STREQ(Con::evaluate("return StripMLControlChars(\"<spush>plain<spop>\");"), "plain");
}
