// Fuzzes the object-stream levels of the chunked sprite ("2DCS") and the 3D shape object
// ("2DS3") after the scene object's level; the first byte picks the kind. What a loaded object
// saves must load again (the chunked sprite's into the same bytes: the shape object's angles go
// through degrees and back, which may move their last bit); after a refused stream the object
// must still save.
#include <cstdint>
#include <vector>

#include "H2D/h2dChunkedSprite.h"
#include "H2D/h2dSceneGraph.h"
#include "H2D/h2dShape3D.h"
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
   explicit SceneObject(bool shape)
   {
      object = shape ? static_cast<h2dSceneObject*>(new h2dShape3D) : new h2dChunkedSprite;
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
   const bool shape = (data[0] & 1) != 0;
   SceneObject first(shape);
   if (!loaded(*first.object, std::vector<U8>(data + 1, data + size)))
   {
      saved(*first.object);
      return 0;
   }
   const std::vector<U8> once = saved(*first.object);
   SceneObject second(shape);
   check(loaded(*second.object, once));
   if (!shape)
      check(saved(*second.object) == once);
   return 0;
}
