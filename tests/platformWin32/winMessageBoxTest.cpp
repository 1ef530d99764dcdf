// Message boxes answered through the window layer's hook: the script's button and icon names,
// the answers as script results, the fixed boxes' cut texts and the pointer flag while a box is
// up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/platformMessageBox.h"
#include "platformWin32/platformWin32.h"
#include "support/engineStart.h"
#include "winapi/winMessageBox.h"

namespace
{
// What the hook saw of one box. The texts are copied into strings, and the flag is read while the
// box counts as open, which the test could not do after the call.
struct ShownBox
{
   std::string text;
   std::string caption;
   UINT type;
   bool pointerElsewhere;
};

std::vector<ShownBox> gShown;
// SetUp does not reset this, so a test that depends on the answer sets it before opening a box.
int32_t gAnswer = IDOK;

// Stands in for the user: it records the box and returns at once with the chosen button.
int32_t answer(const char* text, const char* caption, UINT type)
{
   gShown.push_back({text, caption, type, winState.pointerElsewhere});
   return gAnswer;
}

class MessageBoxes : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      gShown.clear();
      SetMessageBoxAnswerHook(answer);
   }
   // The hook is global and would otherwise go on answering boxes in later tests.
   void TearDown() override { SetMessageBoxAnswerHook(nullptr); }
};

// The console expects the function's name as the first argument and counts it. The vector is taken
// by value, so the insertion leaves the case's own list as it was.
std::string callMessageBox(std::vector<const char*> argv)
{
   argv.insert(argv.begin(), "messageBox");
   return Con::execute(S32(argv.size()), argv.data());
}
} // namespace

TEST_F(MessageBoxes, ScriptBoxesMapNamesToButtonsAndIconsAndAnswersToResults)
{
   struct Case
   {
      std::vector<const char*> argv;
      int32_t answer;
      UINT type;
      const char* result;
   };
   // Names match in any case, and unknown or absent ones fall back to OK/Cancel with the
   // information icon. The result does not depend on the button set: OK and Yes give 1, Cancel 2,
   // Retry 3 and No 4.
   const Case cases[] = {
      {{"Title", "Message"}, IDOK, MB_OKCANCEL | MB_ICONINFORMATION, "1"},
      {{"Title", "Message"}, IDCANCEL, MB_OKCANCEL | MB_ICONINFORMATION, "2"},
      {{"Title", "Message", "savedontsave"}, IDNO, MB_YESNO | MB_ICONINFORMATION, "4"},
      {{"Title", "Message", "SaveDontSave"}, IDYES, MB_YESNO | MB_ICONINFORMATION, "1"},
      {{"Title", "Message", "SaveDontSaveCancel", "Stop"}, IDCANCEL, MB_YESNOCANCEL | MB_ICONHAND, "2"},
      {{"Title", "Message", "RETRYCANCEL", "question"}, IDRETRY, MB_RETRYCANCEL | MB_ICONQUESTION, "3"},
      {{"Title", "Message", "Ok", "Warning"}, IDOK, MB_OK | MB_ICONEXCLAMATION, "1"},
      {{"Title", "Message", "Nothing", "Nowhere"}, IDOK, MB_OKCANCEL | MB_ICONINFORMATION, "1"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.argv.size() << " arguments, answer " << c.answer);
      gShown.clear();
      gAnswer = c.answer;
      // Starting from false shows that the call itself raised the flag the hook saw, and that it
      // lowered it afterwards.
      winState.pointerElsewhere = false;
      EXPECT_EQ(callMessageBox(c.argv), c.result);
      ASSERT_EQ(gShown.size(), 1u);
      EXPECT_EQ(gShown[0].caption, "Title");
      EXPECT_EQ(gShown[0].text, "Message");
      EXPECT_EQ(gShown[0].type, c.type);
      EXPECT_TRUE(gShown[0].pointerElsewhere);
      EXPECT_FALSE(winState.pointerElsewhere);
   }
}

TEST_F(MessageBoxes, FixedBoxesAnswerTheirQuestions)
{
   gAnswer = IDOK;
   EXPECT_TRUE(Platform::messageBoxOkCancel("T", "M"));
   gAnswer = IDCANCEL;
   EXPECT_FALSE(Platform::messageBoxOkCancel("T", "M"));
   gAnswer = IDRETRY;
   EXPECT_TRUE(Platform::messageBoxRetryCancel("T", "M"));
   gAnswer = IDCANCEL;
   EXPECT_FALSE(Platform::messageBoxRetryCancel("T", "M"));
   Platform::messageBoxOk("T", "M");
   ASSERT_EQ(gShown.size(), 5u);
   // These three flags go with all the fixed boxes; just the buttons differ.
   const UINT fixed = MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TASKMODAL;
   // Boxes 0 and 1 are the OK/Cancel pair, 2 and 3 the Retry/Cancel pair, and 4 is the plain OK
   // box.
   EXPECT_EQ(gShown[0].type, MB_OKCANCEL | fixed);
   EXPECT_EQ(gShown[2].type, MB_RETRYCANCEL | fixed);
   EXPECT_EQ(gShown[4].type, MB_OK | fixed);
}

TEST_F(MessageBoxes, FixedBoxesCutLongTextsAtWholeCharacters)
{
   // "é" is one UTF-16 unit and two UTF-8 bytes.
   std::string title, message;
   for (int i = 0; i < 600; i++)
      title += "\xC3\xA9";
   message = std::string(1500, 'm');
   Platform::messageBoxOk(title.c_str(), message.c_str());
   ASSERT_EQ(gShown.size(), 1u);
   // The limit counts UTF-16 units, not bytes: 511 characters of two bytes leave 1022 of the
   // title's 1200 bytes. The message, one byte to a character, is cut from 1500 to 1023.
   EXPECT_EQ(gShown[0].caption, title.substr(0, 511 * 2));
   EXPECT_EQ(gShown[0].text, std::string(1023, 'm'));
}
