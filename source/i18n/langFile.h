// LangFile: the strings of one language, read from a language file: a sequence of strings,
// each one length byte (0 to 255) followed by that many bytes, with nothing else; a string's
// id is its position in the file.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class Stream;

class LangFile
{
public:
   // The language name may be none.
   explicit LangFile(const char* langName = nullptr);
   virtual ~LangFile();
   LangFile(const LangFile&) = delete;
   LangFile& operator=(const LangFile&) = delete;

   // Replaces the strings with those of the stream, read for as long as its status stays Ok;
   // a last string cut short by the end of the data is not kept.
   bool load(Stream* stream);
   // Loads through the resource manager; false when the file does not open.
   bool load(const char* filename);

   // True when strings are held, else loads them from the file name (false without one).
   bool activate();
   // Frees the strings when they can be loaded again from the file.
   void deactivate();

   // The string of that id, or none for an id outside the strings.
   const char* getString(U32 id) const;
   U32 getStringCount() const { return mStringTable.size(); }

   const char* getLangName() const { return mLangName; }
   const char* getLangFile() const { return mFilename; }
   void setLangName(const char* langName);
   void setLangFile(const char* filename);

private:
   void freeTable();

   Vector<char*> mStringTable;
   char* mLangName;
   char* mFilename;
};
