// TextureHandle: a material's hold on the image its name loads, with the texture kind and clamp
// flag it was asked for. Until the texture manager exists the handle holds the bitmap resource
// itself (found as the texture manager finds images: by name with or without extension, then up
// the folder path); the texture manager will turn this into its shared, counted texture entries
// with their GL upload, keeping the operations below.
#pragma once

#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/types.h"

class GBitmap;

// How a texture's pixels are prepared and kept; fixed for a texture once it is made.
enum TextureKind
{
   TextureKindPlain = 0,
   TextureKindKeepBitmap = 1,
   TextureKindBitmapOnly = 2,
   TextureKindRegistered = 3,
   TextureKindShape = 4,
   TextureKindCallerBitmap = 5,
   TextureKindSky = 6,
   TextureKindInterior = 7,
   TextureKindHalved = 8,
   TextureKindInvertedHalved = 9,
   TextureKindFullMip = 10,
   TextureKindZeroBorder = 11,
   TextureKindImagePage = 12,
};

class TextureHandle
{
public:
   TextureHandle() = default;
   // A texture of the caller's bitmap under the name, of the registered kind: the bitmap stays
   // with its owner, who registers it again after changing its pixels.
   TextureHandle(const char* name, GBitmap* bitmap, bool clamp);

   // Loads the image of that name (with or without its extension, retried up the folder path)
   // for the kind and clamp flag. The image held before is let go either way; the result tells
   // whether the handle now holds one.
   bool setFile(const char* fileName, TextureKind kind, bool clamp);
   // Lets the image go and empties the handle.
   void release();

   bool isNull() const { return mBitmap.isNull(); }
   // The pixels the handle holds, or null.
   GBitmap* getBitmap() const;
   // The name, kind and clamp flag of the last setFile that found an image.
   StringTableEntry getName() const { return mName; }
   TextureKind getKind() const { return mKind; }
   bool getClamp() const { return mClamp; }

private:
   ResourceHandle mBitmap;
   StringTableEntry mName = nullptr;
   TextureKind mKind = TextureKindPlain;
   bool mClamp = false;
};
