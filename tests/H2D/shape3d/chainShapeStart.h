// The start shared by the tests of 3D shape objects that follow triggers: the object model,
// textures without a window, the resource manager with its shape type, and the chain shape
// (whose sequence follows its path, so that its triggers fire) written into the folder as
// shapes/chain.dts, the folder made the working folder and a resource path.
#pragma once

#include <filesystem>

#include "core/resManager.h"
#include "support/objectModel.h"
#include "support/tempFolder.h"
#include "support/textureStart.h"
#include "ts/shapeWriter.h"
#include "ts/tsShape.h"

// Returns the working folder it replaced.
inline std::filesystem::path startWithChainShape(TempFolder& folder)
{
   ObjectModel::start();
   TextureStart::startWithoutWindow();
   if (!gResourceManager)
      ResourceManager::create();
   registerShapeResourceTypes();
   std::filesystem::path previous = std::filesystem::current_path();
   std::filesystem::current_path(folder.path());
   // The chain's "wave" passes its trigger 1 a quarter of a second in, along its path.
   ShapeWriter::ShapeModel chain = ShapeWriter::chain();
   chain.sequences[0].flags |= TSShape::Sequence::MakePath;
   folder.writeFile("shapes/chain.dts", ShapeWriter::write(chain, 24));
   gResourceManager->addPath(folder.path().c_str());
   return previous;
}
