// Texture upload conversion into a texture of our own that keeps its one level in memory: the
// texel formats, nearest-texel resampling and rectangles clipped to the texture.
#include "durnix/textureUpload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A fake texture that stands in for a device texture, so that the uploads run without Direct3D and
// their result can be read back. An upload goes through LockRect, which hands out a pointer
// straight into the texel array and keeps the rectangle asked for; the tests then compare single
// texels through texel() and the clipped area through lockedRect.
class MemoryTexture : public IDirect3DTexture9
{
public:
   // The 0xEE fill marks texels that no upload has touched, which the clipping test relies on. The
   // texel size must agree with the format, since nothing here derives one from the other.
   MemoryTexture(UINT width, UINT height, D3DFORMAT format, U32 texelBytes)
      : mWidth(width), mHeight(height), mFormat(format), mTexelBytes(texelBytes), texels(width * height * texelBytes, 0xEE)
   {
   }
   ULONG AddRef() override
   {
      return 1;
   }
   // References are not counted: the tests keep these objects on the stack, so a release must not
   // delete them.
   ULONG Release() override
   {
      return 1;
   }
   DWORD GetLevelCount() override
   {
      return 1;
   }
   HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC* desc) override
   {
      *desc = D3DSURFACE_DESC{};
      desc->Format = mFormat;
      desc->Width = mWidth;
      desc->Height = mHeight;
      return D3D_OK;
   }
   HRESULT LockRect(UINT, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) override
   {
      // The pitch spans a whole row of the texture, not of the locked rectangle, while pBits
      // points at the rectangle's first texel. In a 2 x 2 one-byte texture a lock at (1, 1) starts
      // at byte 1 * 2 + 1 = 3. The rectangle is required; a null one would be dereferenced.
      locked->Pitch = S32(mWidth * mTexelBytes);
      locked->pBits = texels.data() + (size_t(rect->top) * mWidth + size_t(rect->left)) * mTexelBytes;
      lockedRect = *rect;
      return D3D_OK;
   }
   HRESULT UnlockRect(UINT) override
   {
      return D3D_OK;
   }
   U32 texel(UINT x, UINT y) const
   {
      // Starting from zero leaves the upper bytes clear for texels of one or two bytes. The copy
      // puts the first byte lowest, so the expected values assume a little-endian machine.
      U32 value = 0;
      std::memcpy(&value, texels.data() + (size_t(y) * mWidth + x) * mTexelBytes, mTexelBytes);
      return value;
   }

   UINT mWidth, mHeight;
   D3DFORMAT mFormat;
   U32 mTexelBytes;
   std::vector<U8> texels;
   RECT lockedRect{};
};
} // namespace

TEST(TextureUpload, EachFormatConvertsOneTexel)
{
   struct Case
   {
      GLenum internalFormat;
      std::vector<U8> source;
      U32 expected;
   };
   const Case cases[] = {
      {GL_ALPHA, {0x7F}, 0x7F},
      {GL_LUMINANCE, {0x42}, 0x42},
      {GL_RGB, {0x11, 0x22, 0x33}, 0x00112233},
      {GL_RGBA, {0x11, 0x22, 0x33, 0x44}, 0x44112233},
      {GL_RGB5, {0xFF, 0x80, 0x08}, 0xFC01},
      // Red 31, green 0, blue 31, alpha bit set (value 0xF83F): alpha survives.
      {GL_RGB5_A1, {0x3F, 0xF8}, 0xFC1F},
      {GL_RGB5_A1, {0x3E, 0xF8}, 0x7C1F},
      {GL_RGBA4, {0xA0, 0xB0, 0xC0, 0xD0}, 0xDABC},
   };
   for (const Case& test : cases)
   {
      D3DFORMAT format = textureFormatFor(test.internalFormat);
      // Sizes the memory for the format the library chose; whatever is not listed here counts as
      // 16 bits.
      U32 bytes = format == D3DFMT_A8 || format == D3DFMT_L8 ? 1 : (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 2);
      MemoryTexture texture(1, 1, format, bytes);
      ASSERT_TRUE(loadTexturePixels(&texture, test.internalFormat, test.source.data(), 1, 1, {0, 0, 1, 1}));
      EXPECT_EQ(texture.texel(0, 0), test.expected) << std::hex << test.internalFormat;
   }
}

TEST(TextureUpload, ResamplesByNearestTexel)
{
   // A 4 x 1 luminance strip made square: every row repeats it.
   MemoryTexture texture(4, 4, D3DFMT_L8, 1);
   const U8 strip[] = {10, 20, 30, 40};
   ASSERT_TRUE(loadTexturePixels(&texture, GL_LUMINANCE, strip, 4, 1, {0, 0, 4, 4}));
   for (UINT y = 0; y < 4; y++)
      for (UINT x = 0; x < 4; x++)
         EXPECT_EQ(texture.texel(x, y), strip[x]);
   // 4 x 4 shrunk to 2 x 2 takes every second texel.
   MemoryTexture small(2, 2, D3DFMT_L8, 1);
   const U8 square[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
   ASSERT_TRUE(loadTexturePixels(&small, GL_LUMINANCE, square, 4, 4, {0, 0, 2, 2}));
   EXPECT_EQ(small.texel(0, 0), 1u);
   EXPECT_EQ(small.texel(1, 0), 3u);
   EXPECT_EQ(small.texel(0, 1), 9u);
   // Column 1, row 1 reads source column 2, row 2: index 2 * 4 + 2 = 10, which holds 11.
   EXPECT_EQ(small.texel(1, 1), 11u);
}

TEST(TextureUpload, RectanglesAreClippedToTheTexture)
{
   MemoryTexture texture(2, 2, D3DFMT_L8, 1);
   const U8 source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
   // The rectangle is x, y, width and height: it would reach column 5, but the lock must end at
   // the texture's edge, 2.
   ASSERT_TRUE(loadTexturePixels(&texture, GL_LUMINANCE, source, 4, 4, {1, 1, 4, 4}));
   EXPECT_EQ(texture.lockedRect.left, 1);
   EXPECT_EQ(texture.lockedRect.right, 2);
   EXPECT_EQ(texture.texel(1, 1), 1u);
   EXPECT_EQ(texture.texel(0, 0), 0xEEu);
   EXPECT_EQ(texture.texel(1, 0), 0xEEu);
   // Wholly outside or from the left and above: only the overlap is written.
   ASSERT_TRUE(loadTexturePixels(&texture, GL_LUMINANCE, source, 4, 4, {5, 5, 4, 4}));
   ASSERT_TRUE(loadTexturePixels(&texture, GL_LUMINANCE, source, 4, 4, {-3, -3, 4, 4}));
   // Columns and rows -3 to 0 leave one texel inside, and it takes the source's last, index 15.
   // The 1 at (1, 1) is still that of the first upload.
   EXPECT_EQ(texture.texel(0, 0), 16u);
   EXPECT_EQ(texture.texel(1, 1), 1u);
}

TEST(TextureUpload, SizesForSubsamplingAndSquaring)
{
   struct Case
   {
      S32 width, height;
      bool subsample, square;
      S32 expectedWidth, expectedHeight;
   };
   // Subsampling brings the longer side down to 256 and keeps the proportions, rounding down: 100
   // * 256 / 300 gives 85. Squaring raises the shorter side to the longer, after any subsampling:
   // 512 x 128 becomes 256 x 64, then 256 x 256.
   const Case cases[] = {{512, 128, true, false, 256, 64},  {100, 300, true, false, 85, 256},
                         {200, 200, true, false, 200, 200}, {300, 300, true, false, 256, 256},
                         {64, 16, false, true, 64, 64},     {512, 128, true, true, 256, 256}};
   for (const Case& test : cases)
   {
      S32 width = 0, height = 0;
      textureSizeFor(test.width, test.height, test.subsample, test.square, &width, &height);
      EXPECT_EQ(width, test.expectedWidth);
      EXPECT_EQ(height, test.expectedHeight);
   }
}
