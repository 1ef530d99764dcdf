// Bitmaps as resources: the readers registered by extension, the searches by name with and
// without extension and up the folder path, and the png2jpg script function.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <jpeglib.h>

#include "console/console.h"
#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "dgl/gBitmap.h"
#include "dgl/imageFixtures.h"
#include "math/mColor.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"

namespace
{
class BitmapResourcesTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      ResourceManager::create();
      registerBitmapResourceTypes();
      // The tests use relative paths, so they run from inside the temporary folder.
      previous = std::filesystem::current_path();
      std::filesystem::current_path(folder.path());
   }
   void TearDown() override
   {
      // Leave the folder before the fixture's members are destroyed: some systems will not delete
      // a folder that is still the current one.
      std::filesystem::current_path(previous);
      ResourceManager::destroy();
   }

   // Writes the files, then lets the resource manager find them.
   void addFiles(const std::vector<std::pair<std::string, std::string>>& files)
   {
      for (const auto& [name, bytes] : files)
         folder.writeFile(name, bytes);
      gResourceManager->addPath(folder.path().c_str());
   }

   TempFolder folder;
   std::filesystem::path previous;
};

// A small PNG of the colour type, all of whose pixels are (r, g, b[, a]).
std::string solidPng(int colorType, std::vector<U8> pixel, U32 width = 3, U32 height = 2)
{
   // The pixel must have one byte for each channel of the colour type. The bit depth is left at
   // the fixture's default.
   ImageFixtures::PngImage image;
   image.width = width;
   image.height = height;
   image.colorType = colorType;
   for (U32 y = 0; y < height; ++y)
   {
      std::vector<U8> row;
      for (U32 x = 0; x < width; ++x)
         row.insert(row.end(), pixel.begin(), pixel.end());
      image.rows.push_back(row);
   }
   return ImageFixtures::encodePng(image);
}

std::string solidJpeg()
{
   // 2 x 2 pixels of 3 channels make the 12 bytes.
   return ImageFixtures::encodeJpeg(2, 2, 3, JCS_RGB, std::vector<U8>(12, 128));
}

std::string solidGif()
{
   ImageFixtures::GifImage image;
   image.screenWidth = image.width = 2;
   image.screenHeight = image.height = 1;
   // Both pixels use entry 1, (1, 2, 3). Entry 0 differs, so a reader that took the wrong index
   // would give another colour.
   image.globalMap = {png_color{9, 8, 7}, png_color{1, 2, 3}};
   image.indices = {1, 1};
   return ImageFixtures::encodeGif(image);
}

std::string solidBmp()
{
   ImageFixtures::ByteWriter file;
   // The 14-byte file header. 0x4D42 stored low byte first spells "BM", and the pixels start at
   // byte 54, after this header and the 40 bytes of the next.
   file.u16(0x4D42).u32(0).u16(0).u16(0).u32(54);
   // The 40-byte info header: its own size, 1 x 1 pixels, one plane, 24 bits a pixel, and six
   // fields left at zero.
   file.u32(40).u32(1).u32(1).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
   // BMP stores blue first, so this pixel is (10, 20, 30). The fourth byte pads the row to a
   // multiple of four.
   file.u8(30).u8(20).u8(10).u8(0);
   return file.bytes;
}

const GBitmap* bitmapOf(const ResourceHandle& handle)
{
   // Gives null both when there is no instance and when the resource is not a bitmap, so one null
   // check in a test covers both.
   return dynamic_cast<const GBitmap*>(handle.getInstance());
}
} // namespace

TEST_F(BitmapResourcesTest, EveryExtensionLoadsThroughItsReader)
{
   ImageFixtures::ByteWriter bm8;
   bm8.u32(1).u32(1).u32(1).u32(1).u32(1).u32(0).u32(0).u32(0);
   // Palette entry i has red equal to i, so the red of the pixel read back is its index: the byte
   // 42 below must give (42, 0, 0).
   for (U32 i = 0; i < 256; ++i)
      bm8.u8(U8(i)).u8(0).u8(0).u8(255);
   bm8.u8(42);
   ImageFixtures::ByteWriter dbm;
   dbm.u32(0).u32(Alpha).u32(1).u8(77).u32(1).u32(1).u32(1).u32(0);
   // The file has one number for every possible mip level, so the levels after the first are
   // filled in up to MaxMipLevels.
   for (U32 i = 1; i < GBitmap::MaxMipLevels; ++i)
      dbm.u32(0xFFFFFFFF);
   addFiles({{"art/a.png", solidPng(PNG_COLOR_TYPE_RGB, {1, 2, 3})},
             {"art/b.jpg", solidJpeg()},
             {"art/c.gif", solidGif()},
             {"art/d.bmp", solidBmp()},
             {"art/e.bm8", bm8.bytes},
             {"art/f.dbm", dbm.bytes},
             {"art/bad.png", "not a png"}});
   // The JPEG is left out of this table because its compression is lossy and an exact colour
   // cannot be expected; only its format is checked, below.
   const struct
   {
      const char* path;
      BitmapFormat format;
      ColorI color;
   } cases[] = {
      {"art/a.png", RGB, ColorI(1, 2, 3, 255)},     {"art/c.gif", RGB, ColorI(1, 2, 3, 255)},
      {"art/d.bmp", RGB, ColorI(10, 20, 30, 255)},  {"art/e.bm8", Palettized, ColorI(42, 0, 0, 255)},
      {"art/f.dbm", Alpha, ColorI(77, 77, 77, 77)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.path);
      ResourceHandle handle(gResourceManager->load(c.path));
      const GBitmap* bitmap = bitmapOf(handle);
      ASSERT_NE(bitmap, nullptr);
      EXPECT_EQ(bitmap->getFormat(), c.format);
      ColorI color;
      ASSERT_TRUE(bitmap->getColor(0, 0, color));
      EXPECT_EQ(color, c.color);
   }
   ResourceHandle jpeg(gResourceManager->load("art/b.jpg"));
   ASSERT_NE(bitmapOf(jpeg), nullptr);
   EXPECT_EQ(bitmapOf(jpeg)->getFormat(), RGB);

   ImageFixtures::ConsoleLines capture;
   // The extension picks the PNG reader, the reader rejects the contents, and the caller gets null
   // in place of an empty bitmap.
   EXPECT_EQ(gResourceManager->load("art/bad.png"), nullptr);
   EXPECT_TRUE(capture.contains("not a PNG")) << capture.all();
}

TEST_F(BitmapResourcesTest, FindBitmapResourceTriesTheNameThenEachExtension)
{
   // The contents of x/plain are no image. It is still found, because the search goes by name and
   // does not read the file.
   addFiles({{"x/plain", "?"},
             {"x/both.png", solidPng(PNG_COLOR_TYPE_RGB, {1, 1, 1})},
             {"x/both.jpg", solidJpeg()},
             {"x/only.gif", solidGif()},
             {"x/only2.bmp", solidBmp()}});
   const struct
   {
      const char* name;
      // The entry's name without its folder, or null when nothing may be found. For x/both the
      // JPEG must win over the PNG, which fixes the order in which extensions are tried.
      const char* found;
   } cases[] = {{"x/plain", "plain"},       {"x/both", "both.jpg"},      {"x/only", "only.gif"},
                {"x/only2", "only2.bmp"},   {"x/both.png", "both.png"},  {"x/missing", nullptr}};
   for (const auto& c : cases)
   {
      ResourceObject* entry = findBitmapResource(c.name);
      if (!c.found)
         EXPECT_EQ(entry, nullptr) << c.name;
      else
      {
         ASSERT_NE(entry, nullptr) << c.name;
         EXPECT_STRCASEEQ(entry->name, c.found) << c.name;
      }
   }
   // A null name and one of 600 characters both count as not found.
   EXPECT_EQ(findBitmapResource(nullptr), nullptr);
   EXPECT_EQ(findBitmapResource(std::string(600, 'n').c_str()), nullptr);
}

TEST_F(BitmapResourcesTest, LoadBitmapUpPathDropsOneFolderAtATime)
{
   addFiles({{"a/b/d.png", solidPng(PNG_COLOR_TYPE_RGB, {5, 6, 7})},
             {"top/d.png", solidPng(PNG_COLOR_TYPE_RGB, {8, 8, 8})},
             {"a/b/c/e.bmp", solidBmp()}});
   // There is no a/b/c/d, so the folder c is dropped and a/b/d.png is found.
   ResourceHandle upOne = loadBitmapUpPath("a/b/c/d");
   ASSERT_NE(bitmapOf(upOne), nullptr);
   ColorI color;
   bitmapOf(upOne)->getColor(0, 0, color);
   // The two d.png files have different colours, so this shows which was loaded; the file name
   // checked next is the same for both.
   EXPECT_EQ(color, ColorI(5, 6, 7, 255));
   EXPECT_STREQ(upOne.getFileName(), "d.png");

   // Found at the first try, with no folder dropped.
   ResourceHandle here = loadBitmapUpPath("a/b/c/e");
   ASSERT_NE(bitmapOf(here), nullptr);
   EXPECT_EQ(bitmapOf(here)->getWidth(), 1u);

   // a/top/x/d: a/top/x/d, then a/top/d, then a/d, then the search stops (top/d is never tried).
   EXPECT_TRUE(loadBitmapUpPath("a/top/x/d").isNull());
   // A name with no folder has nothing to drop, so one failed try ends the search. An empty name
   // gives a null handle too.
   EXPECT_TRUE(loadBitmapUpPath("d").isNull());
   EXPECT_TRUE(loadBitmapUpPath("").isNull());
}

TEST_F(BitmapResourcesTest, Png2jpgWritesBesideTheFileAndKeepsTheQuality)
{
   std::vector<U8> rgba = {200, 100, 50, 128};
   addFiles({{"b.png", solidPng(PNG_COLOR_TYPE_RGB_ALPHA, rgba, 16, 16)},
             {"rgb.png.png", solidPng(PNG_COLOR_TYPE_RGB, {10, 20, 30}, 8, 8)},
             {"grey.png", solidPng(PNG_COLOR_TYPE_GRAY, {90})},
             {"fake.png", "nope"}});
   gResourceManager->setWritablePaths(folder.path().c_str());
   // The quality is a static shared by the whole program. Setting 75 here lets the check further
   // down see whether a call changed it, and the end of the test sets it to 90.
   GBitmap::sJpegQuality = 75;

   // This one capture collects the lines of every call in the test, so the messages looked for
   // below include the file's name.
   ImageFixtures::ConsoleLines capture;
   const char* args[] = {"png2jpg", "b.png"};
   EXPECT_STREQ(Con::execute(2, args), "0");
   EXPECT_TRUE(capture.contains("Converting file: b.png")) << capture.all();
   EXPECT_TRUE(capture.contains("texture: width=16, height=16")) << capture.all();
   // JPEG has no alpha channel, so an RGBA image becomes two files: the colours, and the alpha as
   // a one-channel image.
   ImageFixtures::Decoded color = ImageFixtures::decodeJpeg(TempFolder::readFile(folder / "b.jpg"));
   ImageFixtures::Decoded alpha = ImageFixtures::decodeJpeg(TempFolder::readFile(folder / "b.alpha.jpg"));
   ASSERT_TRUE(color.ok);
   ASSERT_TRUE(alpha.ok);
   EXPECT_EQ(color.channels, 3u);
   EXPECT_EQ(alpha.channels, 1u);
   // JPEG is lossy even for a solid colour, so the values may be off by up to 4.
   EXPECT_NEAR(color.pixels[0], 200, 4);
   EXPECT_NEAR(alpha.pixels[0], 128, 4);
   EXPECT_EQ(GBitmap::sJpegQuality, 75) << "the quality is left as it was";

   // Only a trailing ".png" is replaced.
   const char* twice[] = {"png2jpg", "rgb.png.png", "50"};
   EXPECT_STREQ(Con::execute(3, twice), "0");
   EXPECT_TRUE(std::filesystem::exists(folder / "rgb.png.jpg"));
   EXPECT_FALSE(std::filesystem::exists(folder / "rgb.jpg"));
   // An RGB source has no alpha, so no second file is written.
   EXPECT_FALSE(std::filesystem::exists(folder / "rgb.png.alpha.jpg"));

   const struct
   {
      const char* name;
      // The script function's result as a string. A grey image gives "0" even though it prints an
      // error, so the result alone does not say that a file was written.
      const char* result;
      const char* message;
   } failures[] = {
      {"missing.png", "-1", "Error: unable to open file: missing.png for reading"},
      {"fake.png", "-1", "Error: unable to read fake.png as a .PNG"},
      {"grey.png", "0", "Error: grey.png is not a 24 or 32-bit .PNG"},
   };
   for (const auto& f : failures)
   {
      const char* call[] = {"png2jpg", f.name};
      EXPECT_STREQ(Con::execute(2, call), f.result) << f.name;
      EXPECT_TRUE(capture.contains(f.message)) << capture.all();
   }
   EXPECT_FALSE(std::filesystem::exists(folder / "grey.jpg"));
   GBitmap::sJpegQuality = 90;
}

TEST_F(BitmapResourcesTest, Png2jpgReportsAnUnwritableOutput)
{
   addFiles({{"c.png", solidPng(PNG_COLOR_TYPE_RGB, {1, 2, 3})}});
   // The folder with c.png stays readable but is no longer a writable path, so the image loads and
   // the call fails only when it opens its output.
   gResourceManager->setWritablePaths((folder / "elsewhere").c_str());
   ImageFixtures::ConsoleLines capture;
   const char* args[] = {"png2jpg", "c.png"};
   EXPECT_STREQ(Con::execute(2, args), "-1");
   EXPECT_TRUE(capture.contains("Error: unable to open file: c.jpg for writing")) << capture.all();
   EXPECT_FALSE(std::filesystem::exists(folder / "c.jpg"));
}
