// Fuzzes sequence file import: an input is a U32 length, a shape file of that length, then a
// sequence file. When the shape loads, the sequence file is imported into it twice; a refused
// import must leave every array as it was, and after an accepted one every key, ground frame and
// trigger a sequence names is read the way threads read them, so the sanitizers see any index
// the import let through.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memStream.h"
#include "ts/tsShape.h"

#include "fuzzSupport.h"

namespace
{
template <class T>
void touch(const Vector<T>& values, S64 first, S64 count)
{
   for (S64 i = 0; i < count; i++)
   {
      T value;
      std::memcpy(static_cast<void*>(&value), values.address() + first + i, sizeof(T));
   }
}

void useSequences(const TSShape& shape)
{
   for (const TSShape::Sequence& s : shape.sequences)
   {
      FuzzSupport::check(s.rotationMatters.end() <= U32(shape.nodes.size()));
      touch(shape.nodeRotations, s.baseRotation, S64(s.rotationMatters.count()) * s.numKeyframes);
      touch(shape.nodeTranslations, s.baseTranslation, S64(s.translationMatters.count()) * s.numKeyframes);
      touch(shape.groundTranslations, s.firstGroundFrame, s.numGroundFrames);
      touch(shape.groundRotations, s.firstGroundFrame, s.numGroundFrames);
      touch(shape.triggers, s.firstTrigger, s.numTriggers);
      (void)shape.getName(s.nameIndex);
   }
}

bool importInto(TSShape& shape, const uint8_t* bytes, size_t size)
{
   std::vector<uint8_t> copy(bytes, bytes + size);
   MemStream stream(U32(copy.size()), copy.data(), true, false);
   return shape.importSequences(stream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   U32 shapeSize = 0;
   if (size < 4 || size > 1 << 18)
      return 0;
   std::memcpy(&shapeSize, data, 4);
   if (shapeSize > size - 4)
      return 0;
   std::vector<uint8_t> shapeBytes(data + 4, data + 4 + shapeSize);
   MemStream shapeStream(U32(shapeBytes.size()), shapeBytes.data(), true, false);
   TSShape shape;
   if (!shape.read(shapeStream))
      return 0;
   const uint8_t* file = data + 4 + shapeSize;
   const size_t fileSize = size - 4 - shapeSize;
   for (S32 round = 0; round < 2; round++)
   {
      const U32 sequences = shape.sequences.size(), rotations = shape.nodeRotations.size(),
                names = shape.names.size(), triggers = shape.triggers.size();
      if (!importInto(shape, file, fileSize))
      {
         FuzzSupport::check(shape.sequences.size() == sequences && shape.nodeRotations.size() == rotations &&
                            shape.names.size() == names && shape.triggers.size() == triggers);
         break;
      }
      useSequences(shape);
   }
   return 0;
}
