// The thread's stack bounds through pthread (see platformStack.h).
#include "platform/platformStack.h"

#include <pthread.h>

const char* Platform::getStackLimit(U32 reserve)
{
   thread_local U32 cachedReserve = 0;
   thread_local const char* cachedLimit = nullptr;
   if (cachedLimit && cachedReserve == reserve)
      return cachedLimit;

   const char* here = currentStackPosition();
   pthread_attr_t attr;
   void* low = nullptr;
   size_t size = 0;
   if (pthread_getattr_np(pthread_self(), &attr) == 0)
   {
      pthread_attr_getstack(&attr, &low, &size);
      pthread_attr_destroy(&attr);
   }
   // Without the thread's bounds, allow a modest depth below the first caller.
   if (!low)
      cachedLimit = here - reserve;
   else
      cachedLimit = static_cast<const char*>(low) + (size / 2 < reserve ? size / 2 : reserve);
   cachedReserve = reserve;
   return cachedLimit;
}
