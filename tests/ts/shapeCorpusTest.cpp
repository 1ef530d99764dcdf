// The seed corpus of the shape file fuzz target is the test writer's output: each seed file is
// checked against the model and version it was written from. With QUORREL_WRITE_SHAPE_CORPUS
// set in the environment the files are written afresh instead (after a change of the writer or
// the layout).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/engineStart.h"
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
};

TEST(ShapeCorpusTest, SeedFilesAreTheWritersOutput)
{
   EngineStart::startConsole();
   const std::string folder = std::string(QUORREL_TEST_DATA) + "/../fuzz/corpus/shapeFile/";
   const bool rewrite = std::getenv("QUORREL_WRITE_SHAPE_CORPUS") != nullptr;
   for (const Seed& seed : Seeds)
   {
      SCOPED_TRACE(seed.file);
      ShapeWriter::ShapeModel model = seed.model();
      model.oldSkinList = seed.oldSkinList;
      std::string bytes = ShapeWriter::write(model, seed.version);
      ASSERT_TRUE(ShapeTestSupport::load(bytes));
      if (rewrite)
         std::ofstream(folder + seed.file, std::ios::binary) << bytes;
      std::ifstream in(folder + seed.file, std::ios::binary);
      std::stringstream stored;
      stored << in.rdbuf();
      EXPECT_EQ(stored.str(), bytes);
   }
}
} // namespace
