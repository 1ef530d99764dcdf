// TSShape: a shape file is checked while it is read. Every count is held against the streams
// and every index against its table; a file that fails is refused with the bad-file message,
// never read past its end, and never allowed to allocate what its counts claim.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeTestSupport.h"

namespace
{
using ShapeTestSupport::load;
using ShapeWriter::ShapeModel;

class TSShapeValidationTest : public testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }

   // The bytes are refused with the bad-file message.
   static void expectRefused(const std::string& bytes)
   {
      startConsoleCapture();
      auto shape = load(bytes);
      std::string log = takeConsoleCapture();
      EXPECT_FALSE(shape);
      EXPECT_NE(log.find("Error: bad shape file."), std::string::npos) << log;
   }
};

struct Mutation
{
   const char* what;
   ShapeModel (*model)();
   std::function<void(ShapeModel&)> change;
   // Versions before this do not store what the change touches.
   S32 fromVersion = TSShape::MinVersion;
};

TEST_F(TSShapeValidationTest, IndicesOutsideTheirTablesAreRefused)
{
   const Mutation mutations[] = {
      {"node parent", ShapeWriter::chain, [](ShapeModel& m) { m.nodes[1].parentIndex = 9; }},
      {"node is its own ancestor", ShapeWriter::chain, [](ShapeModel& m) { m.nodes[0].parentIndex = 2; }},
      {"parent of a later node", ShapeWriter::chain,
       [](ShapeModel& m) {
          m.nodes[0].parentIndex = 2;
          m.nodes[2].parentIndex = 100000;
       }},
      {"node name", ShapeWriter::chain, [](ShapeModel& m) { m.nodes[0].nameIndex = 99; }},
      {"object node", ShapeWriter::chain, [](ShapeModel& m) { m.objects[0].nodeIndex = 3; }},
      {"object meshes", ShapeWriter::chain, [](ShapeModel& m) { m.objects[2].numMeshes = 2; }},
      {"detail sub-shape", ShapeWriter::chain, [](ShapeModel& m) { m.details[0].subShapeNum = 1; }},
      {"sub-shape objects", ShapeWriter::chain, [](ShapeModel& m) { m.subShapeNumObjects[0] = 4; }},
      {"primitive start", ShapeWriter::chain, [](ShapeModel& m) { m.meshes[0].primitives[0].start = 2; }},
      {"primitive count", ShapeWriter::chain, [](ShapeModel& m) { m.meshes[0].primitives[0].numElements = -3; }},
      {"vertex index", ShapeWriter::chain, [](ShapeModel& m) { m.meshes[0].indices[2] = 7; }},
      {"merge index", ShapeWriter::chain, [](ShapeModel& m) { m.meshes[0].mergeIndices = {9}; }},
      {"material index", ShapeWriter::chain,
       [](ShapeModel& m) { m.meshes[0].primitives[0].matIndex = TSDrawPrimitive::Strip | 5; }},
      {"later parent mesh", ShapeWriter::chain, [](ShapeModel& m) { m.meshes[0].parentMesh = 2; }},
      {"parent mesh with other counts", ShapeWriter::chain,
       [](ShapeModel& m) {
          m.meshes[1].parentMesh = 0;
          m.meshes[1].verts.pop_back();
       }},
      {"sequence name", ShapeWriter::chain, [](ShapeModel& m) { m.sequences[0].nameIndex = 50; }},
      {"rotation keys", ShapeWriter::chain, [](ShapeModel& m) { m.sequences[0].baseRotation = 4; }},
      {"rotated node", ShapeWriter::chain, [](ShapeModel& m) { m.sequences[0].rotationMatters.set(5); }},
      {"object state keys", ShapeWriter::chain, [](ShapeModel& m) { m.sequences[0].visMatters.set(2); }},
      {"triggers", ShapeWriter::chain, [](ShapeModel& m) { m.sequences[0].numTriggers = 3; }},
      {"ground frames", ShapeWriter::chain, [](ShapeModel& m) { m.sequences[0].numGroundFrames = 3; }},
      {"scale keys", ShapeWriter::chain, [](ShapeModel& m) { m.sequences[1].baseScale = 1; }, TSShape::ScaleVersion},
      {"IFL material slot", ShapeWriter::detailsWithBillboard, [](ShapeModel& m) { m.iflMaterials[0].materialSlot = 3; }},
      {"decal object", ShapeWriter::detailsWithBillboard, [](ShapeModel& m) { m.decals[0].objectIndex = 5; }},
      {"decal primitive", ShapeWriter::detailsWithBillboard, [](ShapeModel& m) { m.meshes[3].primitives[0].start = 1; }},
      {"decal material", ShapeWriter::detailsWithBillboard, [](ShapeModel& m) { m.meshes[3].materialIndex = 3; }},
      {"skin bone", ShapeWriter::skin, [](ShapeModel& m) { m.meshes[0].boneIndex[0] = 3; }},
      {"skin node", ShapeWriter::skin, [](ShapeModel& m) { m.meshes[0].nodeIndex[0] = 3; }},
      {"skin vertex", ShapeWriter::skin, [](ShapeModel& m) { m.meshes[0].vertexIndex[0] = 4; }},
      {"cluster link", ShapeWriter::sorted, [](ShapeModel& m) { m.meshes[1].clusters[0].frontCluster = 3; }},
      {"cluster primitives", ShapeWriter::sorted, [](ShapeModel& m) { m.meshes[1].clusters[2].endPrimitive = 4; }},
      {"start cluster", ShapeWriter::sorted, [](ShapeModel& m) { m.meshes[1].startCluster[0] = 3; }},
      {"sorted frame vertices", ShapeWriter::sorted, [](ShapeModel& m) { m.meshes[1].numVerts[0] = 6; }},
   };
   for (const Mutation& mutation : mutations)
      for (S32 version : {19, 24})
      {
         if (version < mutation.fromVersion)
            continue;
         SCOPED_TRACE(std::string(mutation.what) + ", version " + std::to_string(version));
         ShapeModel model = mutation.model();
         // The unchanged model loads, so the refusal comes from the change.
         ASSERT_TRUE(load(ShapeWriter::write(model, version)));
         mutation.change(model);
         expectRefused(ShapeWriter::write(model, version));
      }
}

TEST_F(TSShapeValidationTest, EveryTruncationIsRefused)
{
   for (S32 version : {19, 22, 24})
   {
      std::string whole = ShapeWriter::write(ShapeWriter::chain(), version);
      // The material list (under 40 bytes here) is the last section, and a short one is
      // allowed: every cut before it is refused.
      for (size_t length = 0; length + 40 < whole.size(); length++)
      {
         SCOPED_TRACE(length);
         auto shape = load(whole.substr(0, length));
         EXPECT_FALSE(shape);
      }
   }
}

// Offsets in a version-24 file: the header words, then the buffer's 32-bit stream, whose first
// 19 words are counts and the 20th the first checkpoint.
constexpr size_t BufferSizeAt = 4;
constexpr size_t Start16At = 8;
constexpr size_t BufferAt = 16;
constexpr size_t CheckpointAt = BufferAt + 19 * 4;

void putWord(std::string& bytes, size_t at, U32 value) { std::memcpy(bytes.data() + at, &value, 4); }

TEST_F(TSShapeValidationTest, CountsAndStartsBeyondTheStreamsAreRefused)
{
   struct Case
   {
      const char* what;
      size_t at;
      U32 value;
   };
   const Case cases[] = {
      {"buffer size", BufferSizeAt, 0x40000000},
      {"16-bit start past the buffer", Start16At, 0x7FFFFF},
      {"node count", BufferAt, 0x7FFFFFFF},
      {"negative object count", BufferAt + 4, 0xFFFFFFFF},
      {"mesh count", BufferAt + 15 * 4, 0x10000000},
      {"name count", BufferAt + 16 * 4, 1000},
      {"checkpoint", CheckpointAt, 7},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::string bytes = ShapeWriter::write(ShapeWriter::chain(), 24);
      putWord(bytes, c.at, c.value);
      expectRefused(bytes);
   }
}

TEST_F(TSShapeValidationTest, IndexSetsLongerThanSixWordsAreRefused)
{
   std::string bytes = ShapeWriter::write(ShapeWriter::chain(), 24);
   // The rotation set of the first sequence follows the record's 15 words after the sequence
   // count: an ignored word, then the stored word count.
   U32 bufferWords;
   std::memcpy(&bufferWords, bytes.data() + BufferSizeAt, 4);
   size_t setAt = BufferAt + bufferWords * 4 + 4 + 15 * 4;
   U32 stored;
   std::memcpy(&stored, bytes.data() + setAt + 4, 4);
   ASSERT_EQ(stored, TSIndexSet::WordCount);
   putWord(bytes, setAt + 4, 7);
   expectRefused(bytes);
}

TEST_F(TSShapeValidationTest, OldVersionsAreNotRead)
{
   std::string bytes = ShapeWriter::write(ShapeWriter::cube(), 24);
   putWord(bytes, 0, 18);
   startConsoleCapture();
   EXPECT_FALSE(load(bytes));
   std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("... Shape with old version."), std::string::npos) << log;
}
} // namespace
