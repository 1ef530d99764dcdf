// Fuzzes restoring objects from the binary object stream: any input must be refused or
// restored cleanly, never read past its end, loop or nest without limit. Every object the
// input created is deleted again, so inputs do not pile up objects.
#include <cstdint>
#include <cstdlib>

#include "sim/simBase.h"
#include "sim/simSet.h"
#include "core/memStream.h"

#include "fuzzSupport.h"

namespace
{
void startObjectModel()
{
   FuzzSupport::startConsole();
   Sim::initDictionaries();
   SimGroup* root = new SimGroup;
   root->setId(RootGroupId);
   root->assignName("RootGroup");
   root->registerObject();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool started = (startObjectModel(), true);
   (void)started;
   if (size > 1 << 16)
      return 0;

   SimObjectId firstId = Sim::getNextObjectId();
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   SimObject* object = Sim::restoreObjectStream(&stream);
   if (stream.getPosition() > size)
      std::abort();
   if (object && !object->isProperlyAdded())
      std::abort();

   // Highest ids first, so that groups go after nothing they would delete twice.
   for (SimObjectId id = Sim::getNextObjectId(); id-- > firstId;)
      if (SimObject* made = Sim::findObject(id))
         made->deleteObject();
   if (!Sim::getRootGroup())
      std::abort();
   return 0;
}
