// Pixel conversion for texture uploads. Every upload goes the same way: the source texels are
// read into 32-bit words in GL byte order (red in the lowest byte), picked by nearest texel for
// each texel of the destination rectangle, and packed into the texture's Direct3D format.
#include "durnix/textureUpload.h"

#include "durnix/debugOutput.h"

#include <algorithm>
#include <cstring>

namespace
{
U32 word(U32 r, U32 g, U32 b, U32 a)
{
   return r | g << 8 | b << 16 | a << 24;
}

// A 5-bit field widened to the top of a byte with its low three bits set.
U32 widenFive(U32 field)
{
   return (field & 0x1F) << 3 | 7;
}

// Source texel at `index` as a GL-order word.
U32 readTexel(GLenum internalFormat, const U8* pixels, size_t index)
{
   switch (internalFormat)
   {
   case GL_ALPHA:
   case GL_LUMINANCE:
   {
      U32 value = pixels[index];
      return word(value, value, value, value);
   }
   case GL_RGB:
   case GL_RGB8:
   case GL_RGB5:
   {
      const U8* texel = pixels + index * 3;
      return word(texel[0], texel[1], texel[2], 0);
   }
   case GL_RGBA:
   case GL_RGBA8:
   case GL_RGBA4:
   {
      const U8* texel = pixels + index * 4;
      return word(texel[0], texel[1], texel[2], texel[3]);
   }
   case GL_RGB5_A1:
   {
      U16 value;
      std::memcpy(&value, pixels + index * 2, 2);
      return word(widenFive(value >> 11), widenFive(value >> 6), widenFive(value >> 1), (value & 1) ? 255 : 0);
   }
   default:
      return 0;
   }
}

// Writes one GL-order word into a texel of the given Direct3D format.
void writeTexel(D3DFORMAT format, U8* texel, U32 glWord)
{
   U32 r = glWord & 0xFF, g = glWord >> 8 & 0xFF, b = glWord >> 16 & 0xFF, a = glWord >> 24;
   U16 packed = 0;
   switch (format)
   {
   case D3DFMT_A8:
   case D3DFMT_L8:
      *texel = U8(r);
      return;
   case D3DFMT_X8R8G8B8:
   case D3DFMT_A8R8G8B8:
   {
      U32 value = a << 24 | r << 16 | g << 8 | b;
      std::memcpy(texel, &value, 4);
      return;
   }
   case D3DFMT_R5G6B5:
      packed = U16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
      break;
   case D3DFMT_A1R5G5B5:
      packed = U16((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
      break;
   case D3DFMT_A4R4G4B4:
      packed = U16((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
      break;
   default:
      return;
   }
   std::memcpy(texel, &packed, 2);
}

U32 texelBytes(D3DFORMAT format)
{
   switch (format)
   {
   case D3DFMT_A8:
   case D3DFMT_L8:
      return 1;
   case D3DFMT_R5G6B5:
   case D3DFMT_A1R5G5B5:
   case D3DFMT_A4R4G4B4:
      return 2;
   default:
      return 4;
   }
}
} // namespace

D3DFORMAT textureFormatFor(GLenum internalFormat)
{
   switch (internalFormat)
   {
   case GL_ALPHA:
      return D3DFMT_A8;
   case GL_LUMINANCE:
      return D3DFMT_L8;
   case GL_RGB:
   case GL_RGB8:
      return D3DFMT_X8R8G8B8;
   case GL_RGBA:
   case GL_RGBA8:
      return D3DFMT_A8R8G8B8;
   case GL_RGB5:
      return D3DFMT_R5G6B5;
   case GL_RGB5_A1:
      // Its one alpha bit is kept, so cut-out textures stay cut out.
      return D3DFMT_A1R5G5B5;
   case GL_RGBA4:
      return D3DFMT_A4R4G4B4;
   default:
      // Paletted textures are never loaded (no palette is ever filled), so colour-index
      // uploads are refused with every other format.
      return D3DFMT_UNKNOWN;
   }
}

void textureSizeFor(S32 glWidth, S32 glHeight, bool subsample, bool square, S32* width, S32* height)
{
   S32 w = glWidth, h = glHeight;
   if (subsample && (w > 256 || h > 256))
   {
      if (w == h)
         w = h = 256;
      else if (w > h)
      {
         h = h * 256 / w;
         w = 256;
      }
      else
      {
         w = w * 256 / h;
         h = 256;
      }
   }
   if (square)
      w = h = std::max(w, h);
   *width = std::max(w, 1);
   *height = std::max(h, 1);
}

U32 sourceTexelBytes(GLenum internalFormat)
{
   switch (internalFormat)
   {
   case GL_ALPHA:
   case GL_LUMINANCE:
      return 1;
   case GL_RGB5_A1:
      return 2;
   case GL_RGB:
   case GL_RGB8:
   case GL_RGB5:
      return 3;
   case GL_RGBA:
   case GL_RGBA8:
   case GL_RGBA4:
      return 4;
   default:
      return 0;
   }
}

bool loadTexturePixels(IDirect3DTexture9* texture, GLenum internalFormat, const void* pixels, S32 sourceWidth,
                       S32 sourceHeight, TextureArea area)
{
   if (sourceTexelBytes(internalFormat) == 0)
   {
      wrapperMessage("Wrapper: Unsupported texture format: %x\n", internalFormat);
      return false;
   }
   D3DSURFACE_DESC desc;
   if (FAILED(texture->GetLevelDesc(0, &desc)))
      return false;
   // The part of the area inside the texture.
   RECT rect = {std::max(area.x, 0), std::max(area.y, 0), std::min(area.x + area.width, S32(desc.Width)),
                std::min(area.y + area.height, S32(desc.Height))};
   if (rect.left >= rect.right || rect.top >= rect.bottom || sourceWidth <= 0 || sourceHeight <= 0 || !pixels)
      return true;
   D3DLOCKED_RECT locked;
   if (FAILED(texture->LockRect(0, &locked, &rect, 0)))
   {
      wrapperMessage("Lock failed while loading surface\n");
      return false;
   }
   const U8* source = static_cast<const U8*>(pixels);
   F64 rowStep = F64(sourceHeight) / area.height, columnStep = F64(sourceWidth) / area.width;
   U32 bytes = texelBytes(desc.Format);
   for (S32 y = rect.top; y < rect.bottom; y++)
   {
      size_t sourceRow = std::min(size_t(rowStep * (y - area.y)), size_t(sourceHeight - 1));
      U8* row = static_cast<U8*>(locked.pBits) + size_t(y - rect.top) * size_t(locked.Pitch);
      for (S32 x = rect.left; x < rect.right; x++)
      {
         size_t sourceColumn = std::min(size_t(columnStep * (x - area.x)), size_t(sourceWidth - 1));
         U32 glWord = readTexel(internalFormat, source, sourceRow * size_t(sourceWidth) + sourceColumn);
         writeTexel(desc.Format, row + size_t(x - rect.left) * bytes, glWord);
      }
   }
   texture->UnlockRect(0);
   return true;
}
