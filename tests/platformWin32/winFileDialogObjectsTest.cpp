// The file dialog objects from script, answered through the dialog hook: style bits behind the
// bool fields, the request each style makes, single and multiple results (of any length), the
// default folder's checks and the read-only FileName.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/windowTestSupport.h"
#include "winapi/winFileDialog.h"

namespace
{
// The paths the next dialog returns; an empty list stands for a cancelled dialog.
std::vector<std::string> sAnswer;
// Only Flags and nFilterIndex are filled in from the last request.
OPENFILENAME sRequest;
// The filter strings of the last request, each followed by a semicolon.
std::string sFilters;
bool sSave = false;

// Stands in for the system dialog: it records the request in the statics above and answers with
// sAnswer. Only plain values and copied text are kept, so nothing points into the dialog's buffers
// after the call.
bool answer(const OPENFILENAME& dialog, bool save, std::vector<std::string>& paths)
{
   sRequest.Flags = dialog.Flags;
   sRequest.nFilterIndex = dialog.nFilterIndex;
   sFilters.clear();
   // The filter is a run of null-terminated strings ended by an empty one, so each step skips the
   // text and its terminator. "Images" and "*.png;*.jpg" become "Images;*.png;*.jpg;".
   for (const char* entry = dialog.lpstrFilter; entry && *entry; entry += std::strlen(entry) + 1)
      sFilters += std::string(entry) + ";";
   sSave = save;
   paths = sAnswer;
   return !sAnswer.empty();
}

class FileDialogs : public testing::Test
{
protected:
   // sRequest, sFilters and sSave are not reset; they mean something only after an Execute.
   void SetUp() override
   {
      WindowTest::resetWindowState();
      SetFileDialogAnswerHook(answer);
      sAnswer.clear();
   }
   void TearDown() override
   {
      // The script object is global and outlives the test body, so it is deleted here if the test
      // left one. Otherwise the name Dialog would still be taken in the next test.
      Con::evaluate("if (isObject(Dialog)) Dialog.delete();");
      SetFileDialogAnswerHook(nullptr);
   }
   // Returning a std::string keeps the result independent of later evaluations.
   static std::string eval(const char* text) { return Con::evaluate(text); }
};
} // namespace

TEST_F(FileDialogs, BoolFieldsReadAndWriteTheirStyleBits)
{
   struct Case
   {
      const char* script;
      const char* expected;
   };
   // The rows run in order on one Dialog object, so each depends on those before it: a new row
   // must fit the state left by the previous one. The first read after each creation checks the
   // default of that style.
   const Case cases[] = {
      {"new OpenFileDialog(Dialog); return Dialog.MustExist;", "true"},
      {"return Dialog.MultipleFiles;", "false"},
      {"Dialog.MultipleFiles = true; return Dialog.MultipleFiles;", "true"},
      {"Dialog.MustExist = false; return Dialog.MustExist;", "false"},
      {"return Dialog.ChangePath;", "false"},
      {"Dialog.delete(); new SaveFileDialog(Dialog); return Dialog.OverwritePrompt;", "true"},
      {"Dialog.OverwritePrompt = 0; return Dialog.OverwritePrompt;", "false"},
      {"Dialog.delete(); new OpenFolderDialog(Dialog); return Dialog.MustExist;", "false"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(c.script), c.expected) << c.script;
}

TEST_F(FileDialogs, EachStyleAsksItsDialogWithItsFlagsAndFilters)
{
   sAnswer = {"/tmp/chosen.png"};
   // Bars separate the entries, which alternate between a description and its patterns; semicolons
   // stay inside a pattern entry.
   eval("new OpenFileDialog(Dialog) { Filters = \"Images|*.png;*.jpg|Text|*.txt\"; MultipleFiles = true; };");
   EXPECT_EQ(eval("return Dialog.Execute();"), "1");
   EXPECT_FALSE(sSave);
   EXPECT_EQ(sFilters, "Images;*.png;*.jpg;Text;*.txt;") << "two filter pairs";
   EXPECT_EQ(sRequest.nFilterIndex, 1u);
   // Masked to the three bits under test, so other flags may be set without failing the check.
   EXPECT_EQ(sRequest.Flags & (OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR),
             DWORD(OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR));
   eval("Dialog.delete(); new SaveFileDialog(Dialog);");
   EXPECT_EQ(eval("return Dialog.Execute();"), "1");
   EXPECT_TRUE(sSave);
   // OFN_FILEMUSTEXIST is in the mask but not in the expected value: a save dialog must not ask
   // for an existing file.
   EXPECT_EQ(sRequest.Flags & (OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST), DWORD(OFN_OVERWRITEPROMPT));
   EXPECT_EQ(eval("return Dialog.FileName;"), "/tmp/chosen.png");
   eval("Dialog.delete(); new OpenFolderDialog(Dialog);");
   sAnswer = {"/tmp"};
   EXPECT_EQ(eval("return Dialog.Execute();"), "1");
   EXPECT_EQ(sRequest.Flags & OFN_PICKFOLDER, DWORD(OFN_PICKFOLDER));
   EXPECT_EQ(eval("return Dialog.FileName;"), "/tmp");
   // From here the hook returns false, which Execute turns into "0".
   sAnswer.clear();
   EXPECT_EQ(eval("return Dialog.Execute();"), "0") << "a cancelled dialog";
   EXPECT_EQ(eval("return Dialog.FileName;"), "/tmp") << "a cancel keeps the last result";
}

TEST_F(FileDialogs, SeveralFilesOfAnyLengthBecomeTheFilesListAndOneFileOfAMultipleDialogToo)
{
   // 300 characters are more than the classic 260 of MAX_PATH, so a fixed path buffer would cut
   // the name short.
   const std::string longName(300, 'n');
   sAnswer = {"/data/game/a.png", "/data/game/" + longName, "/data/game/c d.png"};
   eval("new OpenFileDialog(Dialog) { MultipleFiles = true; };");
   EXPECT_EQ(eval("return Dialog.Execute();"), "1");
   EXPECT_EQ(eval("return Dialog.fileCount;"), "3");
   EXPECT_EQ(eval("return Dialog.files0;"), "/data/game/a.png");
   EXPECT_EQ(eval("return Dialog.files1;"), "/data/game/" + longName);
   EXPECT_EQ(eval("return Dialog.files2;"), "/data/game/c d.png");
   EXPECT_EQ(eval("return Dialog.FileName;"), "") << "several files leave FileName";

   // The same object runs again with one answer: fileCount drops from 3 to 1 and the path goes to
   // files0, not to FileName. The MultipleFiles setting decides where results go, not their
   // number.
   sAnswer = {"/data/one.png"};
   EXPECT_EQ(eval("return Dialog.Execute();"), "1");
   EXPECT_EQ(eval("return Dialog.fileCount;"), "1");
   EXPECT_EQ(eval("return Dialog.files0;"), "/data/one.png");
   EXPECT_EQ(eval("return Dialog.FileName;"), "");

   // Without multiple files only the first answer counts.
   eval("Dialog.MultipleFiles = false;");
   sAnswer = {"/data/x.png", "/data/y.png"};
   EXPECT_EQ(eval("return Dialog.Execute();"), "1");
   EXPECT_EQ(eval("return Dialog.FileName;"), "/data/x.png");
}

TEST_F(FileDialogs, TheDefaultPathRefusesRootsAndMissingFoldersAndFileNameIsReadOnly)
{
   const std::string folder = testing::TempDir() + "fileDialogDefault";
   std::filesystem::create_directories(folder);
   eval("new OpenFileDialog(Dialog);");
   // Every refused assignment below has to leave this value in place.
   const std::string start = eval("return Dialog.DefaultPath;");
   EXPECT_FALSE(start.empty()) << "the working folder at construction";

   startConsoleCapture();
   for (const char* root : {"c:/", "/", "c:"})
   {
      Con::evaluatef("Dialog.DefaultPath = \"%s\";", root);
      EXPECT_EQ(eval("return Dialog.DefaultPath;"), start) << root;
   }
   // The capture spans all three roots, so this shows that the warning appeared at least once, not
   // once for each.
   EXPECT_NE(takeConsoleCapture().find("FileDialog - Invalid Default Path Specified!"), std::string::npos);
   eval("Dialog.DefaultPath = \"/no/such/folder/anywhere\";");
   EXPECT_EQ(eval("return Dialog.DefaultPath;"), start) << "a missing folder changes nothing";
   // The trailing slash is dropped on assignment, so the field reads back as the bare folder.
   Con::evaluatef("Dialog.DefaultPath = \"%s/\";", folder.c_str());
   EXPECT_EQ(eval("return Dialog.DefaultPath;"), folder);

   // The write is ignored, and as no dialog has been executed FileName is still empty.
   eval("Dialog.FileName = \"/etc/passwd\";");
   EXPECT_EQ(eval("return Dialog.FileName;"), "");
   // Has to be set before the object is created, because the starting folder is chosen at
   // construction.
   Con::setVariable("Tools::FileDialogs::LastFilePath", folder.c_str());
   eval("Dialog.delete(); new SaveFileDialog(Dialog);");
   EXPECT_EQ(eval("return Dialog.DefaultPath;"), folder) << "the last folder used, when it exists";
   // The variable is global; clearing it keeps later dialogs from starting in this folder.
   Con::setVariable("Tools::FileDialogs::LastFilePath", "");
}
