// Fuzzes the material list reader (binary and text forms) and the shape material list that
// reads its flags and map data after it. The first input byte picks the shape version; the rest
// is the list. A list read whole holds no folder parts, its binary names fit the input, and
// every per-material array has one entry per material.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memStream.h"
#include "ts/tsMaterialList.h"

#include "fuzzSupport.h"

namespace
{
void checkNames(const MaterialList& list, size_t inputSize)
{
   for (U32 i = 0; i < list.size(); i++)
      if (const char* name = list.getMaterialName(i))
         FuzzSupport::check(!std::strchr(name, '/') && !std::strchr(name, '\\') &&
                            std::strlen(name) < MaterialList::MaxTextLine);
   // Binary names take two bytes each at least, text names a character and a line end.
   FuzzSupport::check(list.size() <= inputSize);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   if (size < 1 || size > 1 << 16)
      return 0;
   S32 version = data[0] % 26;
   std::vector<uint8_t> bytes(data + 1, data + size);

   MemStream plainStream(U32(bytes.size()), bytes.data(), true, false);
   MaterialList plain;
   if (plain.read(plainStream))
      checkNames(plain, bytes.size());

   MemStream shapeStream(U32(bytes.size()), bytes.data(), true, false);
   TSMaterialList shape;
   if (shape.read(shapeStream, version))
   {
      checkNames(shape, bytes.size());
      // Every per-material entry is touched, so that the sanitizers see each array is as long
      // as the list.
      for (U32 i = 0; i < shape.size(); i++)
      {
         shape.getFlags(i);
         shape.getDetailScale(i);
         shape.getReflectionAmount(i);
         shape.getReflectanceMap(i);
         shape.getDetailMap(i);
      }
   }
   return 0;
}
