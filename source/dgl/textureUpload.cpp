// Texture upload: GL formats by bitmap format and preference, padding to powers of two with
// the edges repeated, palette expansion where GL has no paletted textures, and the glTexImage2D
// calls of an entry's levels.
#include "dgl/textureUpload.h"

#include <cstring>
#include <memory>

#include "console/console.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "math/mColor.h"

namespace
{
U32 nextPow2(U32 n)
{
   U32 p = 1;
   while (p < n)
      p <<= 1;
   return p;
}

bool anySizeUsable()
{
   return gGLExtensionState.textureNonPowerOfTwo;
}

// A new bitmap for a copy of the source that GL gets in its place; null, with an error, when
// the copy would be larger than a bitmap may be.
GBitmap* newUploadCopy(const GBitmap& source, U32 width, U32 height, bool withMipLevels, BitmapFormat format)
{
   GBitmap* copy = new GBitmap;
   if (copy->allocateBitmap(width, height, withMipLevels, format))
      return copy;
   Con::errorf("Texture upload - the %u x %u copy of a %u x %u bitmap would be more than a bitmap takes", width, height,
               source.getWidth(), source.getHeight());
   delete copy;
   return nullptr;
}

bool palettedTexturesUsable()
{
   return gGLExtensionState.extPalettedTexture;
}

bool isSingleLevelKind(TextureKind kind)
{
   return kind == TextureKindPlain || kind == TextureKindKeepBitmap || kind == TextureKindBitmapOnly ||
          kind == TextureKindImagePage;
}

// The internal format after the 16-bit preference: RGB and RGBA to their 16-bit or 8-bit sized
// forms, anything else unchanged.
U32 sizedInternalFormat(U32 internalFormat)
{
   static const U32 table[2][3] = {{GL_RGB, GL_RGB8, GL_RGB5}, {GL_RGBA, GL_RGBA8, GL_RGBA4}};
   for (const auto& row : table)
      if (row[0] == internalFormat)
         return row[TexturePrefs::force16BitTexture ? 2 : 1];
   return internalFormat;
}

void setWrap(bool clamp)
{
   GLint wrap = GL_REPEAT;
   if (clamp)
      wrap = gGLExtensionState.textureEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void setAnisotropy()
{
   if (gGLExtensionState.extTextureFilterAnisotropic)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                      1.0f + gGLExtensionState.maxAnisotropy * TexturePrefs::textureAnisotropy);
}

void uploadColorTable(const GBitmap& bitmap)
{
   if (bitmap.getFormat() != Palettized || !bitmap.getPalette())
      return;
   const GPalette* palette = bitmap.getPalette();
   glColorTableEXT(GL_TEXTURE_2D, palette->getPaletteType() != 0 ? GL_RGBA : GL_RGB, 256, GL_RGBA, GL_UNSIGNED_BYTE,
                   palette->getColors());
}

// One level of the upload copy as GL level `glLevel`. With force16 the level is packed to 16-bit
// pixels in the caller's format first.
void uploadLevel(const GBitmap& upload, U32 level, U32 glLevel, BitmapFormat callerFormat, const TextureGLFormat& gl,
                 bool force16)
{
   const GLsizei w = upload.getWidth(level);
   const GLsizei h = upload.getHeight(level);
   if (force16)
   {
      U32 format = 0, type = 0;
      std::unique_ptr<U16[]> packed(upload.make16BitLevel(level, callerFormat, format, type));
      glTexImage2D(GL_TEXTURE_2D, glLevel, format, w, h, 0, format, type, packed.get());
      return;
   }
   glTexImage2D(GL_TEXTURE_2D, glLevel, gl.internalFormat, w, h, 0, gl.format, gl.type, upload.getBits(level));
}

// The bitmap as GL gets it: palette expanded when needed, and, where GL takes only powers of
// two, padded to them with a mip chain of its own when the caller's bitmap had one. Where GL
// takes any size the bitmap's own levels are uploaded, without a copy. A copy that cannot be
// made (more than a bitmap takes) leaves padded null.
struct UploadCopy
{
   GBitmap* source;
   GBitmap* expanded;
   GBitmap* padded;

   explicit UploadCopy(GBitmap* bitmap) : source(bitmap), expanded(expandPalette(bitmap)), padded(nullptr)
   {
      if (!expanded)
         return;
      if (anySizeUsable())
         padded = expanded;
      else
         padded = padToPowerOfTwo(expanded, bitmap->getNumMipLevels() > 1 && expanded->getFormat() != Palettized);
   }
   ~UploadCopy()
   {
      if (padded != expanded)
         delete padded;
      if (expanded != source)
         delete expanded;
   }
   bool isMade() const { return padded != nullptr; }
   UploadCopy(const UploadCopy&) = delete;
   UploadCopy& operator=(const UploadCopy&) = delete;
};

// The second texture of kinds 4 and 7: the levels from four below the first, as GL levels 0 on.
bool wantsSecondTexture(TextureKind kind, U32 levelCount, U32 firstLevel)
{
   return (kind == TextureKindShape || kind == TextureKindInterior) && levelCount > firstLevel + 4;
}
} // namespace

TextureGLFormat chooseTextureGLFormat(const GBitmap& bitmap)
{
   TextureGLFormat gl = {GL_RGB, GL_UNSIGNED_BYTE, GL_RGB};
   switch (bitmap.getFormat())
   {
   case Palettized:
      if (palettedTexturesUsable())
         gl = {GL_COLOR_INDEX, GL_UNSIGNED_BYTE, GL_COLOR_INDEX8_EXT};
      else if (bitmap.getPalette() && bitmap.getPalette()->getPaletteType() != 0)
         gl = {GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA};
      break;
   // Intensity bytes are luminance pixels that GL spreads to all four channels.
   case Intensity: gl = {GL_LUMINANCE, GL_UNSIGNED_BYTE, GL_INTENSITY}; break;
   case RGB: break;
   case RGBA: gl = {GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA}; break;
   case Alpha: gl = {GL_ALPHA, GL_UNSIGNED_BYTE, GL_ALPHA}; break;
   case Luminance: gl = {GL_LUMINANCE, GL_UNSIGNED_BYTE, GL_LUMINANCE}; break;
   case RGB565: gl = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RGB5}; break;
   case RGB5551: gl = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1}; break;
   }
   if (bitmap.getNumMipLevels() > 1 && bitmap.getFormat() != Palettized && TexturePrefs::allowCompression &&
       gGLExtensionState.arbTextureCompression)
   {
      if (gl.internalFormat == GL_RGB)
         gl.internalFormat = GL_COMPRESSED_RGB_ARB;
      else if (gl.internalFormat == GL_RGBA)
         gl.internalFormat = GL_COMPRESSED_RGBA_ARB;
   }
   gl.internalFormat = sizedInternalFormat(gl.internalFormat);
   return gl;
}

U32 textureSide(U32 side)
{
   return anySizeUsable() ? side : nextPow2(side);
}

GBitmap* padToPowerOfTwo(GBitmap* bitmap, bool withMipLevels)
{
   const U32 width = bitmap->getWidth();
   const U32 height = bitmap->getHeight();
   if (isPow2(width) && isPow2(height))
      return bitmap;
   const U32 texWidth = nextPow2(width);
   const U32 texHeight = nextPow2(height);
   GBitmap* padded = newUploadCopy(*bitmap, texWidth, texHeight, withMipLevels, bitmap->getFormat());
   if (!padded)
      return nullptr;
   const U32 bpp = bitmap->getBytesPerPixel();
   for (U32 y = 0; y < texHeight; y++)
   {
      U8* row = padded->getAddress(0, y);
      if (y >= height)
      {
         std::memcpy(row, padded->getAddress(0, height - 1), texWidth * bpp);
         continue;
      }
      std::memcpy(row, bitmap->getAddress(0, y), width * bpp);
      const U8* last = row + (width - 1) * bpp;
      for (U32 x = width; x < texWidth; x++)
         std::memcpy(row + x * bpp, last, bpp);
   }
   if (const GPalette* palette = bitmap->getPalette())
   {
      GPalette* copy = new GPalette(*palette);
      padded->setPalette(copy);
   }
   padded->force16Bit = 0;
   if (withMipLevels)
      padded->extrudeMipLevels();
   return padded;
}

GBitmap* expandPalette(GBitmap* bitmap)
{
   if (bitmap->getFormat() != Palettized || palettedTexturesUsable())
      return bitmap;
   const GPalette* palette = bitmap->getPalette();
   const bool withAlpha = palette && palette->getPaletteType() != 0;
   const U32 levels = bitmap->getNumMipLevels();
   GBitmap* expanded =
      newUploadCopy(*bitmap, bitmap->getWidth(), bitmap->getHeight(), levels > 1, withAlpha ? RGBA : RGB);
   if (!expanded)
      return nullptr;
   if (levels < expanded->numMipLevels)
      expanded->numMipLevels = levels;
   const U32 bpp = expanded->getBytesPerPixel();
   for (U32 level = 0; level < expanded->getNumMipLevels(); level++)
   {
      const U8* in = bitmap->getBits(level);
      U8* out = expanded->getWritableBits(level);
      const U32 count = bitmap->getWidth(level) * bitmap->getHeight(level);
      for (U32 i = 0; i < count; i++, out += bpp)
      {
         const ColorI color = palette ? palette->getColors()[in[i]] : ColorI(in[i], in[i], in[i], 255);
         out[0] = color.red;
         out[1] = color.green;
         out[2] = color.blue;
         if (withAlpha)
            out[3] = color.alpha;
      }
   }
   expanded->force16Bit = bitmap->force16Bit;
   return expanded;
}

void setBoundTextureFilter(S32 filter)
{
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

bool uploadTexture(GBitmap* bitmap, bool clamp, U32 firstLevel, TextureKind kind, TextureEntry* entry)
{
   if (!TextureManager::isGLWorkAllowed())
      return false;
   UploadCopy upload(bitmap);
   // Waiting would not make the copy fit: the bitmap is done with, and the texture has no name.
   if (!upload.isMade())
      return true;
   glGenTextures(1, &entry->glName);
   glBindTexture(GL_TEXTURE_2D, entry->glName);
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   const TextureGLFormat gl = chooseTextureGLFormat(*bitmap);
   const GBitmap& padded = *upload.padded;
   const U32 levelCount = padded.getNumMipLevels();
   if (firstLevel >= levelCount)
      firstLevel = levelCount - 1;
   const U32 end = isSingleLevelKind(kind) ? firstLevel + 1 : levelCount;
   const bool force16 = padded.force16Bit != 0;

   uploadColorTable(padded);
   for (U32 level = firstLevel; level < end; level++)
      uploadLevel(padded, level, level - firstLevel, bitmap->getFormat(), gl, force16);

   const bool mipped = end - firstLevel > 1;
   if (entry->filterFixed)
      setBoundTextureFilter(GL_NEAREST);
   else
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // The minification filter follows the levels GL actually got, so a texture always draws.
      if (!mipped)
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      else
      {
         const bool trilinear =
            TexturePrefs::textureTrilinear || kind == TextureKindHalved || kind == TextureKindInvertedHalved;
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                         trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
         setAnisotropy();
      }
   }
   setWrap(clamp);

   if (wantsSecondTexture(kind, levelCount, firstLevel))
   {
      glGenTextures(1, &entry->glName2);
      glBindTexture(GL_TEXTURE_2D, entry->glName2);
      uploadColorTable(padded);
      for (U32 level = firstLevel + 4; level < levelCount; level++)
         uploadLevel(padded, level, level - firstLevel - 4, bitmap->getFormat(), gl, force16);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      TexturePrefs::textureTrilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
      setAnisotropy();
      setWrap(clamp);
   }
   return entry->glName != 0;
}

void refreshTexture(TextureEntry* entry)
{
   if (!TextureManager::isGLWorkAllowed() || !entry->bitmap)
      return;
   GBitmap* bitmap = entry->bitmap;
   UploadCopy upload(bitmap);
   if (!upload.isMade())
      return;
   const TextureGLFormat gl = chooseTextureGLFormat(*bitmap);
   // A texture without a GL name yet gets whole levels, and filters and wrap of its own.
   const bool fresh = entry->glName == 0;
   if (fresh)
      glGenTextures(1, &entry->glName);
   glBindTexture(GL_TEXTURE_2D, entry->glName);
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   const GBitmap& padded = *upload.padded;
   const U32 levelCount = padded.getNumMipLevels();
   const U32 end = isSingleLevelKind(entry->kind) ? 1 : levelCount;
   auto fillLevels = [&](U32 from, U32 to, bool newTexture) {
      const bool wholeLevels = newTexture || TexturePrefs::disableSubImage;
      uploadColorTable(padded);
      for (U32 level = from; level < to; level++)
      {
         const GLsizei w = padded.getWidth(level);
         const GLsizei h = padded.getHeight(level);
         if (wholeLevels)
            glTexImage2D(GL_TEXTURE_2D, level - from, gl.internalFormat, w, h, 0, gl.format, gl.type,
                         padded.getBits(level));
         else
            glTexSubImage2D(GL_TEXTURE_2D, level - from, 0, 0, w, h, gl.format, gl.type, padded.getBits(level));
      }
   };
   fillLevels(0, end, fresh);
   if (fresh)
   {
      setBoundTextureFilter(entry->filterFixed ? GL_NEAREST : GL_LINEAR);
      setWrap(entry->clamp);
   }

   if (wantsSecondTexture(entry->kind, levelCount, 0))
   {
      const bool freshSecond = entry->glName2 == 0;
      if (freshSecond)
         glGenTextures(1, &entry->glName2);
      glBindTexture(GL_TEXTURE_2D, entry->glName2);
      fillLevels(4, levelCount, freshSecond);
   }
   else if (entry->glName2)
   {
      glDeleteTextures(1, &entry->glName2);
      entry->glName2 = 0;
   }
}
