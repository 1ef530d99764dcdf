// Language tables: adding languages, the default and current language, lookups with fallback,
// and the core table.
#include "i18n/langTable.h"

#include <cctype>

#include "console/console.h"
#include "sim/simBase.h"
#include "core/resManager.h"
#include "i18n/langFile.h"

// Owns a list of LangFile objects, whose index is the language id, and picks which of them hold
// their strings in memory. Selecting a language loads it first and only then releases the one it
// replaces, so a failed load leaves the old choice working. A language that is still the default
// or the current one is not released, since getString reads from both. Languages are not removed
// before the destructor, so ids stay valid for the table's life.
IMPLEMENT_CONSOLE_CLASS(LangTable);

namespace
{
// A plain reference that becomes none when its table is deleted.
SimObjectPtr<LangTable>& coreTable()
{
   // Built at the first call, so use does not depend on the order in which static objects are
   // initialised.
   static SimObjectPtr<LangTable> table;
   return table;
}

const char* textOrEmpty(const char* text)
{
   return text ? text : "";
}
} // namespace

LangTable::LangTable() : mDefaultLang(-1), mCurrentLang(-1) {}

LangTable::~LangTable()
{
   for (LangFile* language : mLangTable)
      delete language;
   mLangTable.clear();
}

S32 LangTable::addLanguage(const char* filename, const char* languageName)
{
   if (!filename || !gResourceManager || !gResourceManager->find(filename))
      return -1;
   LangFile* language = new LangFile(languageName);
   language->setLangFile(filename);
   mLangTable.push_back(language);
   S32 id = S32(mLangTable.size()) - 1;
   // The id is returned even if the strings do not load here; the default then stays -1 and the
   // next language added is tried.
   if (mDefaultLang == -1)
      setDefaultLanguage(id);
   if (mCurrentLang == -1)
      setCurrentLanguage(id);
   return id;
}

const char* LangTable::getString(U32 id) const
{
   if (isLanguage(mCurrentLang))
      if (const char* text = mLangTable[U32(mCurrentLang)]->getString(id))
         return text;
   if (isLanguage(mDefaultLang) && mDefaultLang != mCurrentLang)
      return mLangTable[U32(mDefaultLang)]->getString(id);
   return nullptr;
}

void LangTable::setDefaultLanguage(S32 langId)
{
   if (!isLanguage(langId) || !mLangTable[U32(langId)]->activate())
      return;
   // With default 0 and current 0, making 1 the default must keep 0 loaded, as it still serves as
   // the current language.
   if (isLanguage(mDefaultLang) && mDefaultLang != langId && mDefaultLang != mCurrentLang)
      mLangTable[U32(mDefaultLang)]->deactivate();
   mDefaultLang = langId;
}

void LangTable::setCurrentLanguage(S32 langId)
{
   if (!isLanguage(langId) || !mLangTable[U32(langId)]->activate())
      return;
   LangFile* language = mLangTable[U32(langId)];
   Con::printf("Language %s [%s] activated.", textOrEmpty(language->getLangName()),
               textOrEmpty(language->getLangFile()));
   if (isLanguage(mCurrentLang) && mCurrentLang != langId && mCurrentLang != mDefaultLang)
   {
      // The previous language is reached through mCurrentLang, so this comes before the new id is
      // stored.
      LangFile* previous = mLangTable[U32(mCurrentLang)];
      previous->deactivate();
      Con::printf("Language %s [%s] deactivated.", textOrEmpty(previous->getLangName()),
                  textOrEmpty(previous->getLangFile()));
   }
   mCurrentLang = langId;
}

const char* LangTable::getLangName(S32 langId) const
{
   return isLanguage(langId) ? mLangTable[U32(langId)]->getLangName() : nullptr;
}

const LangFile* LangTable::getLanguage(S32 langId) const
{
   return isLanguage(langId) ? mLangTable[U32(langId)] : nullptr;
}

LangTable* LangTable::findByVariable(const char* moduleName)
{
   if (!moduleName)
      return nullptr;
   static const char Prefix[] = "I18N::";
   char name[256];
   U32 length = 0;
   for (; Prefix[length]; length++)
      name[length] = Prefix[length];
   bool inRun = false;
   // One byte is kept back for the terminating zero, so a long module name is cut at 255
   // characters, prefix included.
   for (const char* c = moduleName; *c && length < sizeof(name) - 1; c++)
   {
      if (std::isalnum(static_cast<unsigned char>(*c)))
      {
         name[length++] = *c;
         inRun = false;
      }
      else if (!inRun)
      {
         // Only the first character of a run writes the underscore: "my--mod 2" gives
         // "I18N::my_mod_2".
         name[length++] = '_';
         inRun = true;
      }
   }
   name[length] = 0;
   LangTable* table = nullptr;
   Sim::findObject(Con::getVariable(name), table);
   return table;
}

namespace I18N
{
LangTable* getCoreLangTable()
{
   return coreTable().getObject();
}

void setCoreLangTable(LangTable* table)
{
   coreTable() = table;
}
} // namespace I18N
