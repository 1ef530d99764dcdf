// The PNG reader over files libpng writes (every colour type the engine maps, low and high bit
// depths, transparency chunks, interlacing, tall images), damaged files, and the writer, whose
// output libpng reads back.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstring>

#include "core/frameAllocator.h"
#include "dgl/gBitmap.h"
#include "dgl/imageFixtures.h"
#include "support/instrumentedBuilds.h"
#include "support/engineStart.h"
#include "math/mColor.h"
#include "support/peakMemory.h"

using ImageFixtures::PngImage;
using ImageFixtures::readStream;

namespace
{
// Packs values of bitDepth bits, most significant first, as PNG rows store them.
std::vector<U8> packRow(const std::vector<U32>& values, int bitDepth)
{
   // Values must already fit in bitDepth bits, since the packing below 8 bits does not mask them
   // and an excess bit would spill into the sample before.
   std::vector<U8> row;
   if (bitDepth >= 8)
   {
      // Depths of 8 and 16 need no bit packing. A 16-bit sample goes out high byte first, the
      // order PNG uses, so 0x1234 becomes 0x12, 0x34.
      for (U32 value : values)
      {
         if (bitDepth == 16)
            row.push_back(U8(value >> 8));
         row.push_back(U8(value));
      }
      return row;
   }
   U32 bits = 0, count = 0;
   for (U32 value : values)
   {
      bits = (bits << bitDepth) | value;
      count += U32(bitDepth);
      // Depths 1, 2 and 4 all divide 8, so count lands exactly on 8 and no sample is split between
      // two bytes.
      if (count == 8)
      {
         row.push_back(U8(bits));
         bits = count = 0;
      }
   }
   // A row that ends inside a byte has its samples moved to the high bits and zeros below. The
   // 4-bit row 3, 4, 5 gives 0x34 and then 0x50.
   if (count)
      row.push_back(U8(bits << (8 - count)));
   return row;
}

// An image of width x height whose sample (x, y, channel) is sample(x, y, channel).
template <typename Sample>
PngImage makeImage(U32 width, U32 height, int colorType, int bitDepth, U32 channels, Sample sample)
{
   PngImage image;
   image.width = width;
   image.height = height;
   image.colorType = colorType;
   image.bitDepth = bitDepth;
   for (U32 y = 0; y < height; ++y)
   {
      // Each row is packed on its own because a PNG row starts on a byte boundary; packing the
      // whole image at once would run the rows together whenever a row ends inside a byte.
      std::vector<U32> values;
      for (U32 x = 0; x < width; ++x)
         for (U32 c = 0; c < channels; ++c)
            values.push_back(sample(x, y, c));
      image.rows.push_back(packRow(values, bitDepth));
   }
   return image;
}

// libpng's memory comes from the frame allocator while it has room, as in the program.
class BitmapPngTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      // SetUp runs before each test, but the allocator belongs to the whole process, so only the
      // first test to get here sets it up.
      if (!FrameAllocator::isInitialized())
         FrameAllocator::init(FrameAllocator::DefaultSize);
      waterMark = FrameAllocator::getWaterMark();
   }
   // Every read and write gives back the frame memory it took.
   void TearDown() override { EXPECT_EQ(FrameAllocator::getWaterMark(), waterMark); }

   // The frame allocator's mark when the test began. TearDown compares against it, and the damaged
   // file test does so after each file.
   U32 waterMark = 0;
};

bool load(const std::string& bytes, GBitmap& bitmap)
{
   MemStream stream = readStream(bytes);
   return bitmap.readPng(stream);
}

ColorI colorAt(const GBitmap& bitmap, U32 x, U32 y)
{
   ColorI color;
   // A failed lookup is recorded without stopping the test, so the caller goes on to compare a
   // default colour.
   EXPECT_TRUE(bitmap.getColor(x, y, color));
   return color;
}
} // namespace

TEST_F(BitmapPngTest, ColourTypesMapToTheirFormats)
{
   // At (2, 1) the channels come to 100 + 7 = 107, then 137 and 167, which are the colours the RGB
   // cases below expect.
   auto rgbSample = [](U32 x, U32 y, U32 c) { return (x * 50 + y * 7 + c * 30) & 255; };
   struct Case
   {
      const char* name;
      PngImage image;
      BitmapFormat format;
      // This is the last pixel of a 3 x 2 image, so it comes out right only if the second row and
      // the end of a packed row were both read properly.
      ColorI pixel21; // the colour at (2, 1)
   };
   // The indices run from 0 to 5, and (2, 1) holds 5. Its palette entry is (200, 5, 245) and its
   // alpha is 32.
   PngImage paletteTrns = makeImage(3, 2, PNG_COLOR_TYPE_PALETTE, 8, 1, [](U32 x, U32 y, U32) { return x + y * 3; });
   for (U8 i = 0; i < 6; ++i)
      paletteTrns.palette.push_back(png_color{U8(i * 40), U8(i), U8(250 - i)});
   paletteTrns.paletteAlpha = {255, 0, 128, 7, 64, 32};
   // The same indices at half a byte each, so a row of three fills one byte and half of the next.
   // No alpha list is given, and the expected format is therefore RGB.
   PngImage palette4 = makeImage(3, 2, PNG_COLOR_TYPE_PALETTE, 4, 1, [](U32 x, U32 y, U32) { return x + y * 3; });
   palette4.palette = paletteTrns.palette;
   // The sample at (2, 1) is 201. An Alpha bitmap reports its single byte in all four channels,
   // which is why the grey cases expect the same number four times.
   PngImage grey = makeImage(3, 2, PNG_COLOR_TYPE_GRAY, 8, 1, [](U32 x, U32 y, U32) { return x * 100 + y; });
   PngImage grey1 = makeImage(3, 2, PNG_COLOR_TYPE_GRAY, 1, 1, [](U32 x, U32, U32) { return x & 1; });
   // Low depths are stretched to the full 0 to 255 range. Here (2, 1) holds 3, the largest 2-bit
   // value, and must read as 255; in the 4-bit image it holds 11, which becomes 11 * 17 = 187.
   PngImage grey2 = makeImage(3, 2, PNG_COLOR_TYPE_GRAY, 2, 1, [](U32 x, U32 y, U32) { return (x + y) & 3; });
   PngImage grey4 = makeImage(3, 2, PNG_COLOR_TYPE_GRAY, 4, 1, [](U32 x, U32 y, U32) { return x * 5 + y; });
   PngImage greyTrns = makeImage(3, 2, PNG_COLOR_TYPE_GRAY, 8, 1, [](U32 x, U32, U32) { return x * 10; });
   greyTrns.hasTransparentValue = true;
   // The column x = 2 holds 20, so its pixels become fully transparent. One byte a pixel cannot
   // carry both grey and alpha, hence the RGBA format expected.
   greyTrns.transparentValue.gray = 20;
   // At (2, 1) the sample is 0xC97F, and 201 (0xC9) is expected after the reduction to 8 bits.
   PngImage grey16 = makeImage(3, 2, PNG_COLOR_TYPE_GRAY, 16, 1, [](U32 x, U32 y, U32) { return (x * 100 + y) << 8 | 0x7F; });
   PngImage greyAlpha = makeImage(3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, [](U32 x, U32, U32 c) { return c ? 99 : x * 9; });
   PngImage rgb = makeImage(3, 2, PNG_COLOR_TYPE_RGB, 8, 3, rgbSample);
   PngImage rgbTrns = rgb;
   rgbTrns.hasTransparentValue = true;
   // The members are in libpng's order: palette index, red, green, blue, grey. The colour is that
   // of pixel (2, 1), which must read with alpha 0.
   rgbTrns.transparentValue = {0, U16(rgbSample(2, 1, 0)), U16(rgbSample(2, 1, 1)), U16(rgbSample(2, 1, 2)), 0};
   // The 8-bit samples are moved to the high byte, so the reduced image must give the same colours
   // as the plain RGB one.
   PngImage rgb16 = makeImage(3, 2, PNG_COLOR_TYPE_RGB, 16, 3, [&](U32 x, U32 y, U32 c) { return rgbSample(x, y, c) << 8; });
   PngImage rgba = makeImage(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, [&](U32 x, U32 y, U32 c) { return c == 3 ? 77 : rgbSample(x, y, c); });
   PngImage interlaced = rgba;
   interlaced.interlaced = true;

   const Case cases[] = {
      {"palette with transparency", paletteTrns, RGBA, ColorI(200, 5, 245, 32)},
      {"4-bit palette", palette4, RGB, ColorI(200, 5, 245, 255)},
      {"grey", grey, Alpha, ColorI(201, 201, 201, 201)},
      {"1-bit grey", grey1, Alpha, ColorI(0, 0, 0, 0)},
      {"2-bit grey", grey2, Alpha, ColorI(255, 255, 255, 255)},
      {"4-bit grey", grey4, Alpha, ColorI(187, 187, 187, 187)},
      {"grey with a transparent value", greyTrns, RGBA, ColorI(20, 20, 20, 0)},
      {"16-bit grey", grey16, Alpha, ColorI(201, 201, 201, 201)},
      {"grey with alpha", greyAlpha, RGBA, ColorI(18, 18, 18, 99)},
      {"RGB", rgb, RGB, ColorI(107, 137, 167, 255)},
      {"RGB with a transparent value", rgbTrns, RGBA, ColorI(107, 137, 167, 0)},
      {"16-bit RGB", rgb16, RGB, ColorI(107, 137, 167, 255)},
      {"RGBA", rgba, RGBA, ColorI(107, 137, 167, 77)},
      {"interlaced RGBA", interlaced, RGBA, ColorI(107, 137, 167, 77)},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      GBitmap bitmap;
      // A failed load ends the test here, because the checks after it would be reading a bitmap
      // that was never filled.
      ASSERT_TRUE(load(ImageFixtures::encodePng(c.image), bitmap));
      EXPECT_EQ(bitmap.getFormat(), c.format);
      EXPECT_EQ(bitmap.getWidth(), 3u);
      EXPECT_EQ(bitmap.getHeight(), 2u);
      EXPECT_EQ(bitmap.getNumMipLevels(), 1u);
      EXPECT_EQ(colorAt(bitmap, 2, 1), c.pixel21);
   }
}

TEST_F(BitmapPngTest, InterlacedImageMatchesTheSameImagePlain)
{
   // Interlacing works on blocks of 8 x 8 pixels. Neither 37 nor 29 is a multiple of 8, so the
   // passes also have to handle partial blocks at the right and bottom edges.
   PngImage plain = makeImage(37, 29, PNG_COLOR_TYPE_RGB, 8, 3, [](U32 x, U32 y, U32 c) { return (x * 7 + y * 11 + c) & 255; });
   PngImage interlaced = plain;
   interlaced.interlaced = true;
   GBitmap a, b;
   ASSERT_TRUE(load(ImageFixtures::encodePng(plain), a));
   ASSERT_TRUE(load(ImageFixtures::encodePng(interlaced), b));
   // The sizes must agree first, since the memcmp reads a's byte count from both bitmaps.
   ASSERT_EQ(a.getByteSize(), b.getByteSize());
   EXPECT_EQ(std::memcmp(a.getBits(), b.getBits(), a.getByteSize()), 0);
}

TEST_F(BitmapPngTest, TallImagesLoadEveryRow)
{
   // Heights of exactly 2048 rows, one row more, and well past it.
   for (U32 rows : {2048u, 2049u, 5000u})
   {
      PngImage tall = makeImage(2, rows, PNG_COLOR_TYPE_GRAY, 8, 1, [](U32 x, U32 y, U32) { return (y + x) & 255; });
      GBitmap bitmap;
      ASSERT_TRUE(load(ImageFixtures::encodePng(tall), bitmap)) << rows;
      ASSERT_EQ(bitmap.getHeight(), rows);
      // The sample is (x + y) & 255, so the last of 5000 rows starts with 4999 & 255 = 135 and has
      // 136 beside it.
      EXPECT_EQ(bitmap.getAddress(0, S32(rows - 1))[0], U8((rows - 1) & 255)) << rows;
      // Row 2047 exists at all three heights, and its second pixel is 2048 & 255 = 0.
      EXPECT_EQ(bitmap.getAddress(1, 2047)[0], U8(2048 & 255)) << rows;
      EXPECT_EQ(bitmap.getAddress(1, S32(rows - 1))[0], U8(rows & 255)) << rows;
   }
}

TEST_F(BitmapPngTest, DamagedFilesFailWithAMessage)
{
   PngImage rgb = makeImage(16, 16, PNG_COLOR_TYPE_RGB, 8, 3, [](U32 x, U32 y, U32 c) { return x ^ y ^ c; });
   std::string good = ImageFixtures::encodePng(rgb);
   std::string badCrc = good;
   // The signature takes 8 bytes, the chunk's length and type 4 each and its data 13, so the CRC
   // fills bytes 29 to 32 and this changes the last of them.
   badCrc[33 - 1] ^= 0x55; // the header chunk's CRC
   std::string badData = good;
   // The signature and header chunk (33 bytes) and the next chunk's length and type (8 more) stay
   // whole, as does the 12-byte end chunk, so the damage falls between them.
   for (size_t i = 45; i < good.size() - 20; ++i)
      badData[i] = char(0xA5);
   const struct
   {
      const char* name;
      std::string bytes;
      // Text that must appear in the console output. The last two cases ask only for the reader's
      // prefix, so the rest of their message may vary.
      const char* message;
   } cases[] = {
      {"not a PNG", "GIF89a not a png at all", "not a PNG"},
      {"signature only", good.substr(0, 8), "cut short"},
      {"cut in the data", good.substr(0, good.size() / 2), "cut short"},
      {"header CRC", badCrc, "GBitmap::readPng"},
      {"scrambled data", badData, "GBitmap::readPng"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_FALSE(load(c.bytes, bitmap));
      EXPECT_TRUE(capture.contains(c.message)) << capture.all();
      // Checked after every file as well as in TearDown, so a failure that keeps frame memory is
      // reported under the name of its case.
      EXPECT_EQ(FrameAllocator::getWaterMark(), waterMark);
   }
}

TEST_F(BitmapPngTest, HugeDimensionsAreRefusedBeforeAllocating)
{
   // A header of 60000 x 60000 RGBA pixels (about 13 GB) with no data behind it.
   PngImage small = makeImage(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, [](U32, U32, U32) { return 1; });
   std::string bytes = ImageFixtures::encodePng(small);
   // Writes a number high byte first, as PNG stores them: 60000 is 0x0000EA60 and goes out as 00
   // 00 EA 60.
   auto put32 = [&](size_t at, U32 value) {
      for (int i = 0; i < 4; ++i)
         bytes[at + i] = char(value >> (24 - 8 * i));
   };
   // The header chunk's data starts at byte 16, after the 8-byte signature, the length and the
   // type. Width comes first, with height four bytes on.
   put32(16, 60000);
   put32(20, 60000);
   // A chunk's CRC covers its type and data, here 4 + 13 = 17 bytes from byte 12. It must be
   // computed after both sizes are written, or the file would be turned down for its CRC and the
   // size never judged.
   U32 crc = U32(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
   put32(29, crc);
   GBitmap bitmap;
   ImageFixtures::ConsoleLines capture;
   EXPECT_FALSE(load(bytes, bitmap));
   EXPECT_TRUE(capture.contains("60000 x 60000 pixels")) << capture.all();
   EXPECT_EQ(bitmap.bits, nullptr);
}

TEST_F(BitmapPngTest, WrittenFilesDecodeWithLibpng)
{
   for (BitmapFormat format : {RGB, RGBA, Alpha})
      for (bool search : {false, true})
      {
         SCOPED_TRACE(testing::Message() << "format " << format << (search ? " searched" : ""));
         GBitmap bitmap(13, 7, false, format);
         // The bytes run 0, 2, 4, 7, 9 and so on, wrapping at 256, so neighbouring pixels and
         // channels differ and a swap or shift would show.
         for (U32 i = 0; i < bitmap.getByteSize(); ++i)
            bitmap.getWritableBits()[i] = U8(i * 7 / 3);
         std::vector<char> buffer(1 << 16);
         MemStream out(U32(buffer.size()), buffer.data());
         ASSERT_TRUE(bitmap.writePNG(out, search));
         ImageFixtures::Decoded decoded = ImageFixtures::decodePng(ImageFixtures::written(buffer, out));
         ASSERT_TRUE(decoded.ok);
         EXPECT_EQ(decoded.width, 13u);
         EXPECT_EQ(decoded.height, 7u);
         // An Alpha bitmap has one byte a pixel, so it must come back as a one-channel image.
         EXPECT_EQ(decoded.channels, bitmap.getBytesPerPixel());
         // The whole buffers are compared, which holds only while the bitmap keeps its rows
         // without padding: 13 RGB pixels are 39 bytes a row and 273 in all.
         EXPECT_EQ(std::vector<U8>(bitmap.getBits(), bitmap.getBits() + bitmap.getByteSize()), decoded.pixels);
      }
}

TEST_F(BitmapPngTest, SearchedEncodingIsNoLargerThanTheDefault)
{
   GBitmap bitmap(64, 64, false, RGB);
   // A row is 64 * 3 = 192 bytes. Its first half repeats the row's number and its second half
   // cycles through 255 down to 249, so the two halves compress differently.
   for (U32 i = 0; i < bitmap.getByteSize(); ++i)
      bitmap.getWritableBits()[i] = U8((i % 192) < 96 ? i / 192 : 255 - i % 7);
   std::vector<char> plainBuffer(1 << 16), searchedBuffer(1 << 16);
   MemStream plain(U32(plainBuffer.size()), plainBuffer.data());
   MemStream searched(U32(searchedBuffer.size()), searchedBuffer.data());
   ASSERT_TRUE(bitmap.writePNG(plain, false));
   ASSERT_TRUE(bitmap.writePNG(searched, true));
   // Both streams started empty, so their positions are the sizes of the two files. Equal sizes
   // pass.
   EXPECT_LE(searched.getPosition(), plain.getPosition());
}

TEST_F(BitmapPngTest, WriterRefusesFormatsAndHeightsItDoesNotTake)
{
   // Far more room than the tallest image needs (4095 rows of 3 bytes), so a refusal cannot come
   // from a full stream.
   std::vector<char> buffer(1 << 20);
   const struct
   {
      // 4095 rows is the tallest image written and 4096 the first refused.
      U32 height;
      BitmapFormat format;
      bool written;
   } cases[] = {{4095, RGB, true}, {4096, RGB, false}, {2, Palettized, false}, {2, RGB565, false},
                {2, Luminance, false}, {2, Intensity, false}};
   for (const auto& c : cases)
   {
      GBitmap bitmap(1, c.height, false, c.format);
      MemStream out(U32(buffer.size()), buffer.data());
      EXPECT_EQ(bitmap.writePNG(out), c.written) << c.height << " rows, format " << c.format;
   }
   GBitmap empty;
   MemStream out(U32(buffer.size()), buffer.data());
   EXPECT_FALSE(empty.writePNG(out));
}

TEST_F(BitmapPngTest, WriteIntoAFullStreamFails)
{
   GBitmap bitmap(32, 32, false, RGB);
   // The signature and header chunk take 33 of the 40 bytes. The 7 left cannot hold even an empty
   // chunk, which needs 12, so the write fails however well the pixels compress.
   std::vector<char> buffer(40);
   MemStream out(U32(buffer.size()), buffer.data());
   ImageFixtures::ConsoleLines capture;
   EXPECT_FALSE(bitmap.writePNG(out));
   EXPECT_TRUE(capture.contains("GBitmap::writePNG")) << capture.all();
}

TEST_F(BitmapPngTest, CompressedDataAfterTheImageIsNotInflated)
{
   // One pixel, then four gibibytes of zeros in the same deflate stream (four megabytes of
   // file): the reader stops at the end of the image's rows, and leaves the stream just past
   // the file's end chunk.
   PngImage pixel = makeImage(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, [](U32, U32, U32 c) { return 10 + c; });
   // The shift is done in 64 bits because four gibibytes does not fit in 32. The five bytes of
   // "after" stand for whatever follows the image in a longer stream.
   const std::string bytes = ImageFixtures::encodePngWithTail(pixel, U64(4) << 30) + "after";
   ASSERT_LT(bytes.size(), 8u << 20);
   MemStream stream = readStream(bytes);
   GBitmap bitmap;
   const auto start = std::chrono::steady_clock::now();
   // Read directly and not through load(), because the stream's position is needed afterwards.
   ASSERT_TRUE(bitmap.readPng(stream));
   // The time limit is what shows that the zeros were not inflated; the pixel would be right
   // either way.
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(InstrumentedSlowdown));
   EXPECT_EQ(colorAt(bitmap, 0, 0), ColorI(10, 11, 12, 13));
   EXPECT_EQ(stream.getPosition(), bytes.size() - 5);
}

TEST_F(BitmapPngTest, ASizeTheFileCannotHoldIsRefusedBeforeAllocating)
{
   // 8192 x 8192 RGB is within the bitmap limit, but its rows need at least 195 KB of deflate
   // data (at most 1032 bytes come of one), and the file has a few bytes.
   PngImage small = makeImage(1, 1, PNG_COLOR_TYPE_RGB, 8, 3, [](U32, U32, U32) { return 1; });
   std::string bytes = ImageFixtures::encodePng(small);
   auto put32 = [&](size_t at, U32 value) {
      for (int i = 0; i < 4; ++i)
         bytes[at + i] = char(value >> (24 - 8 * i));
   };
   put32(16, 8192);
   put32(20, 8192);
   put32(29, U32(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17)));
   {
      // The block ends the life of this bitmap and capture before the memory measurement below
      // begins.
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_FALSE(load(bytes, bitmap));
      EXPECT_TRUE(capture.contains("GBitmap::readPng - (stream): 8192 x 8192 pixels need more compressed data"))
         << capture.all();
      EXPECT_EQ(bitmap.bits, nullptr);
   }
   // The pixels would take 8192 * 8192 * 3 bytes, or 192 MB, so an allocation made before the
   // refusal would far exceed the 8 MB allowed.
   EXPECT_PEAK_MEMORY_WITHIN(8u << 20, [&] {
      GBitmap bitmap;
      load(bytes, bitmap);
   });
}

TEST_F(BitmapPngTest, AnImageOfTheWrongSizeIsRefusedFromItsHeader)
{
   PngImage image = makeImage(16, 8, PNG_COLOR_TYPE_GRAY, 8, 1, [](U32 x, U32, U32) { return x; });
   const std::string bytes = ImageFixtures::encodePng(image);
   const struct
   {
      U32 width;
      U32 height;
      // The 8 x 16 case has the same number of pixels as the image, so width and height must each
      // be compared, not just their product.
      bool read;
   } cases[] = {{16, 8, true}, {8, 16, false}, {256, 256, false}};
   for (const auto& c : cases)
   {
      MemStream stream = readStream(bytes);
      GBitmap bitmap;
      ImageFixtures::ConsoleLines capture;
      EXPECT_EQ(bitmap.readPngOfSize(stream, c.width, c.height), c.read) << c.width << " x " << c.height;
      EXPECT_EQ(bitmap.bits != nullptr, c.read);
      EXPECT_EQ(capture.contains("16 x 8 pixels where"), !c.read) << capture.all();
   }
}
