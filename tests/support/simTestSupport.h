// Shared helpers of the object-model tests: a started object model with its own root group,
// and a scope that deletes the objects a test registered.
#pragma once

#include <vector>

#include "sim/simObject.h"

class SimGroup;

namespace SimTest
{
// Starts the console and the object dictionaries once per process and registers a
// "RootGroup" of the test's own (id 4294967295), as the object model's start-up does.
void startObjectModel();
SimGroup* rootGroup();

// Registers objects for one test and deletes those still alive when it ends.
class Objects
{
public:
   Objects() = default;
   ~Objects();
   Objects(const Objects&) = delete;
   Objects& operator=(const Objects&) = delete;

   // Registers the object (under the name when given) and keeps track of it; the object is
   // returned whether or not its registration succeeded.
   template <class T>
   T* add(T* object, const char* name = nullptr)
   {
      if (name)
         object->assignName(name);
      object->registerObject();
      track(object);
      return object;
   }
   void track(SimObject* object);

private:
   std::vector<SimObjectPtr<SimObject>> mObjects;
};
} // namespace SimTest
