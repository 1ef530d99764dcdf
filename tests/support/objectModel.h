// Starts what tests of script objects need, once per process: the string table, the console
// (unless another helper started it) and the object dictionaries with a "RootGroup" (id 4294967295) of the test's own, as the
// object model's start-up makes it; and a scope that deletes the objects a test registered.
#pragma once

#include <vector>

#include "console/console.h"
#include "sim/simBase.h"
#include "support/engineStart.h"

namespace ObjectModel
{
inline void start()
{
   EngineStart::startObjectModel();
}

// Registers objects for one test and deletes those still alive when it ends, newest first.
class Objects
{
public:
   Objects() = default;
   ~Objects()
   {
      for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it)
         if (SimObject* object = it->getObject())
            object->deleteObject();
   }
   Objects(const Objects&) = delete;
   Objects& operator=(const Objects&) = delete;

   template <class T>
   T* add(T* object, const char* name = nullptr)
   {
      if (name)
         object->assignName(name);
      object->registerObject();
      mObjects.emplace_back(object);
      return object;
   }

private:
   std::vector<SimObjectPtr<SimObject>> mObjects;
};

// Calls a script method of an object with its arguments (the object's id goes in between),
// or, without an object, the global function.
template <class... Args>
inline const char* call(SimObject* object, const char* method, Args... args)
{
   if (!object)
   {
      const char* argv[] = {method, args...};
      return Con::execute(S32(sizeof...(Args) + 1), argv);
   }
   const char* argv[] = {method, "", args...};
   return Con::execute(object, S32(sizeof...(Args) + 2), argv);
}
} // namespace ObjectModel
