// Tests of language files and language tables: strings by id, the fallback from the current
// to the default language, loading and unloading as languages change, the module variable
// lookup and the core table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "i18n/langFile.h"
#include "i18n/langTable.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "support/tempFolder.h"

using ObjectModel::call;

namespace
{
// The bytes of a language file: a length byte before each string.
std::string langBytes(const std::vector<std::string>& strings)
{
   std::string bytes;
   for (const std::string& text : strings)
   {
      // A single byte holds the length, so a string may have at most 255 characters. "No" becomes
      // the byte 2 followed by the two letters.
      bytes += char(text.size());
      bytes += text;
   }
   return bytes;
}

// Gives each test a table and three language files of different sizes: six English strings, two
// French ones and none. The sizes decide which ids fall back, so changing them changes the
// expected results below.
class LangTableTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // The manager must exist before addPath is called on it, and the folder is added once its
      // files are written.
      ResourceManager::create();
      en = folder.writeFile("lang/en.lng", langBytes({"Yes", "No", "two", "three", "four", "five"}));
      fr = folder.writeFile("lang/fr.lng", langBytes({"Oui", "Non"}));
      empty = folder.writeFile("lang/empty.lng", "");
      gResourceManager->addPath((folder / "lang").c_str());
      table = objects.add(new LangTable);
   }
   void TearDown() override { ResourceManager::destroy(); }

   // Members are destroyed after TearDown and in reverse order, so the objects go before the
   // folder, and both outlive the resource manager.
   TempFolder folder;
   ObjectModel::Objects objects;
   LangTable* table = nullptr;
   // Full paths of the files, passed to addLanguage and expected in brackets in the console
   // messages.
   std::string en, fr, empty;
};
} // namespace

TEST(LangFileTest, StringsAreReadByPosition)
{
   struct Case
   {
      std::string bytes;
      std::vector<std::string> strings;
   };
   // In the cut case the length byte promises five characters but only three follow. Its literal
   // is split in two because "c" is a hex digit and would otherwise be read as part of the escape.
   const Case cases[] = {
      {langBytes({"Yes", "No"}), {"Yes", "No"}},
      {"", {}},
      {langBytes({"", "after empty"}), {"", "after empty"}},
      {langBytes({"whole"}) + "\x05" "cut", {"whole"}}, // a last string cut short is dropped
      {langBytes({std::string(255, 'x')}), {std::string(255, 'x')}},
   };
   for (const Case& c : cases)
   {
      // The stream takes a writable pointer and the case is const, so it works on a copy that
      // lives as long as the stream.
      std::string bytes = c.bytes;
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      LangFile file("test");
      // Loading succeeds for empty and cut input too; these only lead to fewer strings.
      EXPECT_TRUE(file.load(&stream));
      // The count must match before the loop, since building a std::string from a null result is
      // undefined.
      ASSERT_EQ(file.getStringCount(), c.strings.size());
      for (U32 id = 0; id < c.strings.size(); id++)
         EXPECT_EQ(std::string(file.getString(id)), c.strings[id]);
      EXPECT_EQ(file.getString(U32(c.strings.size())), nullptr);
      // The cast gives 4294967295, the largest id, which must be refused like the id just past the
      // end.
      EXPECT_EQ(file.getString(U32(-1)), nullptr);
   }
}

TEST_F(LangTableTest, FirstLanguageIsDefaultAndCurrent)
{
   startConsoleCapture();
   // Script calls return text, so the id of the first language arrives as "0".
   EXPECT_STREQ(call(table, "addLanguage", en.c_str(), "en"), "0");
   EXPECT_NE(takeConsoleCapture().find("Language en [" + en + "] activated."), std::string::npos);
   EXPECT_STREQ(call(table, "getCurrentLanguage"), "0");
   EXPECT_EQ(table->getDefaultLanguage(), 0);
   EXPECT_STREQ(call(table, "getString", "0"), "Yes");
   EXPECT_STREQ(call(table, "getString", "1"), "No");
   // The English file has ids 0 to 5, so 6 is the first one past the end.
   EXPECT_STREQ(call(table, "getString", "6"), "");
   EXPECT_STREQ(call(table, "getString", "-1"), "");
   EXPECT_STREQ(call(table, "getLangName", "0"), "en");
   EXPECT_STREQ(call(table, "getLangName", "1"), "");
   EXPECT_STREQ(call(table, "getNumLang"), "1");
   // A file that cannot be found gets -1 and takes no slot, as the unchanged count shows.
   EXPECT_STREQ(call(table, "addLanguage", (folder / "lang/unknown.lng").c_str()), "-1");
   EXPECT_STREQ(call(table, "getNumLang"), "1");
}

TEST_F(LangTableTest, CurrentLanguageFallsBackToTheDefault)
{
   table->addLanguage(en.c_str(), "en");
   S32 french = table->addLanguage(fr.c_str(), "fr");
   ASSERT_EQ(french, 1);
   // Adding a second language does not switch to it.
   EXPECT_EQ(table->getCurrentLanguage(), 0);
   call(table, "setCurrentLanguage", "1");
   // French holds only ids 0 and 1. Id 0 comes from it, id 5 comes from the English default, and
   // id 6 is in neither.
   EXPECT_STREQ(call(table, "getString", "0"), "Oui");
   EXPECT_STREQ(call(table, "getString", "5"), "five");
   EXPECT_STREQ(call(table, "getString", "6"), "");

   // An empty language holds nothing: every id falls back.
   S32 none = table->addLanguage(empty.c_str(), "none");
   table->setCurrentLanguage(none);
   // Having no strings is no failure: the empty language does become the current one.
   EXPECT_EQ(table->getCurrentLanguage(), none);
   EXPECT_STREQ(table->getString(1), "No");
}

TEST_F(LangTableTest, LanguagesLoadAndUnloadAsTheyChange)
{
   table->addLanguage(en.c_str(), "en");
   table->addLanguage(fr.c_str(), "fr");
   // The LangFile objects stay the same while their strings come and go, so these pointers can be
   // kept through all the changes below.
   const LangFile* english = table->getLanguage(0);
   const LangFile* french = table->getLanguage(1);
   EXPECT_EQ(french->getStringCount(), 0u); // added, neither default nor current

   // A language keeps its strings while it is the default or the current one. French is loaded
   // here as current, and English stays as default.
   table->setCurrentLanguage(1);
   EXPECT_EQ(french->getStringCount(), 2u);
   EXPECT_EQ(english->getStringCount(), 6u); // still the default

   // The current language again: only the activation line, strings kept.
   startConsoleCapture();
   table->setCurrentLanguage(1);
   std::string messages = takeConsoleCapture();
   EXPECT_NE(messages.find("Language fr [" + fr + "] activated."), std::string::npos);
   EXPECT_EQ(messages.find("deactivated"), std::string::npos);
   EXPECT_EQ(french->getStringCount(), 2u);

   // Default moved to the current language and back: the current one stays loaded.
   table->setDefaultLanguage(1);
   // English is now neither default nor current, so its strings are dropped; making it the default
   // again reloads them.
   EXPECT_EQ(english->getStringCount(), 0u);
   table->setDefaultLanguage(0);
   EXPECT_EQ(french->getStringCount(), 2u);
   EXPECT_EQ(english->getStringCount(), 6u);

   // Current back to the default: the old current one unloads with a message.
   startConsoleCapture();
   table->setCurrentLanguage(0);
   EXPECT_NE(takeConsoleCapture().find("Language fr [" + fr + "] deactivated."), std::string::npos);
   EXPECT_EQ(french->getStringCount(), 0u);

   // Out-of-range ids change nothing.
   table->setCurrentLanguage(7);
   table->setDefaultLanguage(-1);
   EXPECT_EQ(table->getCurrentLanguage(), 0);
   EXPECT_EQ(table->getDefaultLanguage(), 0);
}

TEST_F(LangTableTest, LanguageWhoseFileVanishedIsNotActivated)
{
   table->addLanguage(en.c_str(), "en");
   table->addLanguage(fr.c_str(), "fr");
   // The file is removed after the language was added but before its strings are needed, so the
   // failure shows only when switching to it. The old current language then stays.
   std::filesystem::remove(fr);
   table->setCurrentLanguage(1);
   EXPECT_EQ(table->getCurrentLanguage(), 0);
}

TEST_F(LangTableTest, ModuleVariableNamesTheTable)
{
   table->assignName("MenuStrings");
   // The variable holds the table's name. Each run of other characters in a module name becomes
   // one underscore: "main menu!" and "main  menu ?" both lead to main_menu_.
   Con::setVariable("$I18N::main_menu_", "MenuStrings");
   EXPECT_EQ(LangTable::findByVariable("main menu!"), table);
   EXPECT_EQ(LangTable::findByVariable("main  menu ?"), table);
   EXPECT_EQ(LangTable::findByVariable("other"), nullptr);
   EXPECT_EQ(LangTable::findByVariable(nullptr), nullptr);
   // RootGroup is an existing object but no language table, so the lookup must give null and not
   // the object.
   Con::setVariable("$I18N::notATable", "RootGroup");
   EXPECT_EQ(LangTable::findByVariable("notATable"), nullptr);
   // A very long module name is cut, not overrun.
   EXPECT_EQ(LangTable::findByVariable(std::string(5000, 'm').c_str()), nullptr);
}

TEST_F(LangTableTest, CoreTableIsSetByScriptAndForgottenWhenDeleted)
{
   // With no core table set, script receives the id "0".
   EXPECT_STREQ(call(nullptr, "getCoreLangTable"), "0");
   call(nullptr, "setCoreLangTable", table->getIdString());
   EXPECT_EQ(std::string(call(nullptr, "getCoreLangTable")), std::string(table->getIdString()));
   startConsoleCapture();
   call(nullptr, "setCoreLangTable", "RootGroup");
   EXPECT_NE(takeConsoleCapture().find("setCoreLangTable - Unable to find LanTable 'RootGroup'"), std::string::npos);
   // A failed lookup by script keeps the table that was set before.
   EXPECT_EQ(I18N::getCoreLangTable(), table);
   // A second table is used because this one is deleted within the test; it is not handed to
   // objects.
   LangTable* doomed = new LangTable;
   doomed->registerObject();
   I18N::setCoreLangTable(doomed);
   doomed->deleteObject();
   EXPECT_EQ(I18N::getCoreLangTable(), nullptr);
   EXPECT_STREQ(call(nullptr, "getCoreLangTable"), "0");
}
