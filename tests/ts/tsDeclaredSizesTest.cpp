// Shape, sequence and material list files whose counts declare far more than the file holds:
// each reader refuses them with a message giving the declared size, and reading them never needs
// more memory than a few megabytes, whatever they declare.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/materialListBytes.h"
#include "support/peakMemory.h"
#include "ts/shapeWriter.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeTestSupport.h"

namespace
{
void putWord(std::string& bytes, size_t at, U32 value) { std::memcpy(bytes.data() + at, &value, 4); }

std::string words(std::initializer_list<U32> values)
{
   std::string out;
   for (U32 value : values)
      MaterialListBytes::put(out, value);
   return out;
}

// A version-24 file: the version, the buffer's size and its two starts, then its 32-bit stream,
// whose first words are counts (the meshes' the 16th).
std::string shapeDeclaring(size_t at, U32 value)
{
   std::string bytes = ShapeWriter::write(ShapeWriter::chain(), 24);
   putWord(bytes, at, value);
   return bytes;
}

// A file of the older layout: the version, eleven words of bounds, then the node count.
std::string oldShapeDeclaringNodes(U32 count)
{
   std::string bytes = ShapeWriter::writeOld(ShapeWriter::chain(), 13);
   putWord(bytes, 48, count);
   return bytes;
}

bool readsShape(const std::string& bytes)
{
   return ShapeTestSupport::load(bytes) != nullptr;
}

// The sequence file imported into the chain shape.
bool importsSequence(const std::string& bytes)
{
   auto shape = ShapeTestSupport::load(ShapeWriter::write(ShapeWriter::chain(), 24));
   if (!shape)
      return true;
   std::string copy = bytes;
   MemStream stream(U32(copy.size()), copy.data(), true, false);
   return shape->importSequences(stream);
}

bool readsMaterialList(const std::string& bytes)
{
   std::string copy = bytes;
   MemStream stream(U32(copy.size()), copy.data(), true, false);
   TSMaterialList list;
   return list.read(stream, 24);
}

struct DeclaredSizeCase
{
   const char* what;
   std::string bytes;
   std::function<bool(const std::string&)> read;
   // The part of the console error that gives the declared size.
   const char* message;
};

class TSDeclaredSizesTest : public testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }
};

TEST_F(TSDeclaredSizesTest, CountsBeyondTheFileAreRefusedWithTheirSizeWithinBoundedMemory)
{
   const std::string oneThousandNames =
      MaterialListBytes::binary(std::vector<std::string>(1000, "m"));
   const DeclaredSizeCase cases[] = {
      {"a shape buffer of 2^30 words", shapeDeclaring(4, 0x40000000), readsShape,
       "TSShape::read: a buffer of 1073741824 words"},
      {"a shape of 2^28 meshes", shapeDeclaring(16 + 15 * 4, 0x10000000), readsShape,
       "TSShape::read: the shape's counts ask for a block of"},
      {"an old shape of 2^31 - 1 nodes", oldShapeDeclaringNodes(0x7FFFFFFF), readsShape,
       "TSShape::read: a count of records: 2147483647 declared"},
      {"sequence keys of 2^31 - 1 rotations", words({24, 0, 0, 0, 0x7FFFFFFF}), importsSequence,
       "TSShape::importSequences: a count of key values: 2147483647 declared, of 8 bytes each"},
      {"old sequence key frames of 2^31 - 1", words({13, 0, 0, 0, 0x7FFFFFFF}), importsSequence,
       "TSShape: a count of key frames: 2147483647 declared, of 12 bytes each"},
      {"old sequence node states of 2^31 - 1", words({13, 0, 0, 0, 0, 0x7FFFFFFF}), importsSequence,
       "TSShape::importSequences: a count of node states: 2147483647 declared, of 20 bytes each"},
      {"a material list of 2^32 - 1 names", MaterialListBytes::binary({"rock"}, 0xFFFFFFFF), readsMaterialList,
       "MaterialList::read: 4294967295 materials cannot fit"},
      {"the data of a thousand materials", oneThousandNames, readsMaterialList,
       "the data of 1000 materials needs 24000 bytes, 0 are left"},
   };
   for (const DeclaredSizeCase& c : cases)
   {
      SCOPED_TRACE(c.what);
      startConsoleCapture();
      EXPECT_FALSE(c.read(c.bytes));
      const std::string log = takeConsoleCapture();
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
      EXPECT_PEAK_MEMORY_WITHIN(8 << 20, [&] { c.read(c.bytes); });
   }
}
} // namespace
