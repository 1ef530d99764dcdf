// The label: its initial text, console variable binding and its limit at wake, the text cut at
// a character boundary, automatic sizing; and the progress bar's fraction.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/guiFontTest.h"
#include "gui/controls/text/guiBubbleTextCtrl.h"
#include "gui/controls/text/guiTextCtrl.h"
#include "gui/controls/text/guiTextCut.h"
#include "gui/controls/values/guiProgressCtrl.h"

namespace
{
// Checks which text a label ends up holding when it comes from a field, a call, script or a
// console variable, and how its size follows from it. The tests use labels with a font profile,
// mostly awake on the canvas, and call preRender by hand where a changed variable has to be picked
// up. The byte-level cut is tested alone without a canvas, and a progress bar and a bubble label
// share the fixture.
class GuiTextCtrlTest : public GuiFontTest
{
protected:
   GuiTextCtrl* makeLabel(GuiControl* parent, GuiControlProfile* profile)
   {
      return makeControl<GuiTextCtrl>(parent, RectI(10, 10, 100, 20), profile);
   }
};
} // namespace

// The limit counts bytes without the terminator, and a character that would cross it is dropped
// whole. With "ab" plus a two-byte letter and a limit of 3, the third byte is only half the
// letter, so the cut moves back to 2.
TEST(GuiTextCut, CutsOnlyAtCharacterBoundaries)
{
   struct Case
   {
      const char* name;
      const char* text;
      U32 maxBytes;
      const char* expected;
   };
   const Case cases[] = {
      {"short text whole", "abc", 10, "abc"},
      {"plain cut", "abcdef", 4, "abcd"},
      {"two-byte letter not split", "ab\xC3\xA9", 3, "ab"},
      {"three-byte letter not split", "a\xE4\xB8\xAD", 3, "a"},
      {"three-byte letter whole", "a\xE4\xB8\xAD", 4, "a\xE4\xB8\xAD"},
      {"nothing allowed", "abc", 0, ""},
   };
   for (const Case& c : cases)
   {
      // Sixteen bytes are more than the largest limit in the table, so maxBytes decides the cut
      // and not the buffer size.
      char buffer[16];
      copyTextCut(buffer, sizeof(buffer), c.text, c.maxBytes);
      EXPECT_STREQ(buffer, c.expected) << c.name;
   }
}

TEST_F(GuiTextCtrlTest, TextSetBeforeAddingIsTheInitialText)
{
   GuiTextCtrl* label = new GuiTextCtrl;
   label->setField("text", "Hello");
   EXPECT_STREQ(label->getText(), "") << "no profile yet: only the initial text is kept";
   // Registering turns the stored initial text into the label's current text.
   ASSERT_TRUE(label->registerObject());
   EXPECT_STREQ(label->getText(), "Hello");
   EXPECT_STREQ(label->getDataField(StringTable::insert("text"), nullptr), "Hello");
}

TEST_F(GuiTextCtrlTest, ALongTextIsCutWholeCharactersUnderTheBuffer)
{
   GuiTextCtrl* label = makeLabel(nullptr, fontProfile("LabelProfile"));
   // The two-byte letter starts at offset MaxTextBytes - 1 and would end past MaxTextBytes, so it
   // is left out together with the tail.
   std::string text(GuiTextCtrl::MaxTextBytes - 1, 'a');
   text += "\xC3\xA9tail";
   label->setText(text.c_str());
   EXPECT_EQ(strlen(label->getText()), GuiTextCtrl::MaxTextBytes - 1);
}

TEST_F(GuiTextCtrlTest, TheVariableIsClippedToMaxLengthOnlyAtWake)
{
   GuiControlProfile* profile = fontProfile("LabelProfile");
   Con::setVariable("$labelValue", "abcdefgh");
   GuiTextCtrl* label = makeLabel(nullptr, profile);
   label->setField("Variable", "$labelValue");
   label->setField("maxLength", "5");
   // Adding the label to the canvas wakes it, so the variable and maxLength must be set by now:
   // the eight letters are cut to five.
   mCanvas->addObject(label);
   EXPECT_STREQ(label->getText(), "abcde");
   Con::setVariable("$labelValue", "abcdefghij");
   // preRender takes over the changed variable without applying maxLength, so all ten letters
   // arrive although the limit is 5.
   label->preRender();
   EXPECT_STREQ(label->getText(), "abcdefghij");
}

TEST_F(GuiTextCtrlTest, SettingTheTextWritesTheVariable)
{
   GuiTextCtrl* label = makeLabel(mCanvas, fontProfile("LabelProfile"));
   label->setField("Variable", "$labelOut");
   label->setText("written");
   EXPECT_STREQ(Con::getVariable("$labelOut"), "written");
}

TEST_F(GuiTextCtrlTest, AVariableDifferingOnlyInCaseIsNotTaken)
{
   GuiTextCtrl* label = makeLabel(mCanvas, fontProfile("LabelProfile"));
   // The text is set before the variable is bound, so that this call does not write "Hello" into
   // $labelCase.
   label->setText("Hello");
   label->setField("Variable", "$labelCase");
   Con::setVariable("$labelCase", "HELLO");
   // The label compares its text with the variable ignoring case, so "HELLO" counts as unchanged.
   label->preRender();
   EXPECT_STREQ(label->getText(), "Hello");
}

TEST_F(GuiTextCtrlTest, AutomaticSizingFollowsTheText)
{
   GuiControlProfile* profile = fontProfile("SizedProfile");
   profile->mAutoSizeWidth = true;
   profile->mAutoSizeHeight = true;
   GuiTextCtrl* label = makeLabel(mCanvas, profile);
   label->setText("A wider text");
   // The font is dereferenced in the next lines, so the test has to stop here if the profile has
   // none.
   ASSERT_FALSE(profile->mFont.isNull());
   EXPECT_EQ(label->getExtent().x, S32(profile->mFont->getStrWidth("A wider text")));
   // The automatic height is the font height plus 4, while the width has no margin.
   EXPECT_EQ(label->getExtent().y, S32(profile->mFont->getHeight()) + 4);
}

TEST_F(GuiTextCtrlTest, TheScriptReachesTheLabel)
{
   GuiTextCtrl* label = makeLabel(mCanvas, fontProfile("LabelProfile"));
   label->assignName("ScriptLabel");
   Con::evaluate("ScriptLabel.setText(\"from script\");");
   EXPECT_STREQ(label->getText(), "from script");
   EXPECT_STREQ(Con::evaluate("return ScriptLabel.getValue();"), "from script");
}

TEST_F(GuiTextCtrlTest, ProgressIsHeldBetweenZeroAndOne)
{
   GuiProgressCtrl* bar = makeControl<GuiProgressCtrl>(mCanvas, RectI(0, 0, 101, 10), fontProfile("BarProfile"));
   struct Case
   {
      const char* value;
      const char* expected;
   };
   // Values outside the range go to the nearer end, and a null pointer counts as 0.
   const Case cases[] = {{"1.5", "1"}, {"-3", "0"}, {nullptr, "0"}, {"0.25", "0.25"}};
   for (const Case& c : cases)
   {
      bar->setValue(c.value);
      EXPECT_STREQ(bar->getValue(), c.expected) << (c.value ? c.value : "null");
   }
   // Half of 101 pixels is 50.5, and the half pixel is not rounded up.
   EXPECT_EQ(GuiProgressCtrl::filledWidth(0.5f, 101), 50);
   bar->setField("Variable", "$progress");
   Con::setVariable("$progress", "0.75");
   bar->preRender();
   EXPECT_FLOAT_EQ(bar->getProgress(), 0.75f);
}

TEST_F(GuiTextCtrlTest, ABubbleOpensAtTheMouseAndTheNextPressClosesIt)
{
   GuiBubbleTextCtrl* label = makeControl<GuiBubbleTextCtrl>(mCanvas, RectI(10, 10, 100, 20), fontProfile("BubbleProfile"));
   label->setText("bubble <color:ff0000>text");
   GuiEventRecord press;
   press.mousePoint = Point2I(50, 60);
   // The handler is called directly, so the point may lie below the label, which ends at y 30; the
   // popup opens at exactly this canvas point.
   label->onMouseDown(press);
   ASSERT_TRUE(label->isBubbleOpen());
   ASSERT_NE(label->getPopup(), nullptr);
   EXPECT_EQ(label->getPopup()->getPosition(), Point2I(50, 60));
   EXPECT_EQ(label->getPopup()->getExtent(), Point2I(300, 55));
   EXPECT_STREQ(label->getBubbleText()->getText(), "bubble <color:ff0000>text");
   // The label holds the mouse lock while the bubble is open, which brings it the next press
   // wherever that lands.
   EXPECT_EQ(mCanvas->getMouseLockControl(), label);
   // Counted with the bubble open, so that closing must leave one child fewer: the popup has to
   // leave the canvas, not just be hidden.
   const S32 children = S32(mCanvas->size());
   label->onMouseDown(press);
   EXPECT_FALSE(label->isBubbleOpen());
   EXPECT_EQ(label->getPopup(), nullptr);
   EXPECT_EQ(S32(mCanvas->size()), children - 1);
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr);
}
