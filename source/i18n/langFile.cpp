// The strings of one language and the language file they are read from.
#include "i18n/langFile.h"

#include "core/memory.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformString.h"

namespace
{
// Keeps one language's strings as separately allocated copies, indexed by id. A language with a
// file name can drop its strings and read them again: activate loads only into an empty table, and
// deactivate frees only when a file name is set. Pointers from getString end with the table, at a
// reload, a deactivate or destruction.
char* copyText(const char* text)
{
   return text ? strDuplicate(text, __FILE__, __LINE__) : nullptr;
}
} // namespace

LangFile::LangFile(const char* langName) : mLangName(copyText(langName)), mFilename(nullptr) {}

LangFile::~LangFile()
{
   freeTable();
   Memory::free(mLangName);
   Memory::free(mFilename);
}

void LangFile::freeTable()
{
   for (char* text : mStringTable)
      Memory::free(text);
   mStringTable.clear();
}

bool LangFile::load(Stream* stream)
{
   freeTable();
   // Stream::readString leaves the empty string after a short read, so the status decides
   // whether a string came whole.
   char text[256];
   while (stream->getStatus() == Stream::Ok)
   {
      // The buffer holds the longest string, 255 bytes, plus its terminating zero.
      stream->readString(text);
      if (stream->getStatus() != Stream::Ok)
         break;
      mStringTable.push_back(copyText(text));
   }
   return true;
}

bool LangFile::load(const char* filename)
{
   if (!gResourceManager || !filename)
      return false;
   Stream* stream = gResourceManager->openStream(filename);
   if (!stream)
      return false;
   load(stream);
   gResourceManager->closeStream(stream);
   return true;
}

bool LangFile::activate()
{
   // An empty table counts as not loaded, so a file without strings is read again at each call.
   if (!mStringTable.empty())
      return true;
   return mFilename && load(mFilename);
}

void LangFile::deactivate()
{
   if (mFilename && !mStringTable.empty())
      freeTable();
}

const char* LangFile::getString(U32 id) const
{
   return id < mStringTable.size() ? mStringTable[id] : nullptr;
}

void LangFile::setLangName(const char* langName)
{
   Memory::free(mLangName);
   mLangName = copyText(langName);
}

void LangFile::setLangFile(const char* filename)
{
   // Strings already held stay; the new name matters at the next load.
   Memory::free(mFilename);
   mFilename = copyText(filename);
}
