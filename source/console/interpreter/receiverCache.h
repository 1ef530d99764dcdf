// Finding the object a text names for the interpreter: method receivers and the objects of
// field accesses, which scripts nearly always name by id. Ids are read from the text and looked
// up through a cache, direct-mapped by id, that the id dictionary keeps true: as an id enters
// it (an object registered or given another id) the cache keeps its object, as it leaves the
// cache forgets that id.
// Ids are handed out one after another, so a cache of at least as many entries as there are
// objects holds every object a script walks; it grows to that, up to MaxSize.
#pragma once

#include "console/consoleDictionary.h"
#include "console/interpreter/interpreter.h"
#include "sim/simBase.h"

class SimObject;

namespace Interpreter
{
// The cache itself (gState.receivers), whose hits are found inline on the interpreter's hot
// paths.
namespace ReceiverCache
{
// Ids of at most this many digits are read here; longer texts go the general way.
constexpr U32 MaxIdDigits = 9;
constexpr F64 MaxIdValue = 1e9;
// The most entries the cache grows to (2 MiB of them).
constexpr U32 MaxSize = 1u << 17;

// The object of an id found in the id dictionary and kept in the cache, which first grows when
// the dictionary holds more objects than it has entries.
SimObject* findAndKeep(SimObjectId id);

inline CachedReceiver& entryOf(SimObjectId id)
{
   return gState.receivers[id & gState.receiverMask];
}

// The object of an id, through the cache.
inline SimObject* find(SimObjectId id)
{
   const CachedReceiver& cached = entryOf(id);
   if (cached.object && cached.id == id)
      return cached.object;
   return findAndKeep(id);
}

// Called by the id dictionary as an object enters it: a new object is nearly always the next
// one a script calls or reads a field of, so it is kept at once.
inline void enter(SimObject* object, SimObjectId id)
{
   entryOf(id) = {id, object};
}
// Called by the id dictionary as an object of the id leaves it.
inline void forget(SimObjectId id)
{
   CachedReceiver& cached = entryOf(id);
   if (cached.id == id)
      cached.object = nullptr;
}
// Called as the id dictionary goes: empties the cache and gives its grown block back.
void forgetAll();
} // namespace ReceiverCache

// The object of an id, name or path, as Sim::findObject finds it; with wordOnly a text holding
// a space (a vector's components) names none.
SimObject* findReceiver(const char* text, bool wordOnly);
// The object of a whole number that stands for its text: true with the object (null when no
// object has that id) when the text is an id read here, false when the text must decide (a
// negative number, or more digits than an id read here has).
inline bool findReceiverByNumber(S64 value, SimObject*& object)
{
   if (value < 0 || value >= S64(ReceiverCache::MaxIdValue))
      return false;
   object = ReceiverCache::find(SimObjectId(value));
   return true;
}
// The object whose id a variable holds as a number or as the text of a plain id, found without
// the variable's text; none when the variable holds anything else or no object has that id
// (the text then decides, through findReceiver).
inline SimObject* findReceiverById(Dictionary::Entry* variable)
{
   // Only a variable whose text is exactly the number's digits ("-0" and "007" are not).
   S32 value;
   SimObject* object = nullptr;
   return variable->getTextInteger(value) && findReceiverByNumber(value, object) ? object : nullptr;
}
} // namespace Interpreter
