// The interpreter's cache of objects by id (see receiverCache.h).
#include "console/interpreter/receiverCache.h"

#include <cstring>

#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
constexpr U32 CacheSize = 1024;
// Ids of at most this many digits are read here; longer texts go the general way.
constexpr U32 MaxIdDigits = 9;
constexpr F64 MaxIdValue = 1e9;

struct CachedObject
{
   SimObjectId id;
   U32 sequence;
   SimObject* object;
};

// Direct-mapped by id; an entry with no object is empty.
CachedObject gCache[CacheSize];

// True with the id when the whole text is a decimal id of at most MaxIdDigits digits.
bool readId(const char* text, SimObjectId& id)
{
   U32 value = 0;
   U32 digits = 0;
   for (; text[digits] >= '0' && text[digits] <= '9'; digits++)
   {
      if (digits == MaxIdDigits)
         return false;
      value = value * 10 + U32(text[digits] - '0');
   }
   if (!digits || text[digits])
      return false;
   id = value;
   return true;
}

// The object of an id, through the cache.
SimObject* findCachedId(SimObjectId id)
{
   CachedObject& cached = gCache[id % CacheSize];
   U32 sequence = Sim::getIdSequence();
   if (cached.object && cached.id == id && cached.sequence == sequence)
      return cached.object;
   SimObject* object = Sim::findObject(id);
   if (object)
      cached = {id, sequence, object};
   return object;
}
} // namespace

SimObject* Interpreter::findReceiver(const char* text, bool wordOnly)
{
   SimObjectId id;
   if (!readId(text, id))
      return wordOnly && std::strchr(text, ' ') ? nullptr : Sim::findObject(text);
   return findCachedId(id);
}

bool Interpreter::findReceiverByNumber(S64 value, SimObject*& object)
{
   if (value < 0 || value >= S64(MaxIdValue))
      return false;
   object = findCachedId(SimObjectId(value));
   return true;
}

SimObject* Interpreter::findReceiverById(Dictionary::Entry* variable)
{
   // Only a variable whose text is exactly the number's digits ("-0" and "007" are not).
   S32 value;
   SimObject* object = nullptr;
   return variable->getTextInteger(value) && findReceiverByNumber(value, object) ? object : nullptr;
}
