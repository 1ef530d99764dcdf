// What the tile map tests share: a GL window with the texture and resource managers (image maps
// need them), a two-cell image map "tileCells" (32 x 32 cells, red and blue), an animation
// "tileSpin" over both cells, and a scene graph with its global tile map.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "H2D/display/images/imageMapFixture.h"

#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/tiles/h2dTileMap.h"
#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

class TileFixture : public ImageMapFixture
{
protected:
   void SetUp() override
   {
      ImageMapFixture::SetUp();
      if (HasFatalFailure())
         return;
      // Tile files are written to the test's folder.
      gResourceManager->setWritablePaths(mFolder.path().c_str());
      // Two 32 x 32 cells side by side: red and blue.
      writeImage("tileCells.png", 64, 32, [](U32 x, U32) { return x < 32 ? 0xFF0000u : 0x0000FFu; });
      imageMap = makeImageMap("tileCells", [](h2dImageMapDatablock* made) {
         setField(made, "imageName", "tileCells.png");
         setField(made, "imageMode", "CELL");
         setField(made, "cellWidth", "32");
         setField(made, "cellHeight", "32");
      });
      ASSERT_NE(imageMap, nullptr);
      ASSERT_EQ(imageMap->getFrameCount(), 2u);
      animation = registered(new h2dAnimationDatablock, "tileSpin",
                             {{"imageMap", "tileCells"}, {"animationFrames", "0 1"}, {"animationTime", "1"}});
      ASSERT_NE(animation, nullptr);
      graph = objects->add(new h2dSceneGraph);
      map = graph->getGlobalTileMap();
      ASSERT_NE(map, nullptr);
   }

   void TearDown() override
   {
      objects.reset();
      ImageMapFixture::TearDown();
   }

   template <class T>
   T* registered(T* object, const char* name, std::vector<std::pair<const char*, const char*>> fields)
   {
      for (const auto& [field, value] : fields)
         object->setDataField(StringTable::insert(field), nullptr, value);
      return objects->add(object, name);
   }

   // A layer of the global map with count x count tiles of size 10.
   h2dTileLayer* newLayer(U32 countX, U32 countY, F32 size = 10.0f)
   {
      const S32 id = map->createTileLayer(countX, countY, size, size);
      return dynamic_cast<h2dTileLayer*>(Sim::findObject(SimObjectId(id)));
   }

   std::vector<U8> saved(h2dSceneObject& object)
   {
      std::vector<U8> bytes(1 << 16);
      MemStream stream(U32(bytes.size()), bytes.data());
      EXPECT_TRUE(object.saveStream(stream, graph->nextSerialiseKey(), 1));
      bytes.resize(stream.getPosition());
      return bytes;
   }

   bool loaded(h2dSceneObject& object, std::vector<U8> bytes)
   {
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      return object.loadStream(stream, graph, {}, true);
   }

   // What the console printed while fn ran.
   template <class Fn>
   static std::string consoleOf(Fn fn)
   {
      startConsoleCapture();
      fn();
      return takeConsoleCapture();
   }

   static std::string tileType(const h2dTileLayer* layer, U32 x, U32 y) { return layer->getTileType(x, y); }

   // Deleted before the image maps the fixture holds.
   std::unique_ptr<ObjectModel::Objects> objects = std::make_unique<ObjectModel::Objects>();
   h2dImageMapDatablock* imageMap = nullptr;
   h2dAnimationDatablock* animation = nullptr;
   h2dSceneGraph* graph = nullptr;
   h2dTileMap* map = nullptr;
};
