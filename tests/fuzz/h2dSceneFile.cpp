// Fuzzes scene files: the "2DSG" level with the objects it names. A file that loads must save
// and load again into the same bytes; a file that is refused must leave the scene as it was.
#include "h2dFuzzSupport.h"

using FuzzSupport::check;

namespace
{
std::vector<U8> saved()
{
   h2dSceneGraph* graph = H2DFuzz::sceneGraph();
   return FuzzSupport::savedBytes(1 << 20,
                                  [graph](Stream& stream) { return graph->saveStream(stream, graph->nextSerialiseKey(), 1); });
}

bool loaded(std::vector<U8> bytes)
{
   return FuzzSupport::loadedBytes(std::move(bytes),
                                   [](Stream& stream) { return H2DFuzz::sceneGraph()->loadSceneStream(stream); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   H2DFuzz::sceneGraph();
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
   H2DFuzz::sceneGraph()->processDeleteRequests(true);
   return 0;
}
