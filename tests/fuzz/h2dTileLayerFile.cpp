// Fuzzes the tile layer file reader: the scene object's level, then "2DTL" with the grid and
// every tile record (static, animated and active nodes, the tile's body and properties). A layer
// that loads must save, load again into a fresh layer and save the same bytes. Image maps need a
// GL window, which the fuzzers have not: static and animated tile records are read up to their
// names, which find nothing, and the seeds hold active tiles.
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/tiles/h2dTileMap.h"

#include "h2dFuzzSupport.h"

using FuzzSupport::check;

namespace
{
constexpr U32 SaveCapacity = 1 << 22;

h2dTileLayer* newLayer(h2dTileMap& map)
{
   return dynamic_cast<h2dTileLayer*>(Sim::findObject(SimObjectId(map.createTileLayer(1, 1, 1, 1))));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   H2DFuzz::sceneGraph();
   H2DFuzz::Placed<h2dTileMap> owner(new h2dTileMap);
   h2dTileLayer* first = newLayer(*owner.object);
   check(first != nullptr);
   if (!H2DFuzz::loaded(*first, std::vector<U8>(data, data + size)))
      return 0;
   const std::vector<U8> once = H2DFuzz::saved(*first, SaveCapacity);
   h2dTileLayer* second = newLayer(*owner.object);
   check(H2DFuzz::loaded(*second, once));
   check(H2DFuzz::saved(*second, SaveCapacity) == once);
   return 0;
}
