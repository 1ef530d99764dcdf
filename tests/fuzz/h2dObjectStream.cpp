// Fuzzes the scene object's "2DSO" stream reader with its physics level and mount. A stream that
// loads must save and load again into the same bytes; a stream that is refused must leave the
// object as it was.
#include <cstdint>
#include <vector>

#include "H2D/h2dSceneGraph.h"
#include "H2D/h2dSceneObject.h"
#include "core/memStream.h"
#include "sim/simBase.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
h2dSceneGraph* sceneGraph()
{
   static h2dSceneGraph* graph = [] {
      FuzzSupport::startConsole();
      Sim::initDictionaries();
      h2dSceneGraph* made = new h2dSceneGraph;
      made->registerObject();
      return made;
   }();
   return graph;
}

std::vector<U8> saved(h2dSceneObject& object)
{
   std::vector<U8> bytes(4096);
   MemStream stream(U32(bytes.size()), bytes.data());
   check(object.saveStream(stream, sceneGraph()->nextSerialiseKey(), 1));
   bytes.resize(stream.getPosition());
   return bytes;
}

bool loaded(h2dSceneObject& object, std::vector<U8> bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return object.loadStream(stream, sceneGraph(), {}, false);
}

// A registered object in the graph, deleted when the input is done.
struct SceneObject
{
   h2dSceneObject* object = new h2dSceneObject;
   SceneObject()
   {
      object->registerObject();
      sceneGraph()->addToScene(object, false);
   }
   ~SceneObject() { object->deleteObject(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   sceneGraph();
   SceneObject first;
   const std::vector<U8> before = saved(*first.object);
   if (!loaded(*first.object, std::vector<U8>(data, data + size)))
   {
      check(saved(*first.object) == before);
      return 0;
   }
   // What a loaded object saves loads again and saves the same bytes.
   const std::vector<U8> once = saved(*first.object);
   SceneObject second;
   check(loaded(*second.object, once));
   check(saved(*second.object) == once);
   return 0;
}
