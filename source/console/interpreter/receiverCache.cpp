// The interpreter's cache of objects by id (see receiverCache.h).
#include "console/interpreter/receiverCache.h"

#include <cstring>

#include "core/memory.h"
#include "platform/platformString.h"
#include "sim/simBase.h"
#include "sim/simDictionary.h"

using namespace Interpreter;
using namespace Interpreter::ReceiverCache;

namespace
{
// True with the id when the whole text is a decimal id of at most MaxIdDigits digits.
bool readId(const char* text, SimObjectId& id)
{
   U32 value = 0;
   U32 digits = 0;
   for (; text[digits] >= '0' && text[digits] <= '9'; digits++)
   {
      // A run of digits longer than MaxIdDigits is refused before the extra digit reaches value.
      if (digits == MaxIdDigits)
         return false;
      value = value * 10 + U32(text[digits] - '0');
   }
   // Empty text and text such as "12a", where the loop stops at the 'a', are not ids.
   if (!digits || text[digits])
      return false;
   id = value;
   return true;
}
} // namespace

SimObject* Interpreter::findReceiver(const char* text, bool wordOnly)
{
   SimObjectId id;
   // Text that is no id is looked up by name, except that wordOnly turns away text with a space.
   if (!readId(text, id))
      return wordOnly && std::strchr(text, ' ') ? nullptr : Sim::findObject(text);
   return find(id);
}

namespace
{
// Replaces the entries with size empty ones.
void resize(U32 size)
{
   // Only a grown array came from Memory::alloc; the initial one belongs to gState.
   if (gState.receivers != gState.initialReceivers)
      Memory::free(gState.receivers);
   if (size == InitialReceiverCacheSize)
      gState.receivers = gState.initialReceivers;
   else
      gState.receivers = static_cast<CachedReceiver*>(Memory::alloc(size * sizeof(CachedReceiver)));
   std::memset(static_cast<void*>(gState.receivers), 0, size * sizeof(CachedReceiver));
   gState.receiverMask = size - 1;
}
} // namespace

SimObject* Interpreter::ReceiverCache::findAndKeep(SimObjectId id)
{
   SimObject* object = Sim::findObject(id);
   // A miss is not kept, so an object registered later under this id can still be found.
   if (!object)
      return nullptr;
   const U32 objects = U32(Sim::idDictionary()->getEntryCount());
   U32 size = gState.receiverMask + 1;
   if (objects > size && size < MaxSize)
   {
      // With 1024 entries and 3000 objects, size doubles to 2048, then 4096, if MaxSize allows.
      while (size < objects && size < MaxSize)
         size *= 2;
      resize(size);
   }
   // Chosen after resize, which replaces both the array and the mask.
   entryOf(id) = {id, object};
   return object;
}

void Interpreter::ReceiverCache::forgetAll()
{
   resize(InitialReceiverCacheSize);
}
