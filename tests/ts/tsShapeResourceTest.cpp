// TSShape as a resource: ".dts" files load through the resource manager, a malformed one gives
// no resource, and the shape's IFL files are read from its folder into material list frames.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/resManager.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"
#include "ts/shapeWriter.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeTestSupport.h"

namespace
{
class TSShapeResourceTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      ResourceManager::create();
      registerShapeResourceTypes();
      previous = std::filesystem::current_path();
      std::filesystem::current_path(folder.path());
   }
   void TearDown() override
   {
      std::filesystem::current_path(previous);
      ResourceManager::destroy();
   }

   TempFolder folder;
   std::filesystem::path previous;
};

TEST_F(TSShapeResourceTest, ShapeFilesLoadAsResources)
{
   std::string bytes = ShapeWriter::write(ShapeWriter::detailsWithBillboard(), 24);
   folder.writeFile("shapes/tower.dts", bytes);
   folder.writeFile("shapes/broken.dts", bytes.substr(0, bytes.size() / 2));
   gResourceManager->addPath(folder.path().c_str());

   ResourceHandle handle(gResourceManager->load("shapes/tower.dts"));
   auto* shape = dynamic_cast<TSShape*>(handle.getInstance());
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->details.size(), 3);
   EXPECT_EQ(gResourceManager->load("shapes/broken.dts"), nullptr);
}

TEST_F(TSShapeResourceTest, IflFileFramesJoinTheMaterialList)
{
   std::string bytes = ShapeWriter::write(ShapeWriter::detailsWithBillboard(), 24);
   // Tabs count as blanks, a missing or zero duration as one frame, a blank line is skipped,
   // and a name loses everything from its first '.'.
   folder.writeFile("shapes/water.ifl", "water1.png 2\n\twater2 \n\nwater3.big.jpg 0\n");
   gResourceManager->addPath(folder.path().c_str());
   auto shape = ShapeTestSupport::load(bytes);
   ASSERT_TRUE(shape);
   shape->readIflMaterials("shapes");
   const TSShape::IflMaterial& ifl = shape->iflMaterials[0];
   EXPECT_EQ(ifl.firstFrame, 3);
   EXPECT_EQ(ifl.numFrames, 3);
   EXPECT_EQ(ifl.firstFrameOffTimeIndex, 0);
   TSMaterialList& list = *shape->materialList;
   ASSERT_EQ(list.size(), 6u);
   EXPECT_STREQ(list.getMaterialName(3), "water1");
   EXPECT_STREQ(list.getMaterialName(4), "water2");
   EXPECT_STREQ(list.getMaterialName(5), "water3");
   EXPECT_EQ(list.getFlags(4), U32(TSMaterialList::IflFrame));
   ASSERT_EQ(shape->iflFrameOffTimes.size(), 3u);
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[0], 2.0f / 30.0f);
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[1], 3.0f / 30.0f);
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[2], 4.0f / 30.0f);

   // The files are read once.
   shape->readIflMaterials("shapes");
   EXPECT_EQ(list.size(), 6u);
}
} // namespace
