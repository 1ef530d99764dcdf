// TextureHandle and ChunkedTextureHandle: counted holds on the texture manager's entries and
// chunked textures. Copies hold, assignment lets the old one go, destruction releases.
#pragma once

#include "dgl/textureManager.h"

class TextureHandle
{
public:
   TextureHandle() = default;
   // Through TextureManager::loadTexture.
   TextureHandle(const char* name, TextureKind kind, bool clamp = false);
   // Through TextureManager::createFromBitmap; the manager takes the bitmap.
   TextureHandle(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp = false);
   // Through TextureManager::registerBitmap: a kind-3 texture that keeps the bitmap.
   TextureHandle(const char* name, GBitmap* bitmap, bool clamp = false);
   TextureHandle(const TextureHandle& other);
   TextureHandle& operator=(const TextureHandle& other);
   ~TextureHandle() { release(); }

   // Holds the entry made from the bitmap (letting the old one go when it differs); true when
   // the handle is not empty.
   bool setBitmap(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp);
   // As setBitmap, for the image file of that name.
   bool setFile(const char* name, TextureKind kind, bool clamp);

   void hold();
   // Lets the entry go (freed at hold count 0 unless a kind-4 entry kept in the cache) and
   // empties the handle; nothing once the manager is gone.
   void release();

   bool isNull() const { return mEntry == nullptr; }
   TextureEntry* getEntry() const { return mEntry; }
   operator TextureEntry*() const { return mEntry; }
   U32 getGLName() const { return mEntry ? mEntry->glName : 0; }
   // The entry's kept bitmap, null when the kind keeps none.
   GBitmap* getBitmap() const { return mEntry ? mEntry->bitmap : nullptr; }
   StringTableEntry getName() const { return mEntry ? mEntry->name : nullptr; }
   TextureKind getKind() const { return mEntry ? mEntry->kind : TextureKindPlain; }
   bool getClamp() const { return mEntry && mEntry->clamp; }
   U32 getWidth() const { return mEntry ? mEntry->bitmapWidth : 0; }
   U32 getHeight() const { return mEntry ? mEntry->bitmapHeight : 0; }

   // Uploads the kept bitmap again.
   void refresh();
   void setFilterNearest();
   void setFilterLinear();

private:
   void take(TextureEntry* entry);

   TextureEntry* mEntry = nullptr;
};

class ChunkedTextureHandle
{
public:
   ChunkedTextureHandle() = default;
   explicit ChunkedTextureHandle(const char* name);
   ChunkedTextureHandle(const ChunkedTextureHandle& other);
   ChunkedTextureHandle& operator=(const ChunkedTextureHandle& other);
   ~ChunkedTextureHandle() { release(); }

   void hold();
   void release();

   bool isNull() const { return mTexture == nullptr; }
   ChunkedTexture* getTexture() const { return mTexture; }
   // A held handle of piece (column, row); empty when there is none.
   TextureHandle getPiece(U32 column, U32 row) const;
   U32 getWidth() const { return mTexture ? mTexture->width : 0; }
   U32 getHeight() const { return mTexture ? mTexture->height : 0; }
   U32 getColumnCount() const { return mTexture ? mTexture->columns : 0; }
   U32 getRowCount() const { return mTexture ? mTexture->rows : 0; }

private:
   ChunkedTexture* mTexture = nullptr;
};
