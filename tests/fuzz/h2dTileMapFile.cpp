// Fuzzes the tile map file reader: the scene object's level, then "2DTM" with every layer's
// whole stream and its tiles of every node kind. A map that loads must save, load again into a
// fresh map and save the same bytes.
#include "tileFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   TileFuzz::sceneGraph();
   TileFuzz::Map first;
   if (!TileFuzz::loaded(*first.map, std::vector<U8>(data, data + size)))
      return 0;
   const std::vector<U8> once = TileFuzz::saved(*first.map);
   TileFuzz::Map second;
   check(TileFuzz::loaded(*second.map, once));
   check(TileFuzz::saved(*second.map) == once);
   return 0;
}
