// Fuzzes the object-stream levels of the trigger ("2DTR") and the shape vector ("2DSV") after
// the scene object's level; the first byte picks the kind. A stream that loads must save and
// load again into the same bytes; after a refused stream the object must still save (the scene
// object's level may already have been taken when the kind's own level is refused).
#include "H2D/trigger/h2dTrigger.h"
#include "H2D/vector/h2dShapeVector.h"

#include "h2dFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size == 0)
      return 0;
   H2DFuzz::sceneGraph();
   const bool shapeVector = (data[0] & 1) != 0;
   const auto make = [shapeVector]() -> h2dSceneObject* {
      if (shapeVector)
         return new h2dShapeVector;
      return new h2dTrigger;
   };
   H2DFuzz::checkRoundTrip(make, std::vector<U8>(data + 1, data + size), 1 << 16, H2DFuzz::Refused::StillSave);
   return 0;
}
