// Shared by the tile file fuzz targets: a scene graph made once per process and, per input, a
// fresh tile map in it, deleted after the input. Image maps need a GL window, which the fuzzers
// have not: static and animated tile records are read up to their names, which find nothing, and
// the seeds hold active tiles.
#pragma once

#include <cstdint>
#include <vector>

#include "H2D/h2dSceneGraph.h"
#include "H2D/h2dTileLayer.h"
#include "H2D/h2dTileMap.h"
#include "core/memStream.h"
#include "sim/simBase.h"

#include "fuzzSupport.h"

namespace TileFuzz
{
inline h2dSceneGraph* sceneGraph()
{
   static h2dSceneGraph* graph = [] {
      FuzzSupport::startConsole();
      Sim::initDictionaries();
      Con::setBoolVariable("$pref::H2D::warnFileDeprecated", false);
      h2dSceneGraph* made = new h2dSceneGraph;
      FuzzSupport::check(made->registerObject());
      return made;
   }();
   return graph;
}

// A tile map in the scene for one input.
struct Map
{
   h2dTileMap* map = new h2dTileMap;
   Map()
   {
      FuzzSupport::check(map->registerObject());
      sceneGraph()->addToScene(map, false);
   }
   ~Map() { map->deleteObject(); }
};

inline std::vector<U8> saved(h2dSceneObject& object)
{
   std::vector<U8> bytes(1 << 22);
   MemStream stream(U32(bytes.size()), bytes.data());
   FuzzSupport::check(object.saveStream(stream, sceneGraph()->nextSerialiseKey(), 1));
   bytes.resize(stream.getPosition());
   return bytes;
}

inline bool loaded(h2dSceneObject& object, std::vector<U8> bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return object.loadStream(stream, sceneGraph(), {}, false);
}
} // namespace TileFuzz
