// The JPEG reader over files libjpeg writes (colour, greyscale, CMYK), damaged files, and the
// writer, whose output libjpeg reads back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "dgl/gBitmap.h"
#include "dgl/imageFixtures.h"
#include "support/instrumentedBuilds.h"
#include "support/engineStart.h"
#include "math/mColor.h"
#include "support/peakMemory.h"

using ImageFixtures::readStream;

namespace
{
// A smooth image (JPEG keeps it almost exactly) of the given channels.
std::vector<U8> smoothPixels(U32 width, U32 height, U32 channels)
{
   std::vector<U8> pixels;
   for (U32 y = 0; y < height; ++y)
      for (U32 x = 0; x < width; ++x)
         for (U32 c = 0; c < channels; ++c)
            pixels.push_back(U8(60 + x * 2 + y + c * 40));
   return pixels;
}

bool load(const std::string& bytes, GBitmap& bitmap)
{
   MemStream stream = readStream(bytes);
   return bitmap.readJpeg(stream);
}

// Every byte within tolerance of the reference.
void expectClose(const U8* actual, const std::vector<U8>& expected, int tolerance)
{
   for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_LE(std::abs(int(actual[i]) - int(expected[i])), tolerance) << "byte " << i;
}
} // namespace

TEST(BitmapJpegTest, ColourAndGreyLoad)
{
   EngineStart::startConsole();
   const struct
   {
      const char* name;
      int components;
      int colorSpace;
      BitmapFormat format;
   } cases[] = {{"RGB", 3, JCS_RGB, RGB}, {"grey", 1, JCS_GRAYSCALE, Alpha}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::vector<U8> pixels = smoothPixels(24, 17, U32(c.components));
      GBitmap bitmap;
      ASSERT_TRUE(load(ImageFixtures::encodeJpeg(24, 17, c.components, c.colorSpace, pixels), bitmap));
      EXPECT_EQ(bitmap.getFormat(), c.format);
      EXPECT_EQ(bitmap.getWidth(), 24u);
      EXPECT_EQ(bitmap.getHeight(), 17u);
      EXPECT_EQ(bitmap.getNumMipLevels(), 1u);
      expectClose(bitmap.getBits(), pixels, 6);
   }
}

TEST(BitmapJpegTest, CmykAndDamagedFilesFailWithAMessage)
{
   EngineStart::startConsole();
   std::string cmyk = ImageFixtures::encodeJpeg(8, 8, 4, JCS_CMYK, smoothPixels(8, 8, 4));
   std::string good = ImageFixtures::encodeJpeg(32, 32, 3, JCS_RGB, smoothPixels(32, 32, 3));
   std::string scrambledHeader = good;
   for (size_t i = 2; i < 40; ++i)
      scrambledHeader[i] = char(0xFF);
   const struct
   {
      const char* name;
      std::string bytes;
      const char* message;
   } cases[] = {
      {"CMYK", cmyk, "only greyscale and colour"},
      {"empty", std::string(), "GBitmap::readJpeg"},
      {"not a JPEG", std::string("\x89PNG\r\n\x1a\n........"), "GBitmap::readJpeg"},
      {"cut in the header", good.substr(0, 100), "GBitmap::readJpeg"},
      {"cut in the data", good.substr(0, good.size() - 200), "GBitmap::readJpeg"},
      {"scrambled header", scrambledHeader, "GBitmap::readJpeg"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_FALSE(load(c.bytes, bitmap));
      EXPECT_TRUE(capture.contains(c.message)) << capture.all();
   }
}

TEST(BitmapJpegTest, WrittenFilesDecodeWithLibjpeg)
{
   EngineStart::startConsole();
   for (BitmapFormat format : {RGB, Alpha})
   {
      SCOPED_TRACE(testing::Message() << "format " << format);
      GBitmap bitmap(40, 30, false, format);
      std::vector<U8> pixels = smoothPixels(40, 30, bitmap.getBytesPerPixel());
      std::memcpy(bitmap.getWritableBits(), pixels.data(), pixels.size());
      std::vector<char> buffer(1 << 16);
      MemStream out(U32(buffer.size()), buffer.data());
      ASSERT_TRUE(bitmap.writeJPEG(out));
      ImageFixtures::Decoded decoded = ImageFixtures::decodeJpeg(ImageFixtures::written(buffer, out));
      ASSERT_TRUE(decoded.ok);
      EXPECT_EQ(decoded.width, 40u);
      EXPECT_EQ(decoded.height, 30u);
      EXPECT_EQ(decoded.channels, bitmap.getBytesPerPixel());
      expectClose(decoded.pixels.data(), pixels, 8);
   }
}

TEST(BitmapJpegTest, QualitySettingChangesTheOutput)
{
   EngineStart::startConsole();
   GBitmap bitmap(64, 64, false, RGB);
   for (U32 i = 0; i < bitmap.getByteSize(); ++i)
      bitmap.getWritableBits()[i] = U8((i * 37) ^ (i >> 5));
   S32 saved = GBitmap::sJpegQuality;
   EXPECT_EQ(saved, 90);
   std::vector<U32> sizes;
   for (S32 quality : {10, 95})
   {
      GBitmap::sJpegQuality = quality;
      std::vector<char> buffer(1 << 16);
      MemStream out(U32(buffer.size()), buffer.data());
      ASSERT_TRUE(bitmap.writeJPEG(out));
      sizes.push_back(out.getPosition());
   }
   GBitmap::sJpegQuality = saved;
   EXPECT_LT(sizes[0], sizes[1]);
}

TEST(BitmapJpegTest, WriterRefusesFormatsHeightsAndFullStreams)
{
   EngineStart::startConsole();
   std::vector<char> buffer(1 << 20);
   const struct
   {
      U32 height;
      BitmapFormat format;
      bool written;
   } cases[] = {{4095, RGB, true}, {4096, RGB, false}, {2, RGBA, false}, {2, Palettized, false},
                {2, Luminance, false}, {2, RGB5551, false}};
   for (const auto& c : cases)
   {
      GBitmap bitmap(1, c.height, false, c.format);
      MemStream out(U32(buffer.size()), buffer.data());
      EXPECT_EQ(bitmap.writeJPEG(out), c.written) << c.height << " rows, format " << c.format;
   }
   GBitmap large(256, 256, false, RGB);
   for (U32 i = 0; i < large.getByteSize(); ++i)
      large.getWritableBits()[i] = U8(i * 13);
   std::vector<char> small(100);
   MemStream full(U32(small.size()), small.data());
   ImageFixtures::ConsoleLines capture;
   EXPECT_FALSE(large.writeJPEG(full));
   EXPECT_TRUE(capture.contains("GBitmap::writeJPEG")) << capture.all();
}

TEST(BitmapJpegTest, AHugeDeclaredSizeIsRefusedBeforeLibjpegAllocatesForIt)
{
   EngineStart::startConsole();
   const std::string hostile = ImageFixtures::progressiveJpegDeclaring(61938, 59882);
   ASSERT_FALSE(hostile.empty());
   ASSERT_LT(hostile.size(), 1024u);
   {
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(load(hostile, bitmap));
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(InstrumentedSlowdown));
      EXPECT_TRUE(capture.contains("GBitmap::readJpeg - (stream): 61938 x 59882 pixels")) << capture.all();
      EXPECT_EQ(bitmap.bits, nullptr);
   }
   EXPECT_PEAK_MEMORY_WITHIN(100u << 20, [&] {
      GBitmap bitmap;
      load(hostile, bitmap);
   });
}

TEST(BitmapJpegTest, ScansBeyondWhatAPictureNeedsAreRefused)
{
   EngineStart::startConsole();
   // Each scan of a progressive file is a pass over every coefficient: 200 scans of an 8192 x
   // 8192 image took half a minute to read.
   // The scans are counted from the markers before any is decoded: a file of 17 was refused only
   // after its first 16 had been decoded (2 s).
   for (const U32 extra : {7u, 200u})
   {
      SCOPED_TRACE(extra);
      const std::string endless = ImageFixtures::progressiveJpegDeclaring(8192, 8192, extra);
      ASSERT_FALSE(endless.empty());
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(load(endless, bitmap));
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500 * InstrumentedSlowdown));
      EXPECT_TRUE(capture.contains("GBitmap::readJpeg - (stream): 8192 x 8192 pixels in 17 scans or more")) << capture.all();
      EXPECT_PEAK_MEMORY_WITHIN(4u << 20, [&] {
         GBitmap inChild;
         load(endless, inChild);
      });
   }
   // A small picture may have many scans; a large one its usual ten or so.
   for (const auto& [side, extra] : {std::pair<U16, U32>{64, 200}, {4096, 6}})
   {
      GBitmap bitmap;
      EXPECT_TRUE(load(ImageFixtures::progressiveJpegDeclaring(side, side, extra), bitmap)) << side;
   }
}

TEST(BitmapJpegTest, LibjpegsWorkingMemoryIsBoundedByTheBitmapItFills)
{
   EngineStart::startConsole();
   // A sliver one pixel wide: its bitmap is small (190 KB), but every pixel of it stands for a
   // block of 64 coefficients that a progressive file keeps until its last scan (3 MB). And a
   // progressive file of 8192 x 8192 colour pixels: its bitmap (192 MB) and its coefficients
   // (192 MB) are more than the bitmap limit (256 MB) together, and took 817 MB.
   const struct
   {
      U16 width, height;
   } cases[] = {{1, 65000}, {8192, 8192}, {7000, 7000}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.width);
      const std::string hostile = ImageFixtures::progressiveJpegDeclaring(c.width, c.height);
      ASSERT_FALSE(hostile.empty());
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_PEAK_MEMORY_WITHIN(8u << 20, [&] {
         GBitmap inChild;
         load(hostile, inChild);
      });
      EXPECT_FALSE(load(hostile, bitmap));
      EXPECT_TRUE(capture.contains("GBitmap::readJpeg - (stream): " + std::to_string(c.width) + " x " +
                                   std::to_string(c.height) + " pixels need more working memory"))
         << capture.all();
   }
   // Within the bound: the bitmap and the coefficients of 5000 x 5000 colour pixels (143 MB).
   const std::string large = ImageFixtures::progressiveJpegDeclaring(5000, 5000);
   GBitmap bitmap;
   EXPECT_TRUE(load(large, bitmap));
   EXPECT_PEAK_MEMORY_WITHIN(192u << 20, [&] {
      GBitmap inChild;
      load(large, inChild);
   });
}
