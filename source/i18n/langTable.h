// LangTable: one set of strings in several languages, a LangFile per language; lookups try the
// current language and fall back to the default one. Also the program's core language table.
#pragma once

#include "sim/simObject.h"
#include "core/vector.h"

class LangFile;

class LangTable : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(LangTable, SimObject);

   LangTable();
   ~LangTable() override;

   // Adds the language of a file the resource manager knows, making it the default and the
   // current language when none is set; its id, or -1 when the file is unknown.
   S32 addLanguage(const char* filename, const char* languageName = nullptr);
   // The current language's string of that id; else, when the default language differs,
   // the default's; else none.
   const char* getString(U32 id) const;

   // Both do nothing for an id outside the languages or a language that does not load.
   void setDefaultLanguage(S32 langId);
   void setCurrentLanguage(S32 langId);
   S32 getDefaultLanguage() const { return mDefaultLang; }
   S32 getCurrentLanguage() const { return mCurrentLang; }

   // The language name of that id, or none (outside the languages, or no name).
   const char* getLangName(S32 langId) const;
   S32 getNumLang() const { return S32(mLangTable.size()); }
   const LangFile* getLanguage(S32 langId) const;

   // The table named by the variable "I18N::<module>", the module name's runs of characters
   // other than letters and digits each turned into one '_'; none when there is none.
   static LangTable* findByVariable(const char* moduleName);

private:
   bool isLanguage(S32 langId) const { return langId >= 0 && U32(langId) < mLangTable.size(); }

   Vector<LangFile*> mLangTable;
   S32 mDefaultLang;
   S32 mCurrentLang;
};

namespace I18N
{
// The core language table, none when unset or deleted.
LangTable* getCoreLangTable();
void setCoreLangTable(LangTable* table);
} // namespace I18N
