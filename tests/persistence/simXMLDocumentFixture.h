// The fixture of the XML document object's tests: a document object registered in a started
// object model, with the preference folder in the test's own folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/resManager.h"
#include "persistence/simXMLDocument.h"
#include "platform/platformPath.h"
#include "support/objectModel.h"
#include "support/tempFolder.h"

using ObjectModel::call;

class SimXMLDocumentTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // The preference folder lies in the test's own folder.
      const char* old = std::getenv("XDG_DATA_HOME");
      hadDataHome = old != nullptr;
      oldDataHome = old ? old : "";
      setenv("XDG_DATA_HOME", folder.makeFolder("data").c_str(), 1);
      ResourceManager::create();
      doc = objects.add(new SimXMLDocument);
   }
   void TearDown() override
   {
      ResourceManager::destroy();
      if (hadDataHome)
         setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
      else
         unsetenv("XDG_DATA_HOME");
   }

   std::string prefsFile(const char* name) { return TempFolder::readFile(getPrefsPath(name)); }
   std::string saved()
   {
      EXPECT_STREQ(call(doc, "saveFile", "out.xml"), "1");
      return prefsFile("out.xml");
   }

   TempFolder folder;
   ObjectModel::Objects objects;
   SimXMLDocument* doc = nullptr;
   bool hadDataHome = false;
   std::string oldDataHome;
};
