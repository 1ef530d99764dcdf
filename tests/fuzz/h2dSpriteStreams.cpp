// Fuzzes the sprite kinds' object streams: the first byte picks the kind (static sprite, its 3D
// class, animated sprite), the rest is its stream. A stream that loads must save and load again
// into the same bytes.
#include <cstdint>
#include <vector>

#include "H2D/h2dAnimatedSprite.h"
#include "H2D/h2dSceneGraph.h"
#include "H2D/h2dStaticSprite.h"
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

h2dSceneObject* makeKind(U8 selector)
{
   switch (selector % 3)
   {
   case 0:
      return new h2dStaticSprite;
   case 1:
      return new h2dStaticSprite3D;
   default:
      return new h2dAnimatedSprite;
   }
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

// A registered object of the kind in the graph, deleted when the input is done.
struct SceneObject
{
   h2dSceneObject* object;
   explicit SceneObject(U8 selector) : object(makeKind(selector))
   {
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
   SceneObject first(data[0]);
   if (!loaded(*first.object, std::vector<U8>(data + 1, data + size)))
      return 0;
   const std::vector<U8> once = saved(*first.object);
   SceneObject second(data[0]);
   check(loaded(*second.object, once));
   check(saved(*second.object) == once);
   return 0;
}
