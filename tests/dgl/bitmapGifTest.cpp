// The GIF reader: the transparent index, interlaced rows and the image's place on the screen,
// and the files whose placement, colour indices or size do not fit.
#include <gtest/gtest.h>

#include "dgl/gBitmap.h"
#include "dgl/imageFixtures.h"
#include "support/engineStart.h"
#include "math/mColor.h"
#include "support/peakMemory.h"

using ImageFixtures::GifImage;
using ImageFixtures::readStream;

namespace
{
std::vector<png_color> eightColors()
{
   std::vector<png_color> colors;
   for (U8 i = 0; i < 8; ++i)
      colors.push_back(png_color{U8(i * 30), U8(200 - i * 20), U8(i + 1)});
   return colors;
}

// A 4 x 3 screen holding a 2 x 2 image at (1, 1) with the indices 0, 5, 3, 7.
GifImage offsetImage(U32 background)
{
   GifImage image;
   image.screenWidth = 4;
   image.screenHeight = 3;
   image.background = background;
   image.globalMap = eightColors();
   image.left = 1;
   image.top = 1;
   image.width = 2;
   image.height = 2;
   image.indices = {0, 5, 3, 7};
   return image;
}

ColorI mapColor(U32 index)
{
   png_color color = eightColors()[index];
   return ColorI(color.red, color.green, color.blue, 255);
}

bool load(const std::string& bytes, GBitmap& bitmap)
{
   MemStream stream = readStream(bytes);
   return bitmap.readGif(stream);
}
} // namespace

TEST(BitmapGifTest, BackgroundZeroLoadsAsRgbWithTheImageAtItsOffset)
{
   EngineStart::startConsole();
   GBitmap bitmap;
   ASSERT_TRUE(load(ImageFixtures::encodeGif(offsetImage(0)), bitmap));
   EXPECT_EQ(bitmap.getFormat(), RGB);
   ASSERT_EQ(bitmap.getWidth(), 4u);
   ASSERT_EQ(bitmap.getHeight(), 3u);
   ColorI color;
   const struct
   {
      U32 x, y;
      ColorI expected;
   } pixels[] = {{1, 1, mapColor(0)}, {2, 1, mapColor(5)}, {1, 2, mapColor(3)}, {2, 2, mapColor(7)},
                 {0, 0, mapColor(0)}, {3, 2, mapColor(0)}};
   for (const auto& pixel : pixels)
   {
      ASSERT_TRUE(bitmap.getColor(pixel.x, pixel.y, color));
      EXPECT_EQ(color, pixel.expected) << pixel.x << "," << pixel.y;
   }
}

TEST(BitmapGifTest, TheGraphicControlExtensionsTransparentIndexIsClear)
{
   // The transparent index comes from the graphic control extension before the image; the
   // screen's background index plays no part.
   EngineStart::startConsole();
   const struct
   {
      const char* what;
      U32 background;
      int transparentIndex;
      BitmapFormat format;
      ColorI index5;
      ColorI index7;
      ColorI outside;
   } cases[] = {
      {"background 5, no extension", 5, -1, RGB, mapColor(5), mapColor(7), mapColor(5)},
      {"transparent 5", 0, 5, RGBA, ColorI(0, 0, 0, 0), mapColor(7), ColorI(0, 0, 0, 0)},
      {"background 5, transparent 7", 5, 7, RGBA, mapColor(5), ColorI(0, 0, 0, 0), ColorI(0, 0, 0, 0)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      GifImage image = offsetImage(c.background);
      image.extensionFirst = true;
      image.transparentIndex = c.transparentIndex;
      GBitmap bitmap;
      ASSERT_TRUE(load(ImageFixtures::encodeGif(image), bitmap));
      EXPECT_EQ(bitmap.getFormat(), c.format);
      ColorI color;
      bitmap.getColor(2, 1, color);
      EXPECT_EQ(color, c.index5);
      bitmap.getColor(2, 2, color);
      EXPECT_EQ(color, c.index7);
      bitmap.getColor(1, 1, color);
      EXPECT_EQ(color, mapColor(0));
      bitmap.getColor(0, 0, color);
      EXPECT_EQ(color, c.outside) << "outside the image";
   }
}

TEST(BitmapGifTest, InterlacedRowsLandInTheirPlaces)
{
   // Heights that leave each of the four passes full, short or empty.
   EngineStart::startConsole();
   for (U32 height : {1u, 2u, 3u, 5u, 8u, 11u, 17u})
   {
      SCOPED_TRACE(testing::Message() << height << " rows");
      GifImage image;
      image.screenWidth = image.width = 3;
      image.screenHeight = image.height = height;
      image.globalMap = eightColors();
      image.interlaced = true;
      for (U32 y = 0; y < height; ++y)
         for (U32 x = 0; x < 3; ++x)
            image.indices.push_back(U8((y * 3 + x) % 8));
      GBitmap bitmap;
      ASSERT_TRUE(load(ImageFixtures::encodeGif(image), bitmap));
      for (U32 y = 0; y < height; ++y)
         for (U32 x = 0; x < 3; ++x)
         {
            ColorI color;
            ASSERT_TRUE(bitmap.getColor(x, y, color));
            EXPECT_EQ(color, mapColor((y * 3 + x) % 8)) << x << "," << y;
         }
   }
}

TEST(BitmapGifTest, AnImageLargerThanItsDataCanHoldIsRefusedBeforeAllocating)
{
   // An 8000 x 8000 screen and image (a bitmap within the limit) with a few bytes of data: LZW
   // gives at most 4096 pixels a code of at least 3 bits.
   EngineStart::startConsole();
   std::string bytes = ImageFixtures::encodeGif(offsetImage(0));
   auto put16 = [&](size_t at, U16 value) {
      bytes[at] = char(value);
      bytes[at + 1] = char(value >> 8);
   };
   const size_t descriptor = 13 + 8 * 3;
   put16(6, 8000);
   put16(8, 8000);
   put16(descriptor + 1, 0);
   put16(descriptor + 3, 0);
   put16(descriptor + 5, 8000);
   put16(descriptor + 7, 8000);
   {
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_FALSE(load(bytes, bitmap));
      EXPECT_TRUE(capture.contains("GBitmap::readGif - (stream): 8000 x 8000 pixels need more image data"))
         << capture.all();
      EXPECT_EQ(bitmap.bits, nullptr);
   }
   EXPECT_PEAK_MEMORY_WITHIN(8u << 20, [&] {
      GBitmap bitmap;
      load(bytes, bitmap);
   });
}

TEST(BitmapGifTest, TheScreenAroundAnImageShowsTheBackgroundColourOrIsClear)
{
   // A 20 x 10 image at +10+12 on a 64 x 48 screen whose background index is 6: every pixel
   // outside the image has the background colour, or is clear with a transparent index; with
   // no global map the background is black.
   EngineStart::startConsole();
   struct Case
   {
      const char* what;
      int transparentIndex;
      bool globalMap;
      ColorI outside;
   } cases[] = {{"background colour", -1, true, mapColor(6)},
                {"transparent index", 2, true, ColorI(0, 0, 0, 0)},
                {"no global map", -1, false, ColorI(0, 0, 0, 255)}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      GifImage image;
      image.screenWidth = 64;
      image.screenHeight = 48;
      image.background = 6;
      (c.globalMap ? image.globalMap : image.localMap) = eightColors();
      image.left = 10;
      image.top = 12;
      image.width = 20;
      image.height = 10;
      image.indices.assign(200, 3);
      image.transparentIndex = c.transparentIndex;
      GBitmap bitmap;
      ASSERT_TRUE(load(ImageFixtures::encodeGif(image), bitmap));
      for (U32 y = 0; y < 48; ++y)
         for (U32 x = 0; x < 64; ++x)
         {
            const bool inside = x >= 10 && x < 30 && y >= 12 && y < 22;
            ColorI color;
            ASSERT_TRUE(bitmap.getColor(x, y, color));
            ASSERT_EQ(color, inside ? mapColor(3) : c.outside) << x << "," << y;
         }
   }
}

TEST(BitmapGifTest, LocalColourMapWinsOverTheGlobalOne)
{
   EngineStart::startConsole();
   GifImage image = offsetImage(0);
   image.localMap = {png_color{1, 2, 3}, png_color{4, 5, 6}, png_color{7, 8, 9}, png_color{10, 11, 12}};
   image.indices = {0, 1, 2, 3};
   GBitmap bitmap;
   ASSERT_TRUE(load(ImageFixtures::encodeGif(image), bitmap));
   ColorI color;
   bitmap.getColor(2, 2, color);
   EXPECT_EQ(color, ColorI(10, 11, 12, 255));
}

TEST(BitmapGifTest, ImagesThatDoNotFitAreRefused)
{
   EngineStart::startConsole();
   struct Case
   {
      const char* name;
      std::string bytes;
      const char* message;
   };
   // The image descriptor follows the 13-byte header and the 8-entry global map.
   const size_t descriptor = 13 + 8 * 3;
   std::string outside = ImageFixtures::encodeGif(offsetImage(0));
   outside[descriptor + 1] = 3; // left = 3: columns 3 and 4 of a 4-wide screen
   std::string below = ImageFixtures::encodeGif(offsetImage(0));
   below[descriptor + 3] = 2; // top = 2: rows 2 and 3 of a 3-high screen

   // Indices up to 7 over a map cut down to 2 entries.
   std::string smallMap = ImageFixtures::encodeGif(offsetImage(0));
   smallMap[10] = char((smallMap[10] & ~0x07) | 0x00);
   smallMap.erase(13 + 2 * 3, 6 * 3);

   // The global map's flag cleared and its entries taken out.
   std::string noMap = ImageFixtures::encodeGif(offsetImage(0));
   noMap[10] = char(noMap[10] & 0x7F);
   noMap.erase(13, 8 * 3);

   std::string noImage = ImageFixtures::encodeGif(offsetImage(0)).substr(0, descriptor);
   noImage += ';';

   GifImage emptyScreen = offsetImage(0);
   std::string zeroScreen = ImageFixtures::encodeGif(emptyScreen);
   zeroScreen[6] = zeroScreen[7] = 0;

   const Case cases[] = {
      {"right of the screen", outside, "outside the logical screen"},
      {"below the screen", below, "outside the logical screen"},
      {"index beyond the map", smallMap, "colour index"},
      {"no colour map", noMap, "no colour map"},
      {"no image", noImage, "no image"},
      {"zero-width screen", zeroScreen, "logical screen"},
      {"not a GIF", std::string("GIF00zzzzzzzzzzzzzzzzzz"), "GBitmap::readGif"},
      {"truncated", ImageFixtures::encodeGif(offsetImage(0)).substr(0, descriptor + 12), "GBitmap::readGif"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_FALSE(load(c.bytes, bitmap));
      EXPECT_TRUE(capture.contains(c.message)) << capture.all();
   }
}
