// The script methods of LangTable and the script functions of the core language table.
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "console/library/scriptPathExpansion.h"
#include "sim/simBase.h"
#include "i18n/langTable.h"

// Exposes language tables to scripts by converting text arguments and passing them on to
// LangTable. In the methods argv[2] is the first script argument, while in the plain functions it
// is argv[1]; the argument limits in each declaration count the entries before it too. Ids are
// read with atoi, so text that is not a number becomes 0, which is the first language or string.
// Range checks are left to LangTable.
ConsoleMethod(LangTable, addLanguage, S32, 3, 4,
              "(string filename, [string languageName]) Adds the specified language to a table from file\n"
              "@param filename The language file.\n@param languageName An optional name of the language.\n"
              "@return The id of the new language, or -1 on failure.")
{
   char filename[1024];
   // A path that cannot be expanded into the buffer ends the call before the table is touched.
   if (!Con::expandOldScriptFilename(filename, sizeof(filename), argv[2]))
      return -1;
   // argv[3] is read only when the call passed it; otherwise the language has no name.
   return object->addLanguage(filename, argc == 4 ? argv[3] : nullptr);
}

ConsoleMethod(LangTable, getString, const char*, 3, 3, "(string)")
{
   return Con::getReturnCopy(object->getString(U32(std::atoi(argv[2]))));
}

ConsoleMethod(LangTable, setDefaultLanguage, void, 3, 3,
              "(int language) Sets the default language to the one specified\n@param language The language id.")
{
   // An id outside the languages, such as -1, changes nothing and reports nothing to the script.
   object->setDefaultLanguage(std::atoi(argv[2]));
}

ConsoleMethod(LangTable, setCurrentLanguage, void, 3, 3,
              "(int language) Sets the current language to the one specified\n@param language The language id.")
{
   object->setCurrentLanguage(std::atoi(argv[2]));
}

ConsoleMethod(LangTable, getCurrentLanguage, S32, 2, 2, "()\n@return Returns the ID of the currentlt used language")
{
   return object->getCurrentLanguage();
}

ConsoleMethod(LangTable, getLangName, const char*, 3, 3,
              "(int language) Returns the name of the langauge specified by the given ID\n"
              "@param language The language id.\n@return The language's name.")
{
   return Con::getReturnCopy(object->getLangName(std::atoi(argv[2])));
}

ConsoleMethod(LangTable, getNumLang, S32, 2, 2,
              "() Returns the number of currently stored languages\n@return The number of languages.")
{
   return object->getNumLang();
}

ConsoleFunction(getCoreLangTable, S32, 1, 1,
                "() Get the ID of the core language table\n@return The table's id, or 0 when there is none.")
{
   LangTable* table = I18N::getCoreLangTable();
   // Scripts receive the object's id rather than a pointer, with 0 standing for no table.
   return table ? S32(table->getId()) : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2,
                "(LangTable) Sets the core language table to the one specified\n@param LangTable The table.")
{
   LangTable* table = nullptr;
   // A failed lookup leaves the previous core table in place and only prints an error.
   if (Sim::findObject(argv[1], table))
      I18N::setCoreLangTable(table);
   else
      Con::errorf("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
}
