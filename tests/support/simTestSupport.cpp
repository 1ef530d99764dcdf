// Shared helpers of the object-model tests (see simTestSupport.h).
#include "support/simTestSupport.h"

#include "support/consoleTestSupport.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

namespace SimTest
{
void startObjectModel()
{
   ConsoleTest::startConsole();
   Sim::initDictionaries();
   if (Sim::getRootGroup())
      return;
   SimGroup* root = new SimGroup;
   root->setId(RootGroupId);
   root->assignName("RootGroup");
   root->registerObject();
}

SimGroup* rootGroup()
{
   return Sim::getRootGroup();
}

Objects::~Objects()
{
   // Last registered first, so that members go before the groups that would delete them.
   for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it)
      if (SimObject* object = it->getObject())
         object->deleteObject();
}

void Objects::track(SimObject* object)
{
   mObjects.emplace_back(object);
}
} // namespace SimTest
