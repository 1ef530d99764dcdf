// Shape instance tests: a test-made shape model written as a ".dts" file into a temporary folder
// and loaded through the resource manager, as the engine's shape objects load theirs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeInstance.h"

class ShapeInstanceFixture : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      ResourceManager::create();
      // Shapes and the pictures of their materials, as the program registers them at start-up.
      registerBitmapResourceTypes();
      registerShapeResourceTypes();
      mPrevious = std::filesystem::current_path();
      std::filesystem::current_path(mFolder.path());
      gResourceManager->addPath(mFolder.path().c_str());
   }
   void TearDown() override
   {
      mInstance.reset();
      mShape = Resource<TSShape>();
      std::filesystem::current_path(mPrevious);
      ResourceManager::destroy();
   }

   // Writes the model as shapes/<name>.dts, loads it and builds an instance of it.
   TSShapeInstance* instanceOf(const ShapeWriter::ShapeModel& model, const char* name = "model",
                               bool loadMaterials = false)
   {
      const std::string file = std::string("shapes/") + name + ".dts";
      mFolder.writeFile(file, ShapeWriter::write(model, 24));
      gResourceManager->addPath(mFolder.path().c_str());
      mShape = Resource<TSShape>(gResourceManager->load(file.c_str()));
      if (!static_cast<TSShape*>(mShape))
         return nullptr;
      mInstance = std::make_unique<TSShapeInstance>(mShape, loadMaterials);
      return mInstance.get();
   }

   TempFolder mFolder;
   std::filesystem::path mPrevious;
   Resource<TSShape> mShape;
   std::unique_ptr<TSShapeInstance> mInstance;
};
