// h2dChunkedImageDatablock: a picture larger than one texture, loaded from its image file as a
// chunked texture (pieces of 256 x 256 pixels, each its own texture). Chunked textures are
// shared by name, so every datablock of one picture loads it once.
#pragma once

#include "H2D/base/h2dBaseDatablock.h"
#include "dgl/textureHandle.h"

class h2dChunkedImageDatablock : public h2dBaseDatablock
{
public:
   DECLARE_CONSOLE_CLASS(h2dChunkedImageDatablock, h2dBaseDatablock);
   [[gnu::cold]] static void declareFields();

   // Registers only when the picture loads.
   bool onAdd() override;

   // Loads the chunked texture of imageName; the datablock is valid only when it loaded.
   void calculateChunkedImage();

   const ChunkedTextureHandle& getChunkedTexture() const { return mChunkedTexture; }
   StringTableEntry getImageName() const { return mImageName; }
   void setImageName(const char* name) { mImageName = StringTable::insert(name ? name : ""); }

private:
   ChunkedTextureHandle mChunkedTexture;
   StringTableEntry mImageName = StringTable::insert("");
};
