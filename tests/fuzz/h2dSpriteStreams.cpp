// Fuzzes the sprite kinds' object streams: the first byte picks the kind (static sprite, its 3D
// class, animated sprite), the rest is its stream. A stream that loads must save and load again
// into the same bytes.
#include "H2D/sprites/h2dAnimatedSprite.h"
#include "H2D/sprites/h2dStaticSprite.h"

#include "h2dFuzzSupport.h"

namespace
{
h2dSceneObject* makeKind(U8 selector)
{
   switch (selector % 3)
   {
   case 0:
      return new h2dStaticSprite;
   case 1:
      return new h2dStaticSprite3D;
   default:
      return new h2dAnimatedSprite;
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size == 0)
      return 0;
   H2DFuzz::sceneGraph();
   const U8 selector = data[0];
   H2DFuzz::checkRoundTrip([selector] { return makeKind(selector); }, std::vector<U8>(data + 1, data + size), 4096,
                           H2DFuzz::Refused::Anything);
   return 0;
}
