// Textures found by name without a window (entries keep their bitmaps until one could take
// them): a colour JPEG joined with its .alpha.jpg, names found up the folder path, and the holds
// of shape textures out of balance.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "dgl/gBitmap.h"
#include "dgl/imageFixtures.h"
#include "dgl/textureHandle.h"
#include "gl/glExtensions.h"
#include "support/instrumentedBuilds.h"
#include "support/engineStart.h"
#include "support/peakMemory.h"
#include "support/tempFolder.h"
#include "support/textureStart.h"

// After the engine's headers: its TRUE and FALSE come first.
#include <jpeglib.h>

namespace
{
class TextureLoad : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      ResourceManager::create();
      registerBitmapResourceTypes();
      TextureStart::startWithoutWindow();
      mPrevious = std::filesystem::current_path();
      std::filesystem::current_path(mFolder.path());
   }
   void TearDown() override
   {
      std::filesystem::current_path(mPrevious);
      TextureStart::stop();
      ResourceManager::destroy();
   }

   void addFiles(const std::vector<std::pair<std::string, std::string>>& files)
   {
      for (const auto& [name, bytes] : files)
         mFolder.writeFile(name, bytes);
      gResourceManager->addPath(mFolder.path().c_str());
   }

   static std::string jpeg(U32 width, U32 height, const std::vector<U8>& pixel)
   {
      std::vector<U8> pixels;
      for (U32 i = 0; i < width * height; i++)
         pixels.insert(pixels.end(), pixel.begin(), pixel.end());
      return ImageFixtures::encodeJpeg(width, height, S32(pixel.size()), pixel.size() == 1 ? JCS_GRAYSCALE : JCS_RGB,
                                       pixels);
   }

   static std::string png(U32 width, U32 height, const std::vector<U8>& rgb)
   {
      ImageFixtures::PngImage image;
      image.width = width;
      image.height = height;
      for (U32 y = 0; y < height; y++)
      {
         std::vector<U8> row;
         for (U32 x = 0; x < width; x++)
            row.insert(row.end(), rgb.begin(), rgb.end());
         image.rows.push_back(row);
      }
      return ImageFixtures::encodePng(image);
   }

   // Whether every byte of the bitmap's level 0 is within 2 of the pixel's bytes in turn (JPEG
   // of a flat colour comes back within rounding).
   static bool allNear(const GBitmap& bitmap, const std::vector<U8>& pixel)
   {
      const U8* bits = bitmap.getBits();
      for (U32 i = 0; i < bitmap.getWidth() * bitmap.getHeight() * pixel.size(); i++)
         if (std::abs(S32(bits[i]) - S32(pixel[i % pixel.size()])) > 2)
            return false;
      return true;
   }

   TempFolder mFolder;
   std::filesystem::path mPrevious;
};
} // namespace

TEST_F(TextureLoad, AColourJpegTakesItsAlphaFromASameSizeOneByteAlphaJpeg)
{
   addFiles({{"art/joined.jpg", jpeg(8, 4, {200, 100, 50})},
             {"art/joined.alpha.jpg", jpeg(8, 4, {77})},
             {"art/wrongSize.jpg", jpeg(8, 4, {200, 100, 50})},
             {"art/wrongSize.alpha.jpg", jpeg(4, 4, {77})},
             {"art/colourAlpha.jpg", jpeg(8, 4, {200, 100, 50})},
             {"art/colourAlpha.alpha.jpg", jpeg(8, 4, {77, 77, 77})},
             {"art/grey.jpg", jpeg(8, 4, {120})},
             {"art/grey.alpha.jpg", jpeg(8, 4, {77})},
             {"art/alone.jpg", jpeg(8, 4, {200, 100, 50})}});
   struct Case
   {
      const char* name;
      BitmapFormat format;
      std::vector<U8> pixel;
   };
   // A grey JPEG reads as one byte a pixel and is not joined.
   const Case cases[] = {
      {"art/joined", RGBA, {200, 100, 50, 77}},     {"art/wrongSize", RGB, {200, 100, 50}},
      {"art/colourAlpha", RGB, {200, 100, 50}},     {"art/grey", Alpha, {120}},
      {"art/alone", RGB, {200, 100, 50}},
   };
   for (const Case& c : cases)
   {
      GBitmap* bitmap = TextureManager::loadBitmap(c.name, false);
      ASSERT_NE(bitmap, nullptr) << c.name;
      EXPECT_EQ(bitmap->getFormat(), c.format) << c.name;
      EXPECT_EQ(bitmap->getWidth(), 8u) << c.name;
      EXPECT_EQ(bitmap->getHeight(), 4u) << c.name;
      EXPECT_EQ(bitmap->getNumMipLevels(), 1u) << c.name;
      EXPECT_TRUE(allNear(*bitmap, c.pixel)) << c.name;
      delete bitmap;
   }

   // A texture of the name keeps the joined bitmap while no window takes it.
   TextureHandle handle("art/joined", TextureKindPlain);
   ASSERT_NE(handle.getBitmap(), nullptr);
   EXPECT_EQ(handle.getBitmap()->getFormat(), RGBA);

   // Searching paletted files first (where paletted textures are usable) takes the JPEG alone.
   gGLExtensionState.extPalettedTexture = true;
   TexturePrefs::forcePalettedTexture = true;
   GBitmap* paletteFirst = TextureManager::loadBitmap("art/joined", false);
   gGLExtensionState.extPalettedTexture = false;
   TexturePrefs::forcePalettedTexture = false;
   ASSERT_NE(paletteFirst, nullptr);
   EXPECT_EQ(paletteFirst->getFormat(), RGB);
   delete paletteFirst;
}

TEST_F(TextureLoad, ATextureIsFoundUpItsFolderPath)
{
   addFiles({{"a/tile.png", png(2, 2, {1, 2, 3})}, {"a/b/near.png", png(4, 2, {4, 5, 6})}});
   ImageFixtures::ConsoleLines lines;

   TextureHandle far("a/b/c/tile", TextureKindPlain);
   ASSERT_FALSE(far.isNull());
   ASSERT_NE(far.getBitmap(), nullptr);
   EXPECT_EQ(far.getWidth(), 2u);
   EXPECT_TRUE(allNear(*far.getBitmap(), {1, 2, 3}));
   EXPECT_EQ(TextureManager::loadTexture("a/b/c/tile", TextureKindPlain, false), far.getEntry());

   // One folder up: found through the shorter name and cached under it.
   TextureHandle near("a/b/c/near", TextureKindPlain);
   ASSERT_FALSE(near.isNull());
   EXPECT_STREQ(near.getName(), "a/b/near");
   EXPECT_EQ(near.getWidth(), 4u);
   EXPECT_EQ(TextureManager::loadTexture("a/b/near", TextureKindPlain, false), near.getEntry());

   // Another kind or clamp is another entry.
   TextureHandle clamped("a/b/c/near", TextureKindPlain, true);
   EXPECT_NE(clamped.getEntry(), near.getEntry());
   EXPECT_FALSE(lines.contains("Could not locate"));

   EXPECT_TRUE(TextureHandle("a/b/c/none", TextureKindPlain).isNull());
   EXPECT_TRUE(lines.contains("Could not locate texture: a/b/c/none (no file of that name, as named or with .jpg, .png, "
                              ".gif or .bmp, was found)"));
   // Asked for again, as a picture drawn every frame is: reported the first time only.
   const std::string reported = lines.all();
   EXPECT_TRUE(TextureHandle("a/b/c/none", TextureKindPlain).isNull());
   EXPECT_EQ(lines.all(), reported);
   // A name of one folder is not searched further up.
   EXPECT_TRUE(TextureHandle("q/tile", TextureKindPlain).isNull());
   EXPECT_TRUE(lines.contains("Could not locate texture: q/tile"));

   const std::string before = lines.all();
   EXPECT_TRUE(TextureHandle("", TextureKindPlain).isNull());
   EXPECT_EQ(lines.all(), before);
}

TEST_F(TextureLoad, AnUnheldShapeTextureStaysButAPlainOneBelowZeroIsLeftAlone)
{
   ImageFixtures::ConsoleLines lines;
   {
      TextureHandle once("plain", new GBitmap(4, 4), TextureKindPlain);
   }
   EXPECT_EQ(TextureManager::getFirstEntry(), nullptr);
   // A plain entry whose hold was already given back, released once more.
   TextureHandle twice("plain", new GBitmap(4, 4), TextureKindPlain);
   TextureEntry* entry = twice.getEntry();
   entry->holdCount = 0;
   twice.release();
   EXPECT_EQ(TextureManager::getFirstEntry(), entry);
   EXPECT_EQ(entry->holdCount, -1);
   EXPECT_FALSE(lines.contains("out of balance"));
}

using TextureLoadDeathTest = TextureLoad;

TEST_F(TextureLoadDeathTest, ReleasingAShapeTextureBelowZeroIsFatal)
{
   TextureHandle shape("shape", new GBitmap(4, 4), TextureKindShape);
   shape.release();
   TextureEntry* entry = TextureManager::getFirstEntry();
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->holdCount, 0);
   // A handle onto the entry whose hold was already given back.
   TextureHandle stray("shape", TextureKindShape);
   ASSERT_EQ(stray.getEntry(), entry);
   entry->holdCount = 0;
   EXPECT_EXIT(stray.release(), testing::ExitedWithCode(1),
               "Fatal: \\(.*textureHandle.cpp @ [0-9]+\\) Texture holding out of balance: -1 \\(0xffffffff\\)");
   // Here, outside the dying child, the hold is put right for the handle's own release.
   entry->holdCount = 1;
}

TEST_F(TextureLoad, AChunkedTextureIsLoadedByNameUpItsPathAndShared)
{
   // 300 x 260 of one colour on the left of column 256 and another from it.
   ImageFixtures::PngImage image;
   image.width = 300;
   image.height = 260;
   for (U32 y = 0; y < 260; y++)
   {
      std::vector<U8> row;
      for (U32 x = 0; x < 300; x++)
         row.insert(row.end(), {U8(x < 256 ? 10 : 250), U8(y < 256 ? 20 : 240), 30});
      image.rows.push_back(row);
   }
   addFiles({{"maps/large.png", ImageFixtures::encodePng(image)}});

   ChunkedTextureHandle handle("maps/zone/large");
   ASSERT_FALSE(handle.isNull());
   EXPECT_EQ(handle.getWidth(), 300u);
   EXPECT_EQ(handle.getHeight(), 260u);
   ASSERT_EQ(handle.getColumnCount(), 2u);
   ASSERT_EQ(handle.getRowCount(), 2u);
   // Without a window the pieces keep their bitmaps: each holds its part of the picture.
   const struct
   {
      U32 column, row, width, height;
      std::vector<U8> pixel;
   } pieces[] = {{0, 0, 256, 256, {10, 20, 30}},
                 {1, 0, 44, 256, {250, 20, 30}},
                 {0, 1, 256, 4, {10, 240, 30}},
                 {1, 1, 44, 4, {250, 240, 30}}};
   for (const auto& p : pieces)
   {
      TextureHandle piece = handle.getPiece(p.column, p.row);
      ASSERT_NE(piece.getBitmap(), nullptr) << p.column << "," << p.row;
      EXPECT_EQ(piece.getWidth(), p.width) << p.column << "," << p.row;
      EXPECT_EQ(piece.getHeight(), p.height) << p.column << "," << p.row;
      EXPECT_TRUE(allNear(*piece.getBitmap(), p.pixel)) << p.column << "," << p.row;
   }
   EXPECT_EQ(ChunkedTextureHandle("maps/zone/large").getTexture(), handle.getTexture());
   EXPECT_EQ(handle.getTexture()->sourceBitmap, nullptr);
   EXPECT_TRUE(ChunkedTextureHandle("maps/none").isNull());
   EXPECT_TRUE(ChunkedTextureHandle(nullptr).isNull());
}

TEST_F(TextureLoad, AnImageFileThatCannotBeReadIsNamedWithItsSizeAndCostsLittle)
{
   // A progressive JPEG of a few hundred bytes declaring 61938 x 59882 pixels, loaded as a
   // control loads its bitmap (a plain clamped texture, tried under every extension).
   addFiles({{"gui/huge.jpg", ImageFixtures::progressiveJpegDeclaring(61938, 59882)}});
   {
      ImageFixtures::ConsoleLines capture;
      const auto start = std::chrono::steady_clock::now();
      TextureHandle handle("gui/huge.jpg", TextureKindPlain, true);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(InstrumentedSlowdown));
      EXPECT_TRUE(handle.isNull());
      EXPECT_TRUE(capture.contains("GBitmap::readJpeg - gui/huge.jpg: 61938 x 59882 pixels cannot be read"))
         << capture.all();
   }
   EXPECT_PEAK_MEMORY_WITHIN(100u << 20, [] { TextureHandle handle("gui/huge.jpg", TextureKindPlain, true); });
}
