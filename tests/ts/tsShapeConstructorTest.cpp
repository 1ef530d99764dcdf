// TSShapeConstructor: its fields, their network form, and the preload that imports its sequence
// files into the shared shape once, reporting a missing or refused file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/bitStream.h"
#include "core/resManager.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"
#include "ts/sequenceWriter.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeConstructor.h"

namespace
{
using SequenceWriter::SequenceFileModel;

// Each test gets its own temporary folder with a chain shape and two sequence files, and a
// resource manager that looks there. The shape is thus loaded anew for each test, and sequences
// imported by one test are not seen by the next.
class TSShapeConstructorTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startObjectModel();
      ResourceManager::create();
      registerShapeResourceTypes();
      // The working directory belongs to the whole process, so the old one is kept for TearDown.
      previous = std::filesystem::current_path();
      std::filesystem::current_path(folder.path());
      folder.writeFile("shapes/chain.dts", ShapeWriter::write(ShapeWriter::chain(), 24));
      folder.writeFile("shapes/swing.dsq", SequenceWriter::write(SequenceWriter::swing(), 24));
      SequenceFileModel kick = SequenceWriter::swing();
      kick.sequences[0].name = "kick";
      // Written as version 22 while swing is version 24, so a preload of both goes through an
      // older file as well.
      folder.writeFile("shapes/kick.dsq", SequenceWriter::write(kick, 22));
      // Comes after the files are written. Tests that add a file later call addPath again before
      // they expect it to be found.
      gResourceManager->addPath(folder.path().c_str());
   }
   void TearDown() override
   {
      // The directory is restored while the fixture still exists, before its folder member is
      // destroyed, so the process is not left standing in the temporary folder.
      std::filesystem::current_path(previous);
      ResourceManager::destroy();
   }

   // A constructor over the chain shape with the given sequence fields.
   static TSShapeConstructor* constructor(std::vector<const char*> sequences)
   {
      // The caller owns the returned block; the tests put it in a unique_ptr.
      auto* block = new TSShapeConstructor;
      block->mShapePath = StringTable::insert("shapes/chain.dts");
      // Slots are filled from 0 without gaps being skipped, so an empty string in the list leaves
      // an empty slot at that place.
      for (size_t i = 0; i < sequences.size(); i++)
         block->mSequence[i] = StringTable::insert(sequences[i]);
      return block;
   }

   // Lists the names in the order of the sequences, so the tests check the order of import along
   // with its content.
   static std::vector<std::string> sequenceNames(const TSShape& shape)
   {
      std::vector<std::string> names;
      for (const TSShape::Sequence& sequence : shape.sequences)
         names.push_back(shape.getName(sequence.nameIndex));
      return names;
   }

   TempFolder folder;
   std::filesystem::path previous;
};

typedef std::vector<std::string> Names;

TEST_F(TSShapeConstructorTest, ClassAndFieldsAreRegistered)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep("TSShapeConstructor");
   ASSERT_NE(rep, nullptr);
   EXPECT_EQ(rep->getClassType(), AbstractClassRep::NetClassTypeDataBlock);
   TSShapeConstructor block;
   EXPECT_STREQ(block.mShapePath, "");
   // The number in the field's name is the slot in mSequence, so "sequence126" must land in
   // element 126.
   block.setDataField(StringTable::insert("sequence126"), nullptr, "last.dsq");
   EXPECT_STREQ(block.mSequence[126], "last.dsq");
   block.setDataField(StringTable::insert("baseShape"), nullptr, "base.dts");
   EXPECT_STREQ(block.mShapePath, "base.dts");
}

TEST_F(TSShapeConstructorTest, TwoSequenceFilesAreImportedOncePerShape)
{
   // The text after the path renames the imported sequence, and the run of spaces and tabs between
   // them is skipped: the "kick" of the file appears as "Punch".
   std::unique_ptr<TSShapeConstructor> first(constructor({"shapes/swing.dsq", "shapes/kick.dsq  \t  Punch"}));
   char error[256] = "";
   ASSERT_TRUE(first->preload(true, error));
   TSShape* shape = first->mShape;
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(sequenceNames(*shape), (Names{"wave", "grow", "swing", "Punch"}));
   // The mark is kept on the shape and not on the datablock, so it also holds for other datablocks
   // over the same shape.
   EXPECT_TRUE(shape->mSequencesConstructed);

   // A second datablock over the same shape and the first one again import nothing more.
   std::unique_ptr<TSShapeConstructor> second(constructor({"shapes/swing.dsq"}));
   ASSERT_TRUE(second->preload(true, error));
   ASSERT_TRUE(first->preload(true, error));
   // Both datablocks hold the same shape object. That is why the second preload must not import
   // swing again: the count stays at 4.
   EXPECT_EQ(static_cast<TSShape*>(second->mShape), shape);
   EXPECT_EQ(shape->sequences.size(), 4u);
}

TEST_F(TSShapeConstructorTest, AnEmptyFieldEndsTheList)
{
   std::unique_ptr<TSShapeConstructor> block(constructor({"shapes/swing.dsq", "", "shapes/kick.dsq"}));
   char error[256] = "";
   ASSERT_TRUE(block->preload(true, error));
   // kick.dsq exists and could be imported, but it stands behind the empty slot 1, so the list
   // ends before it.
   EXPECT_EQ(sequenceNames(*block->mShape), (Names{"wave", "grow", "swing"}));
}

TEST_F(TSShapeConstructorTest, AMissingFileFailsThePreloadAndLeavesTheShapeForARetry)
{
   std::unique_ptr<TSShapeConstructor> block(
      constructor({"shapes/swing.dsq", "shapes/later.dsq dance", "shapes/kick.dsq"}));
   char error[256] = "";
   // Slot 1 names a file that is not there yet, between two that are.
   EXPECT_FALSE(block->preload(true, error));
   // The message quotes the field as written, with the new name behind the path.
   EXPECT_STREQ(error, "Missing sequence shapes/later.dsq dance for shapes/chain.dts");
   TSShape* shape = block->mShape;
   ASSERT_NE(shape, nullptr);
   // swing.dsq is listed before the missing file and yet has not been added: one missing file
   // keeps the whole list out.
   EXPECT_EQ(sequenceNames(*shape), (Names{"wave", "grow"}));
   // Left unset so that a later preload tries again; set, it would make the retry import nothing.
   EXPECT_FALSE(shape->mSequencesConstructed);

   // Once the file is there, each file is imported exactly once.
   SequenceFileModel later = SequenceWriter::swing();
   later.sequences[0].name = "step";
   folder.writeFile("shapes/later.dsq", SequenceWriter::write(later, 24));
   gResourceManager->addPath(folder.path().c_str());
   // Clears the first attempt's message, so that a failure of the retry prints its own.
   error[0] = 0;
   ASSERT_TRUE(block->preload(true, error)) << error;
   // swing appears once despite the failed attempt, and the file's "step" takes the name "dance"
   // given in the field.
   EXPECT_EQ(sequenceNames(*shape), (Names{"wave", "grow", "swing", "dance", "kick"}));
}

TEST_F(TSShapeConstructorTest, ARefusedFileEndsThePreload)
{
   // The file exists, so it passes as present and is refused when it is read.
   folder.writeFile("shapes/bad.dsq", SequenceWriter::write(SequenceWriter::swing(), 24, 0x00010000u));
   gResourceManager->addPath(folder.path().c_str());
   std::unique_ptr<TSShapeConstructor> block(constructor({"shapes/swing.dsq", "shapes/bad.dsq", "shapes/kick.dsq"}));
   char error[256] = "";
   EXPECT_FALSE(block->preload(true, error));
   EXPECT_STREQ(error, "Load sequence shapes/bad.dsq failed for shapes/chain.dts");
   // swing.dsq is sound and comes first, but it is absent as well: a refusal leaves the shape with
   // its own two sequences.
   EXPECT_EQ(sequenceNames(*block->mShape), (Names{"wave", "grow"}));
}

TEST_F(TSShapeConstructorTest, AMissingShapeFailsWithoutText)
{
   std::unique_ptr<TSShapeConstructor> block(constructor({"shapes/swing.dsq"}));
   block->mShapePath = StringTable::insert("shapes/none.dts");
   char error[256] = "";
   EXPECT_FALSE(block->preload(true, error));
   // The caller gets false alone; the buffer still holds the empty string it started with.
   EXPECT_STREQ(error, "");
}

TEST_F(TSShapeConstructorTest, PackedFieldsUnpackInOrder)
{
   // Slot 1 is empty. Packing leaves it out, so the later entries move up: "b.dsq run" goes from
   // slot 2 to 1 and "c.dsq" from 3 to 2.
   std::unique_ptr<TSShapeConstructor> block(constructor({"a.dsq", "", "b.dsq run", "c.dsq"}));
   U8 buffer[1024];
   BitStream out(buffer, sizeof(buffer));
   block->packData(&out);
   // All five slots are filled beforehand, so the empty slots 3 and 4 checked below show that
   // unpacking clears what the sender did not send.
   std::unique_ptr<TSShapeConstructor> copy(constructor({"x", "x", "x", "x", "x"}));
   // A second stream over the same buffer starts reading at its first bit.
   BitStream in(buffer, sizeof(buffer));
   copy->unpackData(&in);
   EXPECT_STREQ(copy->mShapePath, "shapes/chain.dts");
   EXPECT_STREQ(copy->mSequence[0], "a.dsq");
   EXPECT_STREQ(copy->mSequence[1], "b.dsq run");
   EXPECT_STREQ(copy->mSequence[2], "c.dsq");
   EXPECT_STREQ(copy->mSequence[3], "");
   EXPECT_STREQ(copy->mSequence[4], "");
}
} // namespace
