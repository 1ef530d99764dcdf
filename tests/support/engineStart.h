// Starts the console, and the object model with a root group of the test's own, once per
// test program; for test areas that need registered objects but not the whole program. A
// console that is running already (started by another helper of the same test program) is
// left as it is, so this can follow any other start-up.
#pragma once

#include "console/console.h"
#include "sim/simBase.h"
#include "sim/simSet.h"
#include "core/stringTable.h"

namespace EngineStart
{
inline void startConsole()
{
   if (Con::isActive())
      return;
   if (!StringTable::isCreated())
      StringTable::create();
   Con::init();
}

// The dictionaries and a "RootGroup" with the id 4294967295, as the object model's start-up
// makes them.
inline void startObjectModel()
{
   startConsole();
   Sim::initDictionaries();
   if (Sim::getRootGroup())
      return;
   SimGroup* root = new SimGroup;
   root->setId(RootGroupId);
   root->assignName("RootGroup");
   root->registerObject();
}
} // namespace EngineStart
