// Fuzzes the graph field's "2DGF" stream reader. A record that fails must leave the curve as it
// was; one that loads must leave at least one key, in strictly ascending time order, answer a
// value at any time, and save and load again into the same bytes.
#include <cstdint>
#include <vector>

#include "H2D/base/h2dGraphField.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// Each save under a key of its own: a curve writes itself once per key.
std::vector<U8> saved(h2dGraphField& field)
{
   static U32 key = 0;
   // Big enough for every key a fuzzed input can carry (at most one per 8 input bytes).
   return FuzzSupport::savedBytes(64 * 1024 + 64, [&](Stream& stream) { return field.saveStream(stream, ++key); });
}

bool loaded(h2dGraphField& field, std::vector<U8> bytes)
{
   return FuzzSupport::loadedBytes(std::move(bytes), [&](Stream& stream) { return field.loadStream(stream); });
}

h2dGraphField freshCurve()
{
   h2dGraphField field;
   field.setBounds(10.0f, 0.0f, 100.0f, 1.0f);
   return field;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   if (size > 64 * 1024)
      return 0;
   h2dGraphField field = freshCurve();
   const std::vector<U8> before = saved(field);
   if (!loaded(field, std::vector<U8>(data, data + size)))
   {
      check(saved(field) == before);
      return 0;
   }
   check(field.getDataKeyCount() >= 1);
   for (U32 i = 1; i < field.getDataKeyCount(); ++i)
      check(field.getDataKeyTime(i - 1) < field.getDataKeyTime(i));
   for (F32 time : {-1.0f, 0.0f, 0.5f, 3.0f, 1.0e6f})
      (void)field.getGraphValue(time);

   const std::vector<U8> first = saved(field);
   h2dGraphField again = freshCurve();
   check(loaded(again, first));
   check(saved(again) == first);
   return 0;
}
