// Fuzzes the scene object's "2DSO" stream reader with its physics level and mount. A stream that
// loads must save and load again into the same bytes; a stream that is refused must leave the
// object as it was.
#include "h2dFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   H2DFuzz::sceneGraph();
   H2DFuzz::checkRoundTrip([] { return new h2dSceneObject; }, std::vector<U8>(data, data + size), 4096,
                           H2DFuzz::Refused::StayAsItWas);
   return 0;
}
