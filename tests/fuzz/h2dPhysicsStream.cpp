// Fuzzes the physics body's "2DPM" stream reader. A record that loads must leave a body with a
// polygon of at most 64 convex points, and must save and load again into the same bytes; a
// record that fails must leave the body as it was.
#include <cstdint>
#include <cstring>
#include <vector>

#include "H2D/physics/h2dPhysics.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// Each save under a key of its own: a body writes itself once per key.
std::vector<U8> saved(h2dPhysics& body)
{
   static U32 key = 1;
   return FuzzSupport::savedBytes(4096, [&](Stream& stream) { return body.saveStream(stream, ++key); });
}

bool loaded(h2dPhysics& body, std::vector<U8> bytes)
{
   return FuzzSupport::loadedBytes(std::move(bytes), [&](Stream& stream) { return body.loadStream(stream); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   h2dPhysics body;
   body.initialise(nullptr, "fuzzed");
   const std::vector<U8> before = saved(body);
   if (!loaded(body, std::vector<U8>(data, data + size)))
   {
      body.initialise(nullptr, "fuzzed");
      check(saved(body) == before);
      return 0;
   }
   const Vector<h2dVector>& polygon = body.getCollisionPolyBasis();
   check(polygon.size() <= h2dPhysics::MaxPolygonPoints);
   check(polygon.size() == body.getCollisionPolyLocal().size());
   check(h2dPolygonIsConvex(polygon.size(), polygon.address()));

   // What a loaded body saves loads again and saves the same bytes.
   const std::vector<U8> first = saved(body);
   h2dPhysics again;
   again.initialise(nullptr, nullptr);
   check(loaded(again, first));
   h2dPhysics third;
   third.initialise(nullptr, nullptr);
   const std::vector<U8> second = saved(again);
   check(loaded(third, second));
   check(saved(third) == second);
   return 0;
}
