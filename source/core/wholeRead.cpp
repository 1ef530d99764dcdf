// Bounded whole reads of streams (see wholeRead.h).
#include "core/wholeRead.h"

#include "core/memory.h"
#include "core/stream.h"
#include "platform/log.h"
#include "platform/scriptVariables.h"

// Loads the rest of a stream into one terminated block once its size has passed a configurable
// limit. readRest asks allows, which asks getLimit, so the setting is looked up again at each
// read.
U32 WholeRead::getLimit()
{
   S32 limit = ScriptVariables::getIntVariable("$Pref::ResourceManager::maxWholeReadSize", 0);
   return limit > 0 ? U32(limit) : DefaultLimit;
}

bool WholeRead::allows(U32 size, const char* what)
{
   U32 limit = getLimit();
   if (size <= limit)
      return true;
   Log::errorf("%s is %u bytes, more than $Pref::ResourceManager::maxWholeReadSize (%u) lets be read at once; "
               "not read.",
               what, size, limit);
   return false;
}

char* WholeRead::readRest(Stream& stream, U32& size, const char* what)
{
   U32 end = stream.getStreamSize();
   U32 position = stream.getPosition();
   // A position at or past the end gives 0 rather than a wrapped difference; the result is then an
   // empty text, not null.
   size = end > position ? end - position : 0;
   if (!allows(size, what))
      return nullptr;
   // The limit comes from a positive S32 or the default, so size + 1 cannot wrap.
   char* text = static_cast<char*>(Memory::alloc(size + 1));
   if (size && !stream.read(size, text))
   {
      Log::errorf("%s could not be read.", what);
      Memory::free(text);
      return nullptr;
   }
   text[size] = 0;
   return text;
}
