// A GL window with the texture and resource managers and the object model, working in a
// temporary folder, for the tests of image maps and the animations over them. Source images
// are generated as PNG files with the engine's own writer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "H2D/images/h2dImageMapDatablock.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "dgl/gBitmap.h"
#include "dgl/textureManager.h"
#include "support/glWindow.h"
#include "support/objectModel.h"
#include "support/tempFolder.h"

class ImageMapFixture : public testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      mWindow.open(64, 64);
      if (HasFatalFailure())
         return;
      ResourceManager::create();
      registerBitmapResourceTypes();
      TextureManager::create();
      mPrevious = std::filesystem::current_path();
      std::filesystem::current_path(mFolder.path());
   }

   void TearDown() override
   {
      mObjects.reset();
      std::filesystem::current_path(mPrevious);
      if (TextureManager::isCreated())
      {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      if (gResourceManager)
         ResourceManager::destroy();
      mWindow.close();
   }

   // Writes an RGB PNG whose pixels the function gives as 0xRRGGBB; returns its file name.
   std::string writeImage(const char* name, U32 width, U32 height, const std::function<U32(U32, U32)>& color)
   {
      GBitmap bitmap(width, height, false, RGB);
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
         {
            const U32 c = color(x, y);
            U8* pixel = bitmap.getAddress(S32(x), S32(y));
            pixel[0] = U8(c >> 16), pixel[1] = U8(c >> 8), pixel[2] = U8(c);
         }
      FileStream stream;
      EXPECT_TRUE(stream.open((mFolder / name).c_str(), FileStream::Write));
      EXPECT_TRUE(bitmap.writePNG(stream));
      stream.close();
      // The resource manager finds the files of a folder when the folder is added.
      gResourceManager->addPath(mFolder.path().c_str());
      return mFolder / name;
   }

   // A pattern whose every pixel differs from its neighbours.
   static U32 pattern(U32 x, U32 y) { return ((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF); }

   // An image map registered under that name, its fields set before registration.
   h2dImageMapDatablock* makeImageMap(const char* name, const std::function<void(h2dImageMapDatablock*)>& setup)
   {
      h2dImageMapDatablock* imageMap = new h2dImageMapDatablock;
      setup(imageMap);
      imageMap->assignName(name);
      if (!imageMap->registerObject())
      {
         delete imageMap;
         return nullptr;
      }
      mObjects->track(imageMap);
      return imageMap;
   }

   static void setField(SimObject* object, const char* field, const char* value)
   {
      object->setDataField(StringTable::insert(field), nullptr, value);
   }

   // Level 0 of a texture as RGB bytes, with its size.
   static std::vector<U8> texels(U32 glName, GLint& width, GLint& height)
   {
      glBindTexture(GL_TEXTURE_2D, glName);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
      std::vector<U8> bytes(size_t(width * height * 3));
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
      return bytes;
   }

   // Deletes what a test registered, newest first, before the managers go.
   class Registered
   {
   public:
      ~Registered() { clear(); }
      void track(SimObject* object) { mObjects.emplace_back(object); }
      void clear()
      {
         for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it)
            if (SimObject* object = it->getObject())
               object->deleteObject();
         mObjects.clear();
      }

   private:
      std::vector<SimObjectPtr<SimObject>> mObjects;
   };

   TempFolder mFolder;
   std::filesystem::path mPrevious;
   GLWindow mWindow;
   std::unique_ptr<Registered> mObjects = std::make_unique<Registered>();
};
