// The GL side of the texture manager: the GL formats of a bitmap, its padding to powers of two,
// and the upload and refresh of an entry's GL textures.
#pragma once

#include "dgl/textureManager.h"

struct TextureGLFormat
{
   U32 format;
   U32 type;
   U32 internalFormat;
};

// The format, type and internal format a bitmap uploads with under the current preferences.
// Paletted bitmaps choose RGB or RGBA (by palette type) when paletted textures are not usable,
// since they are then expanded before upload.
TextureGLFormat chooseTextureGLFormat(const GBitmap& bitmap);

// The side of the texture GL gets for a bitmap side: the side itself where GL takes textures of
// any size, else the next power of two.
U32 textureSide(U32 side);

// The bitmap itself when both sides are powers of two; otherwise a new bitmap of the next powers
// of two whose rows and columns past the original repeat its last ones: one level, or with
// withMipLevels a chain extruded from it. Null, with an error, when the copy would be larger
// than a bitmap may be.
GBitmap* padToPowerOfTwo(GBitmap* bitmap, bool withMipLevels = false);

// A paletted bitmap as RGB (palette type 0) or RGBA when paletted textures are not usable, in a
// new bitmap with the same levels; otherwise the bitmap itself. Null, with an error, when the
// copy would be larger than a bitmap may be.
GBitmap* expandPalette(GBitmap* bitmap);

// Uploads the bitmap's levels from firstLevel into a new GL texture of the entry (and the second
// texture of kinds 4 and 7), without a copy where GL takes textures of any size. False, leaving
// glName 0, when GL work is not allowed (the upload waits for it); a bitmap whose upload copy
// cannot be made is refused with an error, leaving glName 0, and gives true: waiting would not
// help.
bool uploadTexture(GBitmap* bitmap, bool clamp, U32 firstLevel, TextureKind kind, TextureEntry* entry);

// Uploads the entry's kept bitmap again (whole levels or sub-images by preference); filters and
// wrap stay as they are.
void refreshTexture(TextureEntry* entry);

// Sets both filters of the bound texture.
void setBoundTextureFilter(S32 filter);
