// Fuzzes the tile layer file reader: the scene object's level, then "2DTL" with the grid and
// every tile record (static, animated and active nodes, the tile's body and properties). A layer
// that loads must save, load again into a fresh layer and save the same bytes.
#include "tileFuzzSupport.h"

using FuzzSupport::check;

namespace
{
h2dTileLayer* newLayer(h2dTileMap& map)
{
   return dynamic_cast<h2dTileLayer*>(Sim::findObject(SimObjectId(map.createTileLayer(1, 1, 1, 1))));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   TileFuzz::sceneGraph();
   TileFuzz::Map owner;
   h2dTileLayer* first = newLayer(*owner.map);
   check(first != nullptr);
   if (!TileFuzz::loaded(*first, std::vector<U8>(data, data + size)))
      return 0;
   const std::vector<U8> once = TileFuzz::saved(*first);
   h2dTileLayer* second = newLayer(*owner.map);
   check(TileFuzz::loaded(*second, once));
   check(TileFuzz::saved(*second) == once);
   return 0;
}
