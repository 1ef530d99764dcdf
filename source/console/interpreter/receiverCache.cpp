// The interpreter's cache of objects by id (see receiverCache.h).
#include "console/interpreter/receiverCache.h"

#include <cstring>

#include "platform/platformString.h"
#include "sim/simBase.h"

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
      if (digits == MaxIdDigits)
         return false;
      value = value * 10 + U32(text[digits] - '0');
   }
   if (!digits || text[digits])
      return false;
   id = value;
   return true;
}
} // namespace

SimObject* Interpreter::findReceiver(const char* text, bool wordOnly)
{
   SimObjectId id;
   if (!readId(text, id))
      return wordOnly && std::strchr(text, ' ') ? nullptr : Sim::findObject(text);
   return find(id);
}

SimObject* Interpreter::ReceiverCache::findAndKeep(SimObjectId id)
{
   SimObject* object = Sim::findObject(id);
   if (object)
      gState.receivers[id % ReceiverCacheSize] = {id, Sim::getIdSequence(), object};
   return object;
}
