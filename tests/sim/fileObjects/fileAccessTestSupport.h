// A fixture for tests of the script objects that read and write files: a started console and
// object model, a resource manager over a temporary game folder whose "out" folder is
// writable, and a preference path inside the temporary folder too.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sim/simObject.h"
#include "core/resManager.h"
#include "support/resourceTestSupport.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"

class FileAccessTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ResourceTest::startConsole();
      EngineStart::startObjectModel();
      setenv("XDG_DATA_HOME", (folder / "userData").c_str(), 1);
      ResourceManager::create();
      gResourceManager->setWritablePaths((folder / "out").c_str());
      gResourceManager->addPath(folder.path().c_str());
   }

   void TearDown() override
   {
      for (SimObjectPtr<SimObject>& object : registered)
         if (object)
            object->deleteObject();
      ResourceManager::destroy();
   }

   // Registers the object and deletes it when the test ends; none when registration failed.
   template <class T>
   T* add(T* object)
   {
      if (!object->registerObject())
      {
         delete object;
         return nullptr;
      }
      registered.emplace_back(object);
      return object;
   }

   // Where the preference path puts a file of that name.
   std::string prefsFile(const std::string& name) const
   {
      return folder / ("userData/Pellmoor/Halvix Studio/" + name);
   }

   TempFolder folder;
   std::vector<SimObjectPtr<SimObject>> registered;
};
