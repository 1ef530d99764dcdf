// The seed corpora of the shape file and sequence import fuzz targets, and the shape and
// sequence files under tests/data/ts that the script tests load, are the test writers' output:
// each file is checked against the model and version it was written from. With
// QUORREL_WRITE_SHAPE_CORPUS set in the environment the files are written afresh instead (after
// a change of a writer or a layout).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/engineStart.h"
#include "support/materialListBytes.h"
#include "ts/sequenceWriter.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeTestSupport.h"

namespace
{
struct Seed
{
   const char* file;
   ShapeWriter::ShapeModel (*model)();
   S32 version;
   bool oldSkinList;
};

const Seed Seeds[] = {
   {"cubeV24.dts", ShapeWriter::cube, 24, false},
   {"chainV19.dts", ShapeWriter::chain, 19, false},
   {"chainV22.dts", ShapeWriter::chain, 22, false},
   {"chainV24.dts", ShapeWriter::chain, 24, false},
   {"skinV24.dts", ShapeWriter::skin, 24, false},
   {"skinOldListV20.dts", ShapeWriter::skin, 20, true},
   {"sortedV23.dts", ShapeWriter::sorted, 23, false},
   {"detailsV19.dts", ShapeWriter::detailsWithBillboard, 19, false},
   {"detailsV24.dts", ShapeWriter::detailsWithBillboard, 24, false},
   {"chainV18.dts", ShapeWriter::chain, 18, false},
   {"skinOldListV17.dts", ShapeWriter::skin, 17, true},
   {"sortedV18.dts", ShapeWriter::sorted, 18, false},
   {"detailsV17.dts", ShapeWriter::detailsWithBillboard, 17, false},
   {"chainV16.dts", ShapeWriter::chain, 16, false},
   {"chainV13.dts", ShapeWriter::chain, 13, false},
   {"skinOldListV15.dts", ShapeWriter::skin, 15, true},
   {"sortedV16.dts", ShapeWriter::sorted, 16, false},
   {"detailsV13.dts", ShapeWriter::detailsWithBillboard, 13, false},
};

// Compares the stored seed with the bytes, or stores them when asked to write the corpus.
void checkSeed(const std::string& path, const std::string& bytes)
{
   if (std::getenv("QUORREL_WRITE_SHAPE_CORPUS"))
      std::ofstream(path, std::ios::binary) << bytes;
   std::ifstream in(path, std::ios::binary);
   std::stringstream stored;
   stored << in.rdbuf();
   EXPECT_EQ(stored.str(), bytes);
}

std::string corpusFolder(const char* target)
{
   return std::string(QUORREL_TEST_DATA) + "/../fuzz/corpus/" + target + "/";
}

TEST(ShapeCorpusTest, SeedFilesAreTheWritersOutput)
{
   EngineStart::startConsole();
   for (const Seed& seed : Seeds)
   {
      SCOPED_TRACE(seed.file);
      ShapeWriter::ShapeModel model = seed.model();
      model.oldSkinList = seed.oldSkinList;
      std::string bytes = seed.version < TSShape::MinVersion ? ShapeWriter::writeOld(model, seed.version)
                                                             : ShapeWriter::write(model, seed.version);
      ASSERT_TRUE(ShapeTestSupport::load(bytes));
      checkSeed(corpusFolder("shapeFile") + seed.file, bytes);
   }
}

// A sequence import seed: the chain shape's length and bytes, then the sequence file.
TEST(ShapeCorpusTest, SequenceImportSeedsAreTheWritersOutput)
{
   EngineStart::startConsole();
   SequenceWriter::SequenceFileModel twice = SequenceWriter::swing();
   twice.nodeNames = {"tip", "tip"};
   const struct
   {
      const char* file;
      SequenceWriter::SequenceFileModel model;
      S32 version;
   } seeds[] = {
      {"swingV13.bin", SequenceWriter::swing(), 13},
      {"swingV16.bin", SequenceWriter::swing(), 16},
      {"swingV17.bin", SequenceWriter::swing(), 17},
      {"swingV21.bin", SequenceWriter::swing(), 21},
      {"swingV24.bin", SequenceWriter::swing(), 24},
      {"tipTwiceV24.bin", twice, 24},
   };
   const std::string shape = ShapeWriter::write(ShapeWriter::chain(), 24);
   for (const auto& seed : seeds)
   {
      SCOPED_TRACE(seed.file);
      std::string bytes;
      MaterialListBytes::put(bytes, U32(shape.size()));
      bytes += shape + SequenceWriter::write(seed.model, seed.version);
      checkSeed(corpusFolder("sequenceImport") + seed.file, bytes);
   }
}

// The files the script tests load: the chain in the current layout, in version 21 and in an old
// layout; sequence files over it, an old one among them, and one over a node it does not have.
TEST(ShapeCorpusTest, ScriptTestFilesAreTheWritersOutput)
{
   EngineStart::startConsole();
   SequenceWriter::SequenceFileModel kick = SequenceWriter::swing();
   kick.sequences[0].name = "kick";
   SequenceWriter::SequenceFileModel stray = SequenceWriter::swing();
   stray.nodeNames[1] = "hand";
   const struct
   {
      const char* file;
      std::string bytes;
   } files[] = {
      {"chain.dts", ShapeWriter::write(ShapeWriter::chain(), 24)},
      {"chain21.dts", ShapeWriter::write(ShapeWriter::chain(), 21)},
      {"oldChain.dts", ShapeWriter::writeOld(ShapeWriter::chain(), 15)},
      {"swing.dsq", SequenceWriter::write(SequenceWriter::swing(), 16)},
      {"kick.dsq", SequenceWriter::write(kick, 24)},
      {"stray.dsq", SequenceWriter::write(stray, 24)},
   };
   for (const auto& file : files)
   {
      SCOPED_TRACE(file.file);
      checkSeed(std::string(QUORREL_TEST_DATA) + "/ts/" + file.file, file.bytes);
   }
}
} // namespace
