// Fuzzes scene files: the "2DSG" level with the objects it names. A file that loads must save
// and load again into the same bytes; a file that is refused must leave the scene as it was.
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

std::vector<U8> saved()
{
   std::vector<U8> bytes(1 << 20);
   MemStream stream(U32(bytes.size()), bytes.data());
   check(sceneGraph()->saveStream(stream, sceneGraph()->nextSerialiseKey(), 1));
   bytes.resize(stream.getPosition());
   return bytes;
}

bool loaded(std::vector<U8> bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return sceneGraph()->loadSceneStream(stream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   sceneGraph();
   const std::vector<U8> before = saved();
   if (!loaded(std::vector<U8>(data, data + size)))
   {
      check(saved() == before);
      return 0;
   }
   // What a loaded scene saves loads again and saves the same bytes.
   const std::vector<U8> once = saved();
   check(loaded(once));
   check(saved() == once);
   // The replaced objects go at the next tick.
   sceneGraph()->processDeleteRequests(true);
   return 0;
}
