// Loading a lazily called library: dlopen by name, the table's fill, and the console error and
// the answers without the library when it is missing.
#include "platform/lazyLibrary.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/log.h"

bool LazyLibrary::Library::load(const char* file)
{
   std::call_once(mOnce, [this, file] {
      const char* opened = file ? file : mFile;
      mHandle = dlopen(opened, RTLD_NOW | RTLD_LOCAL);
      if (mHandle)
      {
         mFill(*this);
         if (foundAll())
         {
            mLoaded.store(true, std::memory_order_release);
            return;
         }
         dlclose(mHandle);
         mHandle = nullptr;
      }
      else
         std::snprintf(mError, sizeof(mError), "%s", dlerror());
      mAnswerWithout();
      Log::errorf("%s could not be loaded (%s); %s.", mWhat, mError, mConsequence);
   });
   return isLoaded();
}

void* LazyLibrary::Library::find(const char* symbol)
{
   void* found = dlsym(mHandle, symbol);
   if (!found && foundAll())
      std::snprintf(mError, sizeof(mError), "the library has no function %s", symbol);
   return found;
}
