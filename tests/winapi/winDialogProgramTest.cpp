// Menus and file dialogs asked of the dialog program: a stand-in "zenity" placed first on
// $PATH records the argument vector it was given and answers with a prepared text, so the
// request's words and the parsing of the answer are checked without a person.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "winapi/winFileDialog.h"
#include "winapi/winMenu.h"

namespace
{
class DialogProgram : public testing::Test
{
protected:
   // One folder per test, as CTest runs the tests of this file at once.
   std::string folder =
      testing::TempDir() + "dialogProgram" + testing::UnitTest::GetInstance()->current_test_info()->name();
   // A null pointer cannot initialise a std::string, so an unset PATH is kept as empty text.
   std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

   void SetUp() override
   {
      std::filesystem::create_directories(folder);
      // Each argument on a line of its own; the answer file printed; its status from a file.
      std::ofstream program(folder + "/zenity");
      program << "#!/bin/sh\n"
              << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << folder << "/arguments'\n"
              << "cat '" << folder << "/answer'\n"
              << "exit $(cat '" << folder << "/status')\n";
      // Closing writes out the buffered script, and Linux refuses to execute a file that is still
      // open for writing.
      program.close();
      std::filesystem::permissions(folder + "/zenity", std::filesystem::perms::owner_all);
      setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
   }
   void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

   // Sets what the next run prints and its exit status. The old argument record is removed, so a
   // call that never starts the program leaves arguments() empty instead of showing the previous
   // request.
   void prepare(const std::string& answer, int status)
   {
      std::ofstream(folder + "/answer") << answer;
      std::ofstream(folder + "/status") << status;
      std::filesystem::remove(folder + "/arguments");
   }
   std::string arguments()
   {
      std::ifstream file(folder + "/arguments");
      std::stringstream text;
      text << file.rdbuf();
      return text.str();
   }
};

// Position 1000, taken by position, lies beyond the end of these small menus, so the item is added
// last. MIIM_SUBMENU is set only when a submenu is given, so that hSubMenu counts only then.
void append(HMENU menu, const char* text, UINT id, HMENU subMenu = nullptr)
{
   MENUITEMINFO info = {};
   info.fMask = MIIM_ID | MIIM_STRING | (subMenu ? UINT(MIIM_SUBMENU) : 0u);
   info.wID = id;
   info.hSubMenu = subMenu;
   info.dwTypeData = const_cast<char*>(text);
   InsertMenuItem(menu, 1000, TRUE, &info);
}
} // namespace

TEST_F(DialogProgram, AContextMenuListsItsChoosableItemsAndTakesTheIdPrintedBack)
{
   HMENU menu = CreatePopupMenu();
   HMENU sub = CreatePopupMenu();
   append(menu, "Open\tCtrl+O", 11);
   append(menu, "Gone", 12);
   // By position, so 1 is the second item, "Gone" with id 12.
   EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED);
   append(menu, "Recent", 13, sub);
   append(sub, "$(rm -rf x); 'quoted'", 21);

   prepare("21\n", 0);
   EXPECT_EQ(UINT(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr)), 21u);
   // "Open" has lost the shortcut text after its tab, and "Gone" is missing. "Recent" is not
   // offered by its own id 13; its name only prefixes the item inside it, which keeps id 21.
   EXPECT_EQ(arguments(), "--list\n--title=Menu\n--hide-header\n--column=Id\n--column=Item\n--hide-column=1\n"
                          "--print-column=1\n11\nOpen\n21\nRecent > $(rm -rf x); 'quoted'\n")
      << "greyed items are not offered, and texts reach the program as plain words";

   // Four ways to choose nothing: the id of the greyed item, an id the menu does not have, a
   // cancelled dialog, and a valid id printed with a failing status. The last shows that the
   // status outweighs the text.
   const struct
   {
      const char* answer;
      int status;
   } dismissed[] = {{"12\n", 0}, {"99\n", 0}, {"", 1}, {"11\n", 1}};
   for (const auto& c : dismissed)
   {
      prepare(c.answer, c.status);
      EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0) << c.answer << c.status;
   }
   DestroyMenu(menu);
   DestroyMenu(sub);
}

TEST_F(DialogProgram, FileDialogsAskForTheirKindAndTakeOnePathPerLine)
{
   OPENFILENAME open;
   // Pairs of name and patterns, each ended by a zero. The literal's own final zero makes the
   // empty string that ends the list.
   const char filters[] = "Images\0*.png;*.jpg\0Text\0*.txt\0";
   open.lpstrFilter = filters;
   // The index counts from 1, so 2 means "Text", which is why that filter is passed first below.
   open.nFilterIndex = 2;
   open.lpstrInitialDir = "/data/start";
   open.lpstrTitle = "Pick";
   open.Flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
   prepare("/data/a.png\n/data/b|c.png\n", 0);
   ASSERT_TRUE(GetOpenFileName(&open));
   // The separator argument is itself a line break, so the record shows an empty line after it.
   // The start folder gains a final slash, which marks it as a folder and not a file name.
   EXPECT_EQ(arguments(), "--file-selection\n--separator=\n\n--multiple\n--title=Pick\n--filename=/data/start/\n"
                          "--file-filter=Text | *.txt\n--file-filter=Images | *.png *.jpg\n");
   // The folder comes first, then the bare names, each ended by a zero: 6 + 6 + 8 = 20 characters.
   // The length is given because the zeros would otherwise cut the string short. The bar in
   // "b|c.png" must not split the name.
   EXPECT_EQ(open.file, std::string("/data\0a.png\0b|c.png\0", 20));
   EXPECT_EQ(open.fileTitle, "");

   OPENFILENAME save;
   save.Flags = OFN_OVERWRITEPROMPT;
   save.lpstrInitialFile = "/data/start/name.txt";
   prepare("/data/saved.txt\n", 0);
   ASSERT_TRUE(GetSaveFileName(&save));
   EXPECT_EQ(arguments(), "--file-selection\n--separator=\n\n--save\n--confirm-overwrite\n"
                          "--filename=/data/start/name.txt\n");
   EXPECT_EQ(save.file, "/data/saved.txt");
   EXPECT_EQ(save.fileTitle, "saved.txt");

   prepare("", 1);
   EXPECT_FALSE(GetSaveFileName(&save)) << "a cancelled dialog";
}

TEST_F(DialogProgram, AFolderThatLacksTheFileItMustHoldIsNotChosen)
{
   // The temporary stream closes at the end of this statement, so the file exists before the
   // dialog looks for it.
   std::ofstream(folder + "/marker.txt") << "x";
   OPENFILENAME dialog;
   dialog.Flags = OFN_PICKFOLDER;
   dialog.lpstrFolderMustHold = "marker.txt";
   prepare(folder + "\n", 0);
   ASSERT_TRUE(GetOpenFileName(&dialog));
   EXPECT_NE(arguments().find("--directory\n"), std::string::npos);
   EXPECT_EQ(dialog.file, folder);
   // The prepared answer is still the same folder; only the required file differs, so that alone
   // causes the refusal.
   dialog.lpstrFolderMustHold = "missing.txt";
   EXPECT_FALSE(GetOpenFileName(&dialog));
}

TEST(DialogProgramMissing, NoProgramChoosesNothing)
{
   const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
   setenv("PATH", "/nonexistent", 1);
   HMENU menu = CreatePopupMenu();
   append(menu, "Open", 11);
   EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);
   OPENFILENAME dialog;
   EXPECT_FALSE(GetOpenFileName(&dialog));
   DestroyMenu(menu);
   // The environment belongs to the whole process, so the path is put back for later tests.
   setenv("PATH", oldPath.c_str(), 1);
}
