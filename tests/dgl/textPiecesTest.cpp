// UTF-8 text converted to UTF-16 a piece at a time: the pieces join into the whole conversion
// without splitting characters, and fonts measure text far longer than the frame allocator
// could convert at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "dgl/fakePlatformFont.h"
#include "dgl/textPieces.h"
#include "support/engineStart.h"
#include "support/textureStart.h"

namespace
{
class TextPiecesTest : public testing::Test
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

   // The text repeated until it is at least that many bytes long.
   static std::string repeated(const std::string& unit, size_t bytes)
   {
      std::string text;
      while (text.size() < bytes)
         text += unit;
      return text;
   }
};

TEST_F(TextPiecesTest, PiecesJoinIntoTheWholeConversionWithoutSplittingCharacters)
{
   // Characters of one, two, three bytes, and a mix, each long enough for several pieces.
   for (const std::string unit : {"a", "\xC3\xA9", "\xE2\x82\xAC", "x\xE2\x82\xAC\xC3\xA9y"})
   {
      const std::string text = repeated(unit, TextPieces::PieceBytes * 3 + 5);
      std::vector<UTF16> whole(text.size() + 1);
      const U32 wholeCount = convertUTF8toUTF16(text.c_str(), whole.data(), U32(whole.size()));
      whole.resize(wholeCount);

      std::vector<UTF16> joined;
      U32 pieces = 0, lastFlags = 0;
      TextPieces::forEachPiece(text.c_str(), U32(text.size()), [&](const UTF16* units, U32 count, bool isLast) {
         joined.insert(joined.end(), units, units + count);
         pieces++;
         lastFlags += isLast;
         return true;
      });
      EXPECT_EQ(joined, whole) << "unit of " << unit.size() << " bytes";
      EXPECT_GE(pieces, 4u);
      EXPECT_EQ(lastFlags, 1u);
   }
}

TEST_F(TextPiecesTest, TheWalkStopsAtTheByteLimitAZeroByteOrWhenTheVisitSaysSo)
{
   const std::string text = repeated("abcd", TextPieces::PieceBytes * 2);
   struct Case
   {
      U32 byteLimit;
      bool stopAfterFirst;
      U32 expectedUnits;
   } cases[] = {
      {10, false, 10},
      {TextPieces::PieceBytes + 1, false, TextPieces::PieceBytes + 1},
      {U32(text.size()) + 100, false, U32(text.size())},
      {U32(text.size()), true, TextPieces::PieceBytes},
      {0, false, 0},
   };
   for (const Case& c : cases)
   {
      U32 units = 0;
      TextPieces::forEachPiece(text.c_str(), c.byteLimit, [&](const UTF16*, U32 count, bool) {
         units += count;
         return !c.stopAfterFirst;
      });
      EXPECT_EQ(units, c.expectedUnits) << "limit " << c.byteLimit;
   }
}

TEST_F(TextPiecesTest, AFontMeasuresTextLongerThanTheFrameAllocatorCouldConvertAtOnce)
{
   std::unique_ptr<GFont> font(FakePlatformFont::makeFont({}));
   ASSERT_TRUE(font);
   // Two million bytes would need six million of scratch converted whole.
   const std::string letters = repeated("a", 2000000);
   const U32 waterMark = FrameAllocator::getWaterMark();
   EXPECT_EQ(font->getStrWidth(letters.c_str()), 2000000u * 20);
   EXPECT_EQ(font->getStrWidthPrecise(letters.c_str()), 2000000u * 20);
   EXPECT_EQ(font->getStrNWidth(letters.c_str(), 1000000), 1000000u * 20);
   EXPECT_EQ(FrameAllocator::getWaterMark(), waterMark);

   // Three-byte characters across piece edges count once each; the precise width adds the last
   // glyph's reach past its advance (width 22 over an advance of 20, one origin in).
   FakePlatformFont::Shape wide;
   wide.glyphWidth = 22;
   std::unique_ptr<GFont> wideFont(FakePlatformFont::makeFont(wide));
   const std::string euros = repeated("\xE2\x82\xAC", 3 * 10000);
   EXPECT_EQ(wideFont->getStrWidth(euros.c_str()), 10000u * 20);
   EXPECT_EQ(wideFont->getStrWidthPrecise(euros.c_str()), 10000u * 20 + 2);
}
} // namespace
