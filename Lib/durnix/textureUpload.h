// Texture uploads: the Direct3D format and texture size chosen for a GL upload, and loading
// the caller's pixels into a rectangle of a texture's level 0.
#pragma once

#include "d3d9/d3d9.h"
#include "durnix/glTypes.h"

// The Direct3D format for a GL internal format, or D3DFMT_UNKNOWN when the upload is refused.
D3DFORMAT textureFormatFor(GLenum internalFormat);

// The size of the texture made for a GL size: shrunk to 256 texels on the longer side when
// subsampling, made square when the device wants square textures.
void textureSizeFor(S32 glWidth, S32 glHeight, bool subsample, bool square, S32* width, S32* height);

// Bytes per source texel of a GL internal format, 0 for one the library does not read.
U32 sourceTexelBytes(GLenum internalFormat);

// A rectangle of level 0 to fill: it covers `area` of the texture (which may reach outside it);
// the source image, sourceWidth x sourceHeight texels in the layout of internalFormat, is
// stretched over that area by nearest texel, and only the part inside the texture is written.
struct TextureArea
{
   S32 x, y, width, height;
};

// Loads the pixels; false (with the level untouched) when the lock fails or the format is not
// one the library reads.
bool loadTexturePixels(IDirect3DTexture9* texture, GLenum internalFormat, const void* pixels, S32 sourceWidth,
                       S32 sourceHeight, TextureArea area);
