// Fuzzes the object-stream levels of the chunked sprite ("2DCS") and the 3D shape object
// ("2DS3") after the scene object's level; the first byte picks the kind. What a loaded object
// saves must load again (the chunked sprite's into the same bytes: the shape object's angles go
// through degrees and back, which may move their last bit); after a refused stream the object
// must still save.
#include "H2D/shape3d/h2dShape3D.h"
#include "H2D/sprites/h2dChunkedSprite.h"

#include "h2dFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size == 0)
      return 0;
   H2DFuzz::sceneGraph();
   const bool shape = (data[0] & 1) != 0;
   const auto make = [shape]() -> h2dSceneObject* {
      if (shape)
         return new h2dShape3D;
      return new h2dChunkedSprite;
   };
   H2DFuzz::checkRoundTrip(make, std::vector<U8>(data + 1, data + size), 1 << 16, H2DFuzz::Refused::StillSave,
                           !shape);
   return 0;
}
