// Fuzzes the object-stream levels of the trigger ("2DTR") and the shape vector ("2DSV") after
// the scene object's level; the first byte picks the kind. A stream that loads must save and
// load again into the same bytes; after a refused stream the object must still save (the scene
// object's level may already have been taken when the kind's own level is refused).
#include <cstdint>
#include <vector>

#include "H2D/h2dSceneGraph.h"
#include "H2D/h2dShapeVector.h"
#include "H2D/h2dTrigger.h"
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
   std::vector<U8> bytes(1 << 16);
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

// A registered object of the picked kind in the graph, deleted when the input is done.
struct SceneObject
{
   h2dSceneObject* object;
   explicit SceneObject(bool shapeVector)
   {
      object = shapeVector ? static_cast<h2dSceneObject*>(new h2dShapeVector) : new h2dTrigger;
      object->registerObject();
      sceneGraph()->addToScene(object, false);
   }
   ~SceneObject() { object->deleteObject(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size == 0)
      return 0;
   sceneGraph();
   const bool shapeVector = (data[0] & 1) != 0;
   SceneObject first(shapeVector);
   if (!loaded(*first.object, std::vector<U8>(data + 1, data + size)))
   {
      saved(*first.object);
      return 0;
   }
   // What a loaded object saves loads again and saves the same bytes.
   const std::vector<U8> once = saved(*first.object);
   SceneObject second(shapeVector);
   check(loaded(*second.object, once));
   check(saved(*second.object) == once);
   return 0;
}
