// Fuzzes the scroller's object-stream level ("2DSC") after the scene object's level. A stream
// that loads must save and load again into the same bytes; after a refused stream the object
// must still save (the scene object's level may already have been taken when the scroller's own
// level is refused). Image maps named by a stream are not found here and are left unset.
#include "H2D/scroller/h2dScroller.h"

#include "h2dFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   H2DFuzz::sceneGraph();
   H2DFuzz::checkRoundTrip([]() -> h2dSceneObject* { return new h2dScroller; }, std::vector<U8>(data, data + size),
                           1 << 16, H2DFuzz::Refused::StillSave);
   return 0;
}
