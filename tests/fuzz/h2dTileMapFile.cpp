// Fuzzes the tile map file reader: the scene object's level, then "2DTM" with every layer's
// whole stream and its tiles of every node kind. A map that loads must save, load again into a
// fresh map and save the same bytes. Image maps need a GL window, which the fuzzers have not:
// static and animated tile records are read up to their names, which find nothing, and the seeds
// hold active tiles.
#include "H2D/tiles/h2dTileMap.h"

#include "h2dFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   H2DFuzz::sceneGraph();
   H2DFuzz::checkRoundTrip([]() -> h2dSceneObject* { return new h2dTileMap; }, std::vector<U8>(data, data + size),
                           1 << 22, H2DFuzz::Refused::Anything);
   return 0;
}
