// The font cache file: a font written and read back is the same font; damaged files are
// refused before the font uses them; and fonts made through the resource manager from their
// cache files, rebuilt when a file is refused, and written back when glyphs were added.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "dgl/fakePlatformFont.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/imageFixtures.h"
#include "platform/platformFont.h"
#include "support/instrumentedBuilds.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/peakMemory.h"
#include "support/tempFolder.h"
#include "support/textureStart.h"

// The platform fonts' shared drawing surface (platformWin32/winFont.h, whose GDI names clash
// with the bitmap formats').
void initFontSurface();
void shutdownFontSurface();

namespace
{
class GFontFileTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      if (!FrameAllocator::isInitialized())
         FrameAllocator::init(FrameAllocator::DefaultSize);
      TextureStart::startWithoutWindow();
   }
   void TearDown() override { TextureStart::stop(); }
};

// The bytes a font writes.
std::string written(const GFont& font)
{
   std::vector<U8> buffer(4 << 20);
   MemStream stream(U32(buffer.size()), buffer.data());
   EXPECT_TRUE(font.write(stream));
   return std::string(buffer.begin(), buffer.begin() + stream.getPosition());
}

// A font read from the bytes, or null (with the console's messages in messages).
std::unique_ptr<GFont> readBack(const std::string& bytes, std::string* messages = nullptr)
{
   std::string copy = bytes;
   MemStream stream(U32(copy.size()), copy.data(), true, false);
   auto font = std::make_unique<GFont>();
   startConsoleCapture();
   const bool read = font->read(stream);
   const std::string printed = takeConsoleCapture();
   if (messages)
      *messages = printed;
   return read ? std::move(font) : nullptr;
}

std::unique_ptr<GFont> fontWithGlyphs(const char* text)
{
   std::unique_ptr<GFont> font(FakePlatformFont::makeFont({}));
   font->getStrWidth(text);
   return font;
}

void expectSameFont(const GFont& a, const GFont& b)
{
   EXPECT_STREQ(a.getFaceName(), b.getFaceName());
   EXPECT_EQ(a.getFontSize(), b.getFontSize());
   EXPECT_EQ(a.getFontCharSet(), b.getFontCharSet());
   EXPECT_EQ(a.getHeight(), b.getHeight());
   EXPECT_EQ(a.getBaseline(), b.getBaseline());
   EXPECT_EQ(a.getAscent(), b.getAscent());
   EXPECT_EQ(a.getDescent(), b.getDescent());
   EXPECT_EQ(a.getCursorX(), b.getCursorX());
   EXPECT_EQ(a.getCursorY(), b.getCursorY());
   EXPECT_EQ(a.getCursorSheet(), b.getCursorSheet());
   ASSERT_EQ(a.getGlyphs().size(), b.getGlyphs().size());
   for (U32 i = 0; i < a.getGlyphs().size(); i++)
   {
      const GFont::Glyph& x = a.getGlyphs()[i];
      const GFont::Glyph& y = b.getGlyphs()[i];
      EXPECT_EQ(x.sheetIndex, y.sheetIndex) << i;
      EXPECT_EQ(x.x, y.x) << i;
      EXPECT_EQ(x.y, y.y) << i;
      EXPECT_EQ(x.width, y.width) << i;
      EXPECT_EQ(x.height, y.height) << i;
      EXPECT_EQ(x.xOrigin, y.xOrigin) << i;
      EXPECT_EQ(x.yOrigin, y.yOrigin) << i;
      EXPECT_EQ(x.xAdvance, y.xAdvance) << i;
   }
   for (U32 code = 0; code < GFont::RemapSize; code++)
      ASSERT_EQ(a.getRemap(UTF16(code)), b.getRemap(UTF16(code))) << code;
   ASSERT_EQ(a.getSheetCount(), b.getSheetCount());
   for (U32 sheet = 0; sheet < a.getSheetCount(); sheet++)
   {
      const GBitmap* x = a.getSheetBitmap(sheet);
      const GBitmap* y = b.getSheetBitmap(sheet);
      ASSERT_EQ(x->getFormat(), y->getFormat());
      EXPECT_EQ(0, std::memcmp(x->getBits(), y->getBits(), x->getLevelByteSize(0))) << sheet;
   }
}

U32 readU32(const std::string& bytes, size_t at)
{
   U32 value;
   std::memcpy(&value, bytes.data() + at, 4);
   return value;
}

void putU32(std::string& bytes, size_t at, U32 value)
{
   std::memcpy(bytes.data() + at, &value, 4);
}

// Where the glyph count lies: after the version, the face name and six metrics.
size_t glyphCountOffset(const std::string& bytes)
{
   return 4 + 1 + U8(bytes[4]) + 24;
}

// Where the packing cursor lies: after the last sheet's PNG (its IEND chunk and CRC).
size_t cursorOffset(const std::string& bytes)
{
   return bytes.rfind("IEND") + 8;
}

// The bytes up to the code table, then first, last and the table given as stored values.
std::string withRemap(const std::string& bytes, U32 first, U32 last, const std::vector<S32>& values,
                      S32 lengthChange = 0)
{
   std::string out = bytes.substr(0, cursorOffset(bytes) + 12);
   auto put = [&out](U32 value) { out.append(reinterpret_cast<const char*>(&value), 4); };
   put(first);
   put(last);
   std::string table;
   for (S32 value : values)
   {
      const U32 bits = U32(value);
      const char big[4] = {char(bits >> 24), char(bits >> 16), char(bits >> 8), char(bits)};
      table.append(big, 4);
   }
   std::vector<U8> packed(compressBound(uLong(table.size())));
   uLongf length = packed.size();
   compress2(packed.data(), &length, reinterpret_cast<const Bytef*>(table.data()), uLong(table.size()), 9);
   put(U32(S64(length) + lengthChange));
   out.append(reinterpret_cast<const char*>(packed.data()), length);
   return out;
}

TEST_F(GFontFileTest, AWrittenFontReadsBackTheSame)
{
   auto font = fontWithGlyphs("Hello, world!");
   // Enough glyphs for a second sheet.
   for (U32 code = 0x100; code < 0x100 + 200; code++)
      font->getCharInfo(UTF16(code));
   const std::string bytes = written(*font);
   EXPECT_EQ(readU32(bytes, 0), 3u);
   auto back = readBack(bytes);
   ASSERT_TRUE(back);
   expectSameFont(*font, *back);
   EXPECT_FALSE(back->isDirty());
   EXPECT_FALSE(back->hasPlatformFont());
   EXPECT_EQ(std::string(back->getTextureHandle(0).getName()).rfind("font_", 0), 0u);
   // Written again, the font gives the same bytes.
   EXPECT_EQ(written(*back), bytes);
}

// A font of real glyphs over many sheets, the last one nearly empty, reads back within the bounds
// on its sheets.
TEST_F(GFontFileTest, AFontOfRealGlyphsOverManySheetsReadsBackTheSame)
{
   initFontSurface();
   for (U32 size : {9u, 32u, 96u})
   {
      SCOPED_TRACE(size);
      PlatformFont* platform = createPlatformFontWithFallback("DejaVu Sans", size, 0);
      ASSERT_NE(platform, nullptr);
      std::unique_ptr<GFont> font(GFont::createFromPlatformFont(platform, "DejaVu Sans", size, 0));
      ASSERT_TRUE(font);
      for (U32 code = 0x21; code < 0x600 && font->getSheetCount() < 40; code++)
         font->getCharInfo(UTF16(code));
      EXPECT_GE(font->getSheetCount(), size < 32 ? 2u : 10u);
      std::vector<U8> buffer(64 << 20);
      MemStream out(U32(buffer.size()), buffer.data());
      ASSERT_TRUE(font->write(out));
      const std::string bytes(buffer.begin(), buffer.begin() + out.getPosition());
      std::string messages;
      auto back = readBack(bytes, &messages);
      ASSERT_TRUE(back) << messages;
      expectSameFont(*font, *back);
   }
   shutdownFontSurface();
}

// Packing leaves no sheet without a glyph, even for a font taller than a sheet or glyphs wider
// than one: such fonts read back, each glyph whole at the start of its row.
TEST_F(GFontFileTest, FontsTallerOrWiderThanASheetLeaveNoEmptySheetAndReadBack)
{
   const struct
   {
      const char* what;
      FakePlatformFont::Shape shape;
      U32 sheets;
   } cases[] = {
      // Four 60-pixel glyphs to the one row a sheet has.
      {"taller than a sheet", {300, 250, 60, 300, 60, 250, false}, 3},
      {"as tall as a sheet", {256, 200, 60, 256, 60, 200, false}, 3},
      // One glyph a row, and 15 rows of 16 pixels a sheet.
      {"glyphs wider than a sheet", {16, 12, 300, 10, 300, 10, false}, 1},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::unique_ptr<GFont> font(FakePlatformFont::makeFont(c.shape));
      font->getStrWidth("ABCDEFGHIJ");
      EXPECT_EQ(font->getSheetCount(), c.sheets);
      for (const char* code = "ABCDEFGHIJ"; *code; code++)
      {
         const GFont::Glyph& glyph = font->getCharInfo(UTF16(*code));
         EXPECT_LT(glyph.sheetIndex, font->getSheetCount());
         EXPECT_EQ(glyph.x % (c.shape.glyphWidth < GFont::SheetSize ? c.shape.glyphWidth : GFont::SheetSize), 0u);
      }
      std::string messages;
      auto back = readBack(written(*font), &messages);
      ASSERT_TRUE(back) << messages;
      expectSameFont(*font, *back);
   }
}

TEST_F(GFontFileTest, AFontWithoutMappedCodesWritesNoTable)
{
   std::unique_ptr<GFont> font(FakePlatformFont::makeFont({}));
   const std::string bytes = written(*font);
   ASSERT_GE(bytes.size(), 8u);
   EXPECT_EQ(readU32(bytes, bytes.size() - 8), 0x7FFFFFFFu);
   EXPECT_EQ(readU32(bytes, bytes.size() - 4), 0u);
   EXPECT_EQ(cursorOffset(bytes) + 20, bytes.size());
   auto back = readBack(bytes);
   ASSERT_TRUE(back);
   expectSameFont(*font, *back);
}

TEST_F(GFontFileTest, DamagedFilesAreRefused)
{
   auto font = fontWithGlyphs("ABC");
   const std::string good = written(*font);
   ASSERT_TRUE(readBack(good));
   const size_t glyphs = glyphCountOffset(good);
   const size_t cursor = cursorOffset(good);
   ASSERT_EQ(readU32(good, glyphs), 3u);
   struct Case
   {
      const char* what;
      std::string bytes;
      const char* message;
   };
   std::vector<Case> cases;
   auto patched = [&good](size_t at, U32 value) {
      std::string bytes = good;
      putU32(bytes, at, value);
      return bytes;
   };
   cases.push_back({"version 2", patched(0, 2), "version 2"});
   cases.push_back({"a huge glyph count", patched(glyphs, 0x7FFFFFFF), "too many glyphs"});
   cases.push_back({"a glyph on a missing sheet",
                    [&] {
                       std::string bytes = good;
                       bytes[glyphs + 4] = 7;
                       return bytes;
                    }(),
                    "names a sheet"});
   cases.push_back({"a huge sheet count", patched(glyphs + 4 + 3 * 30, 0x10000), "too many sheets"});
   cases.push_back({"a missing sheet", patched(glyphs + 4 + 3 * 30, 2), "no PNG image"});
   cases.push_back({"the cursor on a missing sheet", patched(cursor + 8, 5), "cursor names a sheet"});
   cases.push_back({"the cursor far outside its sheet", patched(cursor + 4, 0x7FFFFFF0), "outside its sheet"});
   cases.push_back({"a last code beyond the table", withRemap(good, 65, 70000, {0}), "outside the code table"});
   cases.push_back(
      {"a compressed length beyond the file", withRemap(good, 65, 65, {0}, 1000), "longer than the file"});
   cases.push_back({"a table of the wrong length", withRemap(good, 65, 67, {0, 1}), "uncompress"});
   cases.push_back({"a code mapped to a missing glyph", withRemap(good, 65, 66, {0, 3}), "glyph the file does not"});
   cases.push_back({"a code mapped below -1", withRemap(good, 65, 65, {-2}), "glyph the file does not"});
   cases.push_back({"a short file", good.substr(0, good.size() - 3), ""});
   cases.push_back({"an empty file", std::string(), ""});
   for (const Case& c : cases)
   {
      std::string messages;
      EXPECT_FALSE(readBack(c.bytes, &messages)) << c.what;
      EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
   }
   // The rebuilt table with good values reads.
   EXPECT_TRUE(readBack(withRemap(good, 65, 67, {0, 1, 2})));
}

TEST_F(GFontFileTest, SheetsAreCheckedBeforeTheyAreDecodedAndBoundedByTheGlyphs)
{
   // One glyph, on sheet 0, whose PNG lies between the sheet count and the cursor.
   auto font = fontWithGlyphs("A");
   const std::string good = written(*font);
   const size_t count = glyphCountOffset(good) + 4 + 30;
   ASSERT_EQ(readU32(good, count), 1u);
   const size_t sheetStart = count + 4, sheetEnd = cursorOffset(good);
   const std::string sheet = good.substr(sheetStart, sheetEnd - sheetStart);
   auto withSheets = [&](U32 sheets, const std::string& sheetBytes) {
      std::string bytes = good.substr(0, count);
      bytes.append(reinterpret_cast<const char*>(&sheets), 4);
      bytes += sheetBytes;
      return bytes + good.substr(sheetEnd);
   };
   std::string manySheets;
   for (U32 i = 0; i < GFont::MaxSheets; i++)
      manySheets += sheet;
   auto png = [](U32 width, U32 height, U64 tail, int colorType = PNG_COLOR_TYPE_GRAY) {
      ImageFixtures::PngImage image;
      image.width = width;
      image.height = height;
      image.colorType = colorType;
      image.rows.assign(height, std::vector<U8>(width * (colorType == PNG_COLOR_TYPE_RGBA ? 4 : 1), 7));
      return ImageFixtures::encodePngWithTail(image, tail);
   };
   const auto greyPng = [&](U32 width, U32 height, U64 tail) { return png(width, height, tail); };
   // The one glyph's record copied to each of `sheets` sheets, each sheet the same PNG.
   const size_t records = glyphCountOffset(good);
   auto glyphPerSheet = [&](U32 sheets, const std::string& sheetBytes) {
      std::string bytes = good.substr(0, records);
      bytes.append(reinterpret_cast<const char*>(&sheets), 4);
      for (U32 i = 0; i < sheets; i++)
      {
         const U16 sheetIndex = U16(i);
         bytes.append(reinterpret_cast<const char*>(&sheetIndex), 2);
         bytes += good.substr(records + 4 + 2, 28);
      }
      bytes.append(reinterpret_cast<const char*>(&sheets), 4);
      for (U32 i = 0; i < sheets; i++)
         bytes += sheetBytes;
      return bytes + good.substr(sheetEnd);
   };
   const std::string blankGrey = png(GFont::SheetSize, GFont::SheetSize, 0);
   const std::string blankRgba = png(GFont::SheetSize, GFont::SheetSize, 0, PNG_COLOR_TYPE_RGBA);
   // Three sheets, glyphs on the first and the last, the cursor on the first: the middle one is
   // no packing's.
   ImageFixtures::PngImage noise;
   noise.width = noise.height = GFont::SheetSize;
   noise.colorType = PNG_COLOR_TYPE_GRAY;
   for (U32 y = 0; y < GFont::SheetSize; y++)
   {
      noise.rows.emplace_back(GFont::SheetSize);
      for (U32 x = 0; x < GFont::SheetSize; x++)
         noise.rows.back()[x] = U8((x * 7919u + y * 104729u) * 2654435761u >> 24);
   }
   std::string middleUnnamed = glyphPerSheet(3, ImageFixtures::encodePngWithTail(noise, 0));
   middleUnnamed[records + 4 + 30] = 0;
   const struct
   {
      const char* what;
      std::string bytes;
      bool read;
      const char* message;
   } cases[] = {
      {"as written", good, true, ""},
      {"4096 sheets for one glyph", withSheets(GFont::MaxSheets, manySheets), false, "too many sheets (4096 where its glyphs name 1)"},
      {"a sheet of 4096 x 4096", withSheets(1, greyPng(4096, 4096, 0)), false, "4096 x 4096 pixels where 256 x 256"},
      // A gigabyte of compressed zeros after the sheet's pixels is not inflated.
      {"a sheet with a long tail", withSheets(1, greyPng(256, 256, U64(1) << 30)), true, ""},
      // 2048 glyphs, each on a sheet of its own that holds almost nothing: 128 MB of sheets from
      // half a megabyte, 512 MB in colour.
      {"2048 glyphs on blank sheets of their own", glyphPerSheet(2048, blankGrey), false, "than sheets of glyphs do"},
      {"2048 glyphs on blank colour sheets of their own", glyphPerSheet(2048, blankRgba), false,
       "than sheets of glyphs do"},
      {"two glyphs on sheets of their own", glyphPerSheet(2, blankGrey), true, ""},
      {"a sheet no glyph names and no cursor stands on", middleUnnamed, false, "holds no glyph"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::string messages;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(readBack(c.bytes, &messages) != nullptr, c.read);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(InstrumentedSlowdown));
      EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
      // What reading takes beyond the file: the sheets it keeps (64 KB each), no more. The
      // sheets' decoding frees what it takes, which the sanitizer build's quarantine holds back.
      EXPECT_PEAK_MEMORY_WITHIN(peakMemory::FreedMemoryIsReused ? 8u << 20 : 16u << 20, [&] { readBack(c.bytes); });
   }
}
} // namespace
