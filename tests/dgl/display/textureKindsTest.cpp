// Texture paths seen in GL: the second texture of shape and interior kinds, the 16-bit
// preference and the bitmap's own 16-bit flag, and chunked textures cut, drawn and rebuilt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "dgl/display/glWindowTest.h"
#include "dgl/gPalette.h"
#include "dgl/textureHandle.h"
#include "gl/glExtensions.h"

namespace
{
class TextureKinds : public GLWindowTest
{
protected:
   void TearDown() override
   {
      TextureManager::smGeneralReduction = 0;
      TextureManager::smInteriorReduction = 0;
      TexturePrefs::force16BitTexture = false;
      GLWindowTest::TearDown();
   }

   // A bitmap of one colour.
   static GBitmap* solid(U32 width, U32 height, BitmapFormat format, const std::vector<U8>& pixel)
   {
      GBitmap* bitmap = new GBitmap(width, height, false, format);
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
            std::copy(pixel.begin(), pixel.end(), bitmap->getAddress(x, y));
      return bitmap;
   }

   static GLint levelParameter(U32 glName, GLint level, GLenum parameter)
   {
      glBindTexture(GL_TEXTURE_2D, glName);
      GLint value = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
      return value;
   }

   // Level 0 of a texture as RGB bytes.
   static std::vector<U8> texels(U32 glName)
   {
      const GLint width = levelParameter(glName, 0, GL_TEXTURE_WIDTH);
      const GLint height = levelParameter(glName, 0, GL_TEXTURE_HEIGHT);
      std::vector<U8> bytes(size_t(width * height * 3));
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
      return bytes;
   }

   // The colour of a source pixel of the chunked test picture: 40-pixel squares in a pattern
   // that differs across every piece boundary.
   static U32 pictureColor(U32 x, U32 y)
   {
      const U32 column = x / 40, row = y / 40;
      return (((column * 37 + row * 91) & 0xFF) << 16) | (((column * 13) & 0xFF) << 8) | ((row * 29) & 0xFF);
   }

   static GBitmap* picture(U32 width, U32 height)
   {
      GBitmap* bitmap = new GBitmap(width, height, false, RGB);
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
         {
            const U32 color = pictureColor(x, y);
            U8* p = bitmap->getAddress(x, y);
            p[0] = U8(color >> 16), p[1] = U8(color >> 8), p[2] = U8(color);
         }
      return bitmap;
   }
};
} // namespace

TEST_F(TextureKinds, ShapeAndInteriorKindsGetASecondTextureFromFourLevelsDown)
{
   // 64 x 64 extrudes to seven levels (64 .. 1).
   struct Case
   {
      TextureKind kind;
      S32 reduction;
      bool second;
      // Size of the second texture's level 0: level first + 4 of the bitmap.
      GLint secondWidth;
   };
   const Case cases[] = {
      {TextureKindShape, 0, true, 4},    {TextureKindShape, 2, true, 1},     {TextureKindShape, 3, false, 0},
      {TextureKindInterior, 0, true, 4}, {TextureKindInterior, 1, true, 2},  {TextureKindInterior, 3, false, 0},
      {TextureKindFullMip, 0, false, 0}, {TextureKindSky, 0, false, 0},      {TextureKindRegistered, 0, false, 0},
   };
   for (const Case& c : cases)
   {
      TextureManager::smGeneralReduction = c.reduction;
      TextureManager::smInteriorReduction = c.reduction;
      TextureHandle handle(nullptr, solid(64, 64, RGB, {10, 200, 30}), c.kind);
      const TextureEntry* entry = handle.getEntry();
      ASSERT_NE(entry->glName, 0u);
      EXPECT_EQ(levelParameter(entry->glName, 0, GL_TEXTURE_WIDTH), 64 >> c.reduction) << c.kind;
      if (!c.second)
      {
         EXPECT_EQ(entry->glName2, 0u) << c.kind << " " << c.reduction;
         continue;
      }
      ASSERT_NE(entry->glName2, 0u) << c.kind << " " << c.reduction;
      EXPECT_NE(entry->glName2, entry->glName);
      EXPECT_EQ(levelParameter(entry->glName2, 0, GL_TEXTURE_WIDTH), c.secondWidth) << c.kind;
      // Every level down to 1 x 1 is there: the mipmapped filter has a complete texture.
      GLint last = 0;
      while (levelParameter(entry->glName2, last + 1, GL_TEXTURE_WIDTH) > 0)
         last++;
      EXPECT_EQ(levelParameter(entry->glName2, last, GL_TEXTURE_WIDTH), 1) << c.kind;
      GLint minFilter = 0;
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
      EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
      const std::vector<U8> bytes = texels(entry->glName2);
      EXPECT_EQ(std::vector<U8>(bytes.begin(), bytes.begin() + 3), (std::vector<U8>{10, 200, 30})) << c.kind;

      // A kill takes both names; a flush does not bring back a texture without file or bitmap.
      TextureManager::kill();
      EXPECT_EQ(entry->glName, 0u);
      EXPECT_EQ(entry->glName2, 0u);
      TextureManager::resurrect();
   }
   EXPECT_EQ(glGetError(), 0u);
}

TEST_F(TextureKinds, TheSixteenBitPreferenceAndFlagChooseSixteenBitTexels)
{
   struct Case
   {
      const char* what;
      bool preference;
      bool bitmapFlag;
      U32 size;
      BitmapFormat format;
      GLint internalFormat;
      // Whether the texels lose their low bits.
      bool packed;
      // Whether GL takes textures of any size (Mesa does), so that nothing is padded.
      bool anySize = true;
   };
   const Case cases[] = {
      {"RGB, 8-bit", false, false, 8, RGB, GL_RGB8, false},
      {"RGBA, 8-bit", false, false, 8, RGBA, GL_RGBA8, false},
      {"RGB, preference", true, false, 8, RGB, GL_RGB5, true},
      {"RGBA, preference", true, false, 8, RGBA, GL_RGBA4, true},
      {"RGB, flag", false, true, 8, RGB, GL_RGB, true},
      {"RGBA, flag", false, true, 8, RGBA, GL_RGBA, true},
      // Padding makes a copy without the flag: full colour.
      {"RGB, flag, padded", false, true, 6, RGB, GL_RGB8, false, false},
      {"RGB, flag, not padded", false, true, 6, RGB, GL_RGB, true},
   };
   const std::vector<U8> pixel = {201, 99, 54, 255};
   for (const Case& c : cases)
   {
      TexturePrefs::force16BitTexture = c.preference;
      gGLExtensionState.textureNonPowerOfTwo = c.anySize;
      GBitmap* bitmap =
         solid(c.size, c.size, c.format, std::vector<U8>(pixel.begin(), pixel.begin() + (c.format == RGBA ? 4 : 3)));
      bitmap->force16Bit = c.bitmapFlag;
      TextureHandle handle(nullptr, bitmap, TextureKindPlain);
      ASSERT_NE(handle.getGLName(), 0u) << c.what;
      EXPECT_EQ(glGetError(), 0u) << c.what;
      EXPECT_EQ(levelParameter(handle.getGLName(), 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat) << c.what;
      const std::vector<U8> bytes = texels(handle.getGLName());
      bool exact = true;
      for (U32 i = 0; i < 3; i++)
      {
         EXPECT_LE(std::abs(S32(bytes[i]) - S32(pixel[i])), 17) << c.what << " channel " << i;
         exact = exact && bytes[i] == pixel[i];
      }
      EXPECT_EQ(exact, !c.packed) << c.what;
   }
}

TEST_F(TextureKinds, AChunkedTextureIsCutIntoPiecesThatDrawTheWholePicture)
{
   // 300 x 280: two columns (256 + 44) and two rows (256 + 24).
   TextureManager::createChunkedTexture("bigPicture", picture(300, 280), true);
   ChunkedTextureHandle handle("bigPicture");
   ASSERT_FALSE(handle.isNull());
   EXPECT_EQ(handle.getTexture()->holdCount, 1);
   EXPECT_EQ(handle.getWidth(), 300u);
   EXPECT_EQ(handle.getHeight(), 280u);
   ASSERT_EQ(handle.getColumnCount(), 2u);
   ASSERT_EQ(handle.getRowCount(), 2u);
   const U32 sizes[2][2][2] = {{{256, 256}, {44, 256}}, {{256, 24}, {44, 24}}};
   for (U32 row = 0; row < 2; row++)
      for (U32 column = 0; column < 2; column++)
      {
         TextureHandle piece = handle.getPiece(column, row);
         ASSERT_FALSE(piece.isNull());
         EXPECT_EQ(piece.getWidth(), sizes[row][column][0]) << column << "," << row;
         EXPECT_EQ(piece.getHeight(), sizes[row][column][1]) << column << "," << row;
         EXPECT_EQ(piece.getKind(), TextureKindPlain);
         EXPECT_TRUE(piece.getClamp());
         EXPECT_EQ(piece.getName(), nullptr);
         EXPECT_EQ(piece.getEntry(), handle.getTexture()->pieces[row * 2 + column].getEntry());
         // The array's hold and this one.
         EXPECT_EQ(piece.getEntry()->holdCount, 2);
      }
   EXPECT_TRUE(handle.getPiece(2, 0).isNull());
   EXPECT_TRUE(handle.getPiece(0, 2).isNull());

   // Each piece drawn at half size where its part of the picture goes.
   auto drawPieces = [&]() {
      glClear(GL_COLOR_BUFFER_BIT);
      for (U32 row = 0; row < 2; row++)
         for (U32 column = 0; column < 2; column++)
         {
            TextureHandle piece = handle.getPiece(column, row);
            piece.setFilterNearest();
            dgl::drawBitmapStretch(piece, RectI(S32(column * 128), S32(row * 128), S32(piece.getWidth() / 2),
                                                S32(piece.getHeight() / 2)));
         }
      glFinish();
   };
   auto checkPicture = [&](const char* when) {
      U32 mismatches = 0;
      for (U32 y = 0; y < 140; y += 3)
         for (U32 x = 0; x < 150; x += 3)
            mismatches += pixel(S32(x), S32(y)) != pictureColor(x * 2, y * 2);
      EXPECT_EQ(mismatches, 0u) << when;
      EXPECT_EQ(pixel(152, 20), 0u) << when;
      EXPECT_EQ(pixel(20, 142), 0u) << when;
   };
   drawPieces();
   saveFrame("chunked.png");
   checkPicture("first drawn");

   // A flush rebuilds the pieces from the kept source bitmap.
   TextureManager::flush();
   ASSERT_NE(handle.getTexture()->pieces, nullptr);
   EXPECT_NE(handle.getPiece(1, 1).getGLName(), 0u);
   drawPieces();
   checkPicture("after a flush");

   // A second handle finds the same record; the last release frees it.
   ChunkedTextureHandle again("bigPicture");
   EXPECT_EQ(again.getTexture(), handle.getTexture());
   EXPECT_EQ(handle.getTexture()->holdCount, 2);
   again.release();
   handle.release();
   EXPECT_TRUE(handle.isNull());
   EXPECT_EQ(TextureManager::getFirstEntry(), nullptr);
}

TEST_F(TextureKinds, ThePiecesOfAPalettedBitmapKeepItsColours)
{
   // 300 x 20 of index 1 (red) left of column 256 and index 2 (blue) from it: one per piece.
   GBitmap* bitmap = new GBitmap(300, 20, false, Palettized);
   GPalette* palette = new GPalette;
   palette->getColors()[1] = ColorI(255, 0, 0, 255);
   palette->getColors()[2] = ColorI(0, 0, 255, 255);
   bitmap->setPalette(palette);
   for (U32 y = 0; y < 20; y++)
      for (U32 x = 0; x < 300; x++)
         *bitmap->getAddress(x, y) = x < 256 ? 1 : 2;
   TextureManager::createChunkedTexture("palettedPicture", bitmap, false);
   ChunkedTextureHandle handle("palettedPicture");
   ASSERT_EQ(handle.getColumnCount(), 2u);
   ASSERT_EQ(handle.getRowCount(), 1u);
   for (U32 column = 0; column < 2; column++)
   {
      TextureHandle piece = handle.getPiece(column, 0);
      dgl::drawBitmap(piece, Point2I(S32(column * 256), 200));
   }
   glFinish();
   saveFrame("chunkedPaletted.png");
   EXPECT_EQ(pixel(10, 210), 0xFF0000u);
   EXPECT_EQ(pixel(250, 210), 0xFF0000u);
   EXPECT_EQ(pixel(260, 210), 0x0000FFu);
   EXPECT_EQ(pixel(299, 210), 0x0000FFu);
}
