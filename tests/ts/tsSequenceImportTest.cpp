// TSShape::importSequences: sequence files of every version read are appended to a shape with
// their nodes mapped by name and their key indices moved; a refused or malformed file leaves the
// shape exactly as it was.
#include <gtest/gtest.h>

#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "ts/sequenceWriter.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeTestSupport.h"

namespace
{
using SequenceWriter::SequenceFileModel;
typedef TSShape::Sequence Seq;

class TSSequenceImportTest : public testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }
};

// Taking the bytes by value gives the stream a writable buffer of its own, which lives until the
// import returns. The result is that of importSequences: false for a refused file.
bool importBytes(TSShape& shape, std::string bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return shape.importSequences(stream);
}

// Everything import may append to, to compare a shape before and after.
struct Sizes
{
   // Only lengths are kept. That is enough to notice appended entries, because the defaulted
   // comparison fails as soon as one count differs.
   U32 sequences, rotations, translations, uniformScales, ground, triggers, names;
   bool operator==(const Sizes&) const = default;
};

Sizes sizesOf(const TSShape& shape)
{
   // The values are matched to the fields by position and all are U32, so a swapped pair would
   // compile unnoticed. The order here must follow the declaration.
   return {shape.sequences.size(), shape.nodeRotations.size(), shape.nodeTranslations.size(),
           shape.nodeUniformScales.size(), shape.groundTranslations.size(), shape.triggers.size(),
           shape.names.size()};
}

// The components are compared exactly, since the stored 16-bit keys must come through an import
// unchanged.
bool sameQuat(const Quat16& a, const Quat16& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

TEST_F(TSSequenceImportTest, SequenceJoinsTheShapeInEveryVersion)
{
   const SequenceFileModel file = SequenceWriter::swing();
   for (S32 version : {13, 16, 17, 19, 21, 22, 23, 24})
   {
      SCOPED_TRACE("version " + std::to_string(version));
      auto shape = ShapeTestSupport::load(ShapeWriter::write(ShapeWriter::chain(), 24));
      ASSERT_TRUE(shape);
      // Taken before the import, because the new sequence's index and first trigger are expected
      // to equal the old counts.
      const Sizes before = sizesOf(*shape);
      ASSERT_TRUE(importBytes(*shape, SequenceWriter::write(file, version)));

      ASSERT_EQ(shape->sequences.size(), before.sequences + 1);
      // Looked up in capitals on purpose: names are found without regard to letter case.
      S32 index = shape->findSequence(shape->findName("SWING"));
      ASSERT_EQ(index, S32(before.sequences));
      const Seq& swing = shape->sequences[U32(index)];
      EXPECT_EQ(swing.numKeyframes, 3);
      EXPECT_FLOAT_EQ(swing.duration, 0.75f);
      EXPECT_TRUE(swing.testFlags(Seq::Cyclic));
      // The file's nodes "mid" and "tip" are the shape's nodes 1 and 2.
      EXPECT_EQ(swing.rotationMatters.start(), 1u);
      // end() is one past the last member, so start 1, end 3 and count 2 mean exactly nodes 1 and
      // 2.
      EXPECT_EQ(swing.rotationMatters.end(), 3u);
      EXPECT_EQ(swing.rotationMatters.count(), 2u);
      // Two nodes with three keyframes each make six keys. The sequence's base index moves them
      // behind the keys the shape already had, and their order is that of the file because both
      // nodes keep their relative order.
      for (U32 k = 0; k < 6; k++)
      {
         EXPECT_TRUE(sameQuat(shape->nodeRotations[U32(swing.baseRotation) + k], file.rotations[k]));
         EXPECT_EQ(shape->nodeTranslations[U32(swing.baseTranslation) + k], file.translations[k]);
      }
      ASSERT_EQ(swing.numGroundFrames, 3);
      for (U32 k = 0; k < 3; k++)
      {
         // Ground frames are stored for the whole shape, so firstGroundFrame has to be added to
         // reach this sequence's own.
         EXPECT_EQ(shape->groundTranslations[U32(swing.firstGroundFrame) + k], file.groundTranslations[k]);
         EXPECT_TRUE(sameQuat(shape->groundRotations[U32(swing.firstGroundFrame) + k], file.groundRotations[k]));
      }
      ASSERT_EQ(swing.firstTrigger, S32(before.triggers));
      EXPECT_EQ(shape->triggers[U32(swing.firstTrigger)].state, file.triggers[0].state);
      // Files below ScaleVersion hold no scale keys, so for them the sequence must come out with
      // an empty scale set.
      if (version >= TSShape::ScaleVersion)
      {
         EXPECT_EQ(swing.scaleMatters.start(), 2u);
         // Key 2 of the first scaled node, the last of its three keyframes.
         EXPECT_FLOAT_EQ(shape->nodeUniformScales[U32(swing.baseScale) + 2], 2.0f);
         EXPECT_EQ(shape->mFlags & Seq::AnyScale, U32(Seq::UniformScale));
      }
      else
         EXPECT_FALSE(swing.scaleMatters.testAll());
      // The shape's own sequences keep their keys.
      EXPECT_EQ(shape->sequences[0].baseRotation, 0);
      EXPECT_EQ(shape->findSequence(shape->findName("wave")), 0);
   }
}

// A shape with two nodes named "arm" (the second spelled in other letter case).
ShapeWriter::ShapeModel twoArms()
{
   ShapeWriter::ShapeModel model;
   // Nodes are numbered in the order they are added: root is 0, "arm" is 1 and "ARM" is 2.
   S32 root = model.addNode("root", -1);
   model.addNode("arm", root);
   model.addNode("ARM", root);
   model.addWholeSubShape();
   return model;
}

// Builds a file with a single one-keyframe sequence that rotates and moves each of the listed
// nodes. Repeated or unknown names are passed on unchanged, which the refusal cases rely on.
SequenceFileModel overNodes(std::vector<std::string> nodeNames)
{
   SequenceFileModel file;
   file.nodeNames = nodeNames;
   SequenceWriter::NamedSequence turn{"turn", {}};
   turn.record.numKeyframes = 1;
   turn.record.duration = 1.0f;
   for (U32 i = 0; i < nodeNames.size(); i++)
   {
      // Member i of the sequence refers to entry i of the file's own node list, not to a node of
      // the shape. One rotation and one translation go with each member, and both differ from node
      // to node.
      turn.record.rotationMatters.set(i);
      file.rotations.push_back(ShapeWriter::quat16(0, 0, 0.1f * F32(i + 1), 1));
      file.translations.push_back(Point3F(F32(i), 0, 0));
   }
   // The two sets are equal because a translation key was added for each rotation key; the counts
   // of keys and members must agree.
   turn.record.translationMatters = turn.record.rotationMatters;
   file.sequences.push_back(turn);
   return file;
}

TEST_F(TSSequenceImportTest, ANameUsedTwiceMapsToTheSecondNodeOfThatName)
{
   auto shape = ShapeTestSupport::load(ShapeWriter::write(twoArms(), 24));
   ASSERT_TRUE(shape);
   // The file lists the second "arm" first: its order of members follows the file.
   ASSERT_TRUE(importBytes(*shape, SequenceWriter::write(overNodes({"arm", "Arm"}), 24)));
   // This model brings no sequences of its own, so the imported one is at index 0.
   const Seq& turn = shape->sequences[0];
   // The first use of the name takes one of the two nodes and the second use takes the other.
   // Mapping both to the same node would leave one of these bits clear, and root is never named.
   EXPECT_TRUE(turn.rotationMatters.test(1));
   EXPECT_TRUE(turn.rotationMatters.test(2));
   EXPECT_FALSE(turn.rotationMatters.test(0));
}

TEST_F(TSSequenceImportTest, RefusedFilesLeaveTheShapeAsItWas)
{
   // A file that must be refused, and the console text that tells why.
   struct Case
   {
      const char* what;
      std::string bytes;
      const char* message;
   };
   const std::string good = SequenceWriter::write(SequenceWriter::swing(), 24);
   SequenceFileModel longName = SequenceWriter::swing();
   // One byte more than the longest name accepted; the test for 255 bytes below covers the other
   // side of the limit.
   longName.sequences[0].name = std::string(256, 'n');
   SequenceFileModel stray = SequenceWriter::swing();
   // Member 5 has no entry in the file's node list, so there is no name to map it by.
   stray.sequences[0].record.rotationMatters.set(5);
   // The cases fail at different stages. A high bit beside version 24 is refused like version 25.
   // "elbow" fails after "mid" was found, and the second "tip" finds no other node of that name.
   // The file cut by 6 bytes fails near its end, when most of it has been read.
   const Case cases[] = {
      {"exporter bits", SequenceWriter::write(SequenceWriter::swing(), 24, 0x00010000u),
       "Sequence import failed:  shape exporter newer than running executable."},
      {"newer version", SequenceWriter::write(SequenceWriter::swing(), 25),
       "Sequence import failed:  shape exporter newer than running executable."},
      {"missing node", SequenceWriter::write(overNodes({"mid", "elbow"}), 24),
       "Sequence import failed:  sequence node \"elbow\" not found in base shape."},
      {"node used too often", SequenceWriter::write(overNodes({"tip", "tip"}), 24),
       "Sequence import failed: sequence node \"tip\" duplicated more in sequence than in shape."},
      {"cut short", good.substr(0, good.size() - 6), "Sequence import failed: malformed sequence file."},
      {"name of 256 bytes", SequenceWriter::write(longName, 24), "Sequence import failed: malformed sequence file."},
      {"member past the file's nodes", SequenceWriter::write(stray, 24),
       "Sequence import failed: malformed sequence file."},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      auto shape = ShapeTestSupport::load(ShapeWriter::write(ShapeWriter::chain(), 24));
      ASSERT_TRUE(shape);
      const Sizes before = sizesOf(*shape);
      // The flags are kept apart from the sizes, as they can change without anything being
      // appended.
      const U32 flags = shape->mFlags;
      startConsoleCapture();
      EXPECT_FALSE(importBytes(*shape, c.bytes));
      // Searches within the captured text, so other console output around the message does not
      // matter.
      EXPECT_NE(takeConsoleCapture().find(c.message), std::string::npos);
      EXPECT_TRUE(sizesOf(*shape) == before);
      EXPECT_EQ(shape->mFlags, flags);
      // A retry with a sound file adds its sequence once.
      ASSERT_TRUE(importBytes(*shape, good));
      EXPECT_EQ(shape->sequences.size(), before.sequences + 1);
   }
}

TEST_F(TSSequenceImportTest, NamesUpTo255BytesAreRead)
{
   auto shape = ShapeTestSupport::load(ShapeWriter::write(ShapeWriter::chain(), 24));
   ASSERT_TRUE(shape);
   SequenceFileModel file = SequenceWriter::swing();
   file.sequences[0].name = std::string(255, 'n');
   ASSERT_TRUE(importBytes(*shape, SequenceWriter::write(file, 24)));
   // Index 2, behind the chain's own "wave" and "grow".
   EXPECT_EQ(shape->findSequence(shape->findName(file.sequences[0].name.c_str())), 2);
}
} // namespace
