// How controls hold the bitmaps they draw: plain, clamped textures loaded by file name.
#pragma once

#include "dgl/textureHandle.h"
#include "math/mPoint2.h"

// Loads the texture of that name into the handle; an empty name, or no texture manager (a
// program without a screen), leaves the handle empty.
inline bool loadControlTexture(TextureHandle& handle, const char* name)
{
   if (!TextureManager::isCreated())
   {
      handle.release();
      return false;
   }
   return handle.setFile(name, TextureKindPlain, true);
}

// A control left without a size (0 0) takes the size of its loaded texture, grown by the
// padding on each axis; the inspector's apply step does this for the bitmap controls.
inline void sizeEmptyExtentToTexture(Point2I& extent, const TextureHandle& texture, S32 padding = 0)
{
   if (extent == Point2I(0, 0) && !texture.isNull())
      extent.set(S32(texture.getWidth()) + padding, S32(texture.getHeight()) + padding);
}
