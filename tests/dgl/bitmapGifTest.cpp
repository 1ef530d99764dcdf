// The GIF reader: the background index and the image's place on the screen, and the files
// whose placement or colour indices do not fit.
#include <gtest/gtest.h>

#include "dgl/gBitmap.h"
#include "dgl/imageFixtures.h"
#include "support/engineStart.h"
#include "math/mColor.h"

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
                 {0, 0, ColorI(0, 0, 0, 255)}, {3, 2, ColorI(0, 0, 0, 255)}};
   for (const auto& pixel : pixels)
   {
      ASSERT_TRUE(bitmap.getColor(pixel.x, pixel.y, color));
      EXPECT_EQ(color, pixel.expected) << pixel.x << "," << pixel.y;
   }
}

TEST(BitmapGifTest, BackgroundIndexBecomesClearInRgba)
{
   EngineStart::startConsole();
   GifImage image = offsetImage(5);
   image.extensionFirst = true;
   GBitmap bitmap;
   ASSERT_TRUE(load(ImageFixtures::encodeGif(image), bitmap));
   EXPECT_EQ(bitmap.getFormat(), RGBA);
   ColorI color;
   bitmap.getColor(2, 1, color);
   EXPECT_EQ(color, ColorI(0, 0, 0, 0)) << "index 5 is the background";
   bitmap.getColor(1, 1, color);
   EXPECT_EQ(color, mapColor(0));
   bitmap.getColor(2, 2, color);
   EXPECT_EQ(color, mapColor(7));
   bitmap.getColor(0, 0, color);
   EXPECT_EQ(color, ColorI(0, 0, 0, 0)) << "outside the image";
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
