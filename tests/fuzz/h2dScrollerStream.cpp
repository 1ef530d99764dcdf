// Fuzzes the scroller's object-stream level ("2DSC") after the scene object's level. A stream
// that loads must save and load again into the same bytes; after a refused stream the object
// must still save (the scene object's level may already have been taken when the scroller's own
// level is refused). Image maps named by a stream are not found here and are left unset.
#include <cstdint>
#include <vector>

#include "H2D/h2dSceneGraph.h"
#include "H2D/h2dScroller.h"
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

// A registered scroller in the graph, deleted when the input is done.
struct Scroller
{
   h2dScroller* object = new h2dScroller;
   Scroller()
   {
      object->registerObject();
      sceneGraph()->addToScene(object, false);
   }
   ~Scroller() { object->deleteObject(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   sceneGraph();
   Scroller first;
   if (!loaded(*first.object, std::vector<U8>(data, data + size)))
   {
      saved(*first.object);
      return 0;
   }
   // What a loaded scroller saves loads again and saves the same bytes.
   const std::vector<U8> once = saved(*first.object);
   Scroller second;
   check(loaded(*second.object, once));
   check(saved(*second.object) == once);
   return 0;
}
