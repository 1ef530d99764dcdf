// The text edit field driven by its key and mouse handlers: typing and its limits, selection,
// the clipboard, undo, history, numbers-only and password modes, and the script hooks.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "console/console.h"
#include "gui/controls/guiTextEditTestSupport.h"
#include "gui/controls/text/guiTextEditCtrl.h"
#include "platformWin32/platformClipboard.h"

using namespace GuiKeys;

namespace
{
// Feeds key and mouse events straight into the handlers of an edit field and checks the text,
// cursor, selection and history they leave. makeEdit puts a registered field on the canvas and
// keeps its profile in mProfile, so a test can still change profile settings afterwards. The
// events build on one another: what a step expects depends on the cursor and selection left by the
// one before. Some tests also go through shared state outside the field, namely the clipboard and
// console variables.
class GuiTextEditTest : public GuiFontTest
{
protected:
   // An edit field awake on the canvas, with the fields set before it is added.
   GuiTextEditCtrl* makeEdit(std::initializer_list<std::pair<const char*, const char*>> fields = {})
   {
      mProfile = fontProfile("EditProfile");
      GuiTextEditCtrl* edit = new GuiTextEditCtrl;
      edit->changeProfile(mProfile);
      for (const auto& [name, value] : fields)
         EXPECT_TRUE(edit->setField(name, value)) << name;
      EXPECT_TRUE(edit->registerObject());
      edit->resize(Point2I(10, 10), Point2I(200, 24));
      mCanvas->addObject(edit);
      return edit;
   }

   // Copying into a std::string makes the comparisons go by content and not by pointer.
   static std::string text(GuiTextEditCtrl* edit) { return edit->getText8(); }

   // Belongs to the field made last and is null until makeEdit has run.
   GuiControlProfile* mProfile = nullptr;
};
} // namespace

TEST_F(GuiTextEditTest, TypedCharactersStopAtMaxLength)
{
   GuiTextEditCtrl* edit = makeEdit({{"maxLength", "4"}});
   // The fifth and sixth letters are refused, and the cursor stays behind the fourth.
   typeText(edit, "abcdef");
   EXPECT_EQ(text(edit), "abcd");
   EXPECT_EQ(edit->getCursorPos(), 4);
}

TEST_F(GuiTextEditTest, SelectAllOfAFullFieldThenTypingReplacesIt)
{
   GuiTextEditCtrl* edit = makeEdit({{"maxLength", "3"}});
   typeText(edit, "abc");
   edit->selectAllText();
   // The selected text has to go before the room is counted: 3 letters less 3 selected leaves room
   // for the new one. Counting first would refuse it as too long.
   typeText(edit, "x");
   EXPECT_EQ(text(edit), "x");
   EXPECT_EQ(edit->getCursorPos(), 1);
}

TEST_F(GuiTextEditTest, BackspaceDeleteAndCursorKeys)
{
   GuiTextEditCtrl* edit = makeEdit();
   typeText(edit, "hello");
   edit->onKeyDown(key(KEY_BACKSPACE));
   EXPECT_EQ(text(edit), "hell");
   edit->onKeyDown(key(KEY_HOME));
   edit->onKeyDown(key(KEY_DELETE));
   EXPECT_EQ(text(edit), "ell");
   // The cursor moves from 0 to 1, so X goes between "e" and "ll" and leaves the cursor at 2.
   edit->onKeyDown(key(KEY_RIGHT));
   typeText(edit, "X");
   EXPECT_EQ(text(edit), "eXll");
   // Insert switches to overwriting: Y replaces the "l" at position 2 and the length stays 4.
   edit->onKeyDown(key(KEY_INSERT));
   typeText(edit, "Y");
   EXPECT_EQ(text(edit), "eXYl") << "overwrite mode replaces the character at the cursor";
   // Ctrl+U empties the field whatever the cursor position.
   edit->onKeyDown(ctrlLetter('U'));
   EXPECT_EQ(text(edit), "");
}

TEST_F(GuiTextEditTest, ShiftArrowsGrowAndShrinkTheSelection)
{
   GuiTextEditCtrl* edit = makeEdit();
   typeText(edit, "abcdef");
   // The cursor starts at 6 after typing. Two steps left select 4 to 6, and one step back to the
   // right shrinks that to 5 to 6.
   edit->onKeyDown(key(KEY_LEFT, Shift));
   edit->onKeyDown(key(KEY_LEFT, Shift));
   EXPECT_EQ(edit->getSelectionStart(), 4);
   EXPECT_EQ(edit->getSelectionEnd(), 6);
   edit->onKeyDown(key(KEY_RIGHT, Shift));
   EXPECT_EQ(edit->getSelectionStart(), 5);
   // Home selects from the cursor at 5 back to the start. The end becomes 5, so the letter
   // selected before, between 5 and 6, is no longer included.
   edit->onKeyDown(key(KEY_HOME, Shift));
   EXPECT_EQ(edit->getSelectionStart(), 0);
   EXPECT_EQ(edit->getSelectionEnd(), 5);
   EXPECT_EQ(edit->getCursorPos(), 0);
}

TEST_F(GuiTextEditTest, CutCopyAndPasteGoThroughTheClipboard)
{
   GuiTextEditCtrl* edit = makeEdit({{"maxLength", "8"}});
   typeText(edit, "abcdef");
   edit->onKeyDown(key(KEY_LEFT, Shift));
   edit->onKeyDown(key(KEY_LEFT, Shift));
   edit->onKeyDown(ctrlLetter('C'));
   EXPECT_STREQ(Platform::getClipboard(), "ef");
   EXPECT_EQ(edit->getSelectionEnd(), 0) << "copying clears the selection";
   // Home first brings the cursor from 4 to 0, and End then selects from there to 6, so the cut
   // takes all six letters.
   edit->onKeyDown(key(KEY_HOME, Shift));
   edit->onKeyDown(key(KEY_END, Shift));
   edit->onKeyDown(ctrlLetter('X'));
   EXPECT_EQ(text(edit), "");
   EXPECT_STREQ(Platform::getClipboard(), "abcdef");
   // The paste below means nothing unless the clipboard really holds these ten digits, hence the
   // assertion.
   ASSERT_TRUE(Platform::setClipboard("0123456789"));
   typeText(edit, "xyz");
   // Three letters leave room for 8 - 3 = 5, so only "01234" of the ten digits is inserted.
   edit->onKeyDown(ctrlLetter('V'));
   EXPECT_EQ(text(edit), "xyz01234") << "a paste is cut to the room under maxLength";
   edit->onKeyDown(ctrlLetter('V'));
   EXPECT_EQ(text(edit), "xyz01234") << "nothing is pasted into a full field";
}

TEST_F(GuiTextEditTest, TwoUndosRestoreTheTextBeforeTheFirst)
{
   GuiTextEditCtrl* edit = makeEdit();
   typeText(edit, "abc");
   edit->onKeyDown(key(KEY_BACKSPACE));
   EXPECT_EQ(text(edit), "ab");
   edit->onKeyDown(ctrlLetter('Z'));
   EXPECT_EQ(text(edit), "abc");
   // An undo can itself be undone. The first swaps "ab" for the saved "abc", and the second brings
   // "ab" back instead of going further into the typing.
   edit->onKeyDown(ctrlLetter('Z'));
   EXPECT_EQ(text(edit), "ab");
}

TEST_F(GuiTextEditTest, NumbersOnlyTakesDigitsAndOneLeadingMinus)
{
   GuiTextEditCtrl* edit = makeEdit();
   // The profile is changed after the field was made and still takes effect, since the setting is
   // consulted as characters are typed.
   mProfile->mNumbersOnly = true;
   typeText(edit, "12a3");
   EXPECT_EQ(text(edit), "123") << "a letter is refused";
   typeText(edit, "-");
   EXPECT_EQ(text(edit), "123") << "a minus away from the start is refused";
   // A minus is accepted only with the cursor at 0, and only while the text does not already begin
   // with one.
   edit->onKeyDown(key(KEY_HOME));
   typeText(edit, "-");
   EXPECT_EQ(text(edit), "-123");
   edit->onKeyDown(key(KEY_HOME));
   typeText(edit, "-");
   EXPECT_EQ(text(edit), "-123") << "a second minus at the start is refused";
}

TEST_F(GuiTextEditTest, AHistoryOfThreeDropsTheOldestAndKeepsNoRepeat)
{
   GuiTextEditCtrl* edit = makeEdit({{"historySize", "3"}});
   // Return stores the current text. The second "two" equals the newest entry and is skipped;
   // "four" then finds the list full and pushes out "one", which leaves two, three, four.
   for (const char* entry : {"one", "two", "two", "three", "four"})
   {
      edit->setText(entry);
      edit->onKeyDown(key(KEY_RETURN));
   }
   // The last entry sits at index 2, and the browsing index rests one past it, so the first Up
   // gives the newest entry.
   EXPECT_EQ(edit->getHistoryLast(), 2);
   EXPECT_EQ(edit->getHistoryIndex(), 3);
   // The index goes 2, 1, 0 and then stays at 0, so the oldest entry shows twice.
   const char* expected[] = {"four", "three", "two", "two"};
   for (const char* want : expected)
   {
      edit->onKeyDown(key(KEY_UP));
      EXPECT_EQ(text(edit), want);
   }
   edit->onKeyDown(key(KEY_DOWN));
   EXPECT_EQ(text(edit), "three");
   // From "three" at index 1, one step reaches "four" at 2 and the next leaves the list at 3,
   // where the text is emptied.
   edit->onKeyDown(key(KEY_DOWN));
   edit->onKeyDown(key(KEY_DOWN));
   EXPECT_EQ(text(edit), "") << "past the last entry the text empties";
}

TEST_F(GuiTextEditTest, WithoutHistoryUpChangesNothingAndDownEmpties)
{
   GuiTextEditCtrl* edit = makeEdit();
   edit->setText("kept");
   // No historySize was given, so nothing is stored: Up has no entry to show and keeps the text,
   // but Down still counts as moving past the end.
   edit->onKeyDown(key(KEY_UP));
   EXPECT_EQ(text(edit), "kept");
   edit->onKeyDown(key(KEY_DOWN));
   EXPECT_EQ(text(edit), "");
   EXPECT_EQ(edit->getHistoryIndex(), 0);
}

TEST_F(GuiTextEditTest, APasswordStaysOutOfClipboardHistoryUndoAndVariable)
{
   GuiTextEditCtrl* edit = makeEdit({{"password", "1"}, {"historySize", "3"}, {"Variable", "$secretOut"}});
   // A known marker on the clipboard shows whether a copy or cut wrote to it at all.
   ASSERT_TRUE(Platform::setClipboard("untouched"));
   // Cleared first, so that a value left from elsewhere is not mistaken for the typed text.
   Con::setVariable("$secretOut", "");
   typeText(edit, "secret");
   edit->selectAllText();
   edit->onKeyDown(ctrlLetter('C'));
   edit->onKeyDown(ctrlLetter('X'));
   EXPECT_STREQ(Platform::getClipboard(), "untouched");
   EXPECT_EQ(text(edit), "secret") << "a cut in password mode does nothing";
   EXPECT_STREQ(Con::getVariable("$secretOut"), "");
   edit->setText("replaced");
   EXPECT_STREQ(Con::getVariable("$secretOut"), "") << "setting the text writes no variable either";
   edit->onKeyDown(key(KEY_RETURN));
   // A last index of -1 means an empty history, although historySize would allow three entries.
   EXPECT_EQ(edit->getHistoryLast(), -1);
   // End puts the cursor behind the last letter, so backspace turns "replaced" into "replace". The
   // undo then finds no saved state and leaves it so.
   edit->onKeyDown(key(KEY_END));
   edit->onKeyDown(key(KEY_BACKSPACE));
   edit->onKeyDown(ctrlLetter('Z'));
   EXPECT_EQ(text(edit), "replace") << "no undo state holds the password";
}

TEST_F(GuiTextEditTest, ClicksPlaceTheCursorAndADoubleClickSelectsAll)
{
   GuiTextEditCtrl* edit = makeEdit();
   edit->setText("some text");
   // The field covers x 10 to 210. Clicks outside it are taken to the nearer end of the text: 5
   // gives position 0, and 500 gives 9, the length of "some text".
   edit->onMouseDown(click(Point2I(5, 20)));
   edit->onMouseUp(click(Point2I(5, 20)));
   EXPECT_EQ(edit->getCursorPos(), 0) << "left of the field";
   edit->onMouseDown(click(Point2I(500, 20)));
   EXPECT_EQ(edit->getCursorPos(), 9) << "right of the field";
   edit->onMouseUp(click(Point2I(500, 20)));
   // The 2 is the click count, which makes this press a double click.
   edit->onMouseDown(click(Point2I(20, 20), 2));
   EXPECT_EQ(edit->getSelectionStart(), 0);
   EXPECT_EQ(edit->getSelectionEnd(), 9);
   // The button is released before the next press, so that press counts as a new click and not as
   // part of the selection.
   edit->onMouseUp(click(Point2I(20, 20)));
   edit->onMouseDown(click(Point2I(20, 20)));
   EXPECT_EQ(edit->getSelectionEnd(), 0) << "a single click clears the selection";
   edit->onMouseUp(click(Point2I(20, 20)));
}

TEST_F(GuiTextEditTest, TheChangeCommandAndReturnHooksRun)
{
   GuiTextEditCtrl* edit = makeEdit({{"Command", "$changes = $changes + 1;"}, {"AltCommand", "$returned = $ThisControl;"}});
   // Set after the field is made, so only the edits below are counted: two letters and one
   // backspace give 3.
   Con::setVariable("$changes", "0");
   typeText(edit, "ab");
   edit->onKeyDown(key(KEY_BACKSPACE));
   EXPECT_EQ(Con::getIntVariable("$changes"), 3);
   edit->onKeyDown(key(KEY_RETURN));
   // While the command runs, $ThisControl holds the id of the field that triggered it.
   EXPECT_EQ(Con::getIntVariable("$returned"), S32(edit->getId()));
}

TEST_F(GuiTextEditTest, ScriptMethodsReadAndMoveTheText)
{
   GuiTextEditCtrl* edit = makeEdit();
   edit->assignName("ScriptEdit");
   edit->setText("script");
   EXPECT_STREQ(Con::evaluate("return ScriptEdit.getText();"), "script");
   // A position past the end is clamped to the text's length, here from 99 to 6.
   Con::evaluate("ScriptEdit.setCursorPos(99);");
   EXPECT_STREQ(Con::evaluate("return ScriptEdit.getCursorPos();"), "6");
   EXPECT_STREQ(Con::evaluate("return ScriptEdit.getValue();"), "script");
}

TEST_F(GuiTextEditTest, ReturnWithReturnTabMovesTheFocusToTheNextField)
{
   // Both fields share one parent, within which Return moves the focus.
   GuiControl* dialog = makeControl(mCanvas, RectI(0, 0, 640, 480));
   GuiControlProfile* profile = fontProfile("ReturnTabProfile");
   // The two settings work together: mReturnTab lets Return move the focus, and mTabable makes a
   // field a possible target.
   profile->mReturnTab = true;
   profile->mTabable = true;
   GuiTextEditCtrl* fields[2];
   for (S32 i = 0; i < 2; i++)
   {
      fields[i] = new GuiTextEditCtrl;
      fields[i]->changeProfile(profile);
      ASSERT_TRUE(fields[i]->registerObject());
      fields[i]->resize(Point2I(10, 10 + 30 * i), Point2I(200, 24));
      dialog->addObject(fields[i]);
   }
   fields[0]->setFirstResponder();
   ASSERT_TRUE(fields[0]->isFirstResponder());
   typeText(fields[0], "abc");
   fields[0]->onKeyDown(key(KEY_RETURN));
   EXPECT_TRUE(fields[1]->isFirstResponder());
   EXPECT_FALSE(fields[0]->isFirstResponder());
   // The second field is the last one, so the search for a next one starts again at the first.
   fields[1]->onKeyDown(key(KEY_RETURN));
   EXPECT_TRUE(fields[0]->isFirstResponder()) << "the focus wraps around the dialog";
}
