// TextureHandle and ChunkedTextureHandle: holding and releasing the manager's records.
#include "dgl/textureHandle.h"

#include "dgl/textureUpload.h"
#include "gl/glEntryPoints.h"
#include "platform/platformAssert.h"

TextureHandle::TextureHandle(const char* name, TextureKind kind, bool clamp)
{
   take(TextureManager::loadTexture(name, kind, clamp));
}

TextureHandle::TextureHandle(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp)
{
   take(TextureManager::createFromBitmap(name, bitmap, kind, clamp));
}

TextureHandle::TextureHandle(const char* name, GBitmap* bitmap, bool clamp)
{
   take(TextureManager::registerBitmap(name, bitmap, clamp));
}

// A copy shares the entry and adds one hold; no pixels are copied.
TextureHandle::TextureHandle(const TextureHandle& other)
{
   take(other.mEntry);
}

TextureHandle& TextureHandle::operator=(const TextureHandle& other)
{
   // Two handles on the same entry need no change. Releasing first could drop the last hold and
   // free the very entry about to be taken.
   if (other.mEntry != mEntry)
   {
      TextureEntry* entry = other.mEntry;
      release();
      take(entry);
   }
   return *this;
}

// Overwrites mEntry without releasing it, so a handle that already holds an entry must call
// release first. A null entry is accepted and leaves the handle empty.
void TextureHandle::take(TextureEntry* entry)
{
   mEntry = entry;
   hold();
}

bool TextureHandle::setBitmap(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp)
{
   TextureEntry* entry = TextureManager::createFromBitmap(name, bitmap, kind, clamp);
   // The manager returns the same entry when name, kind and clamp match one in its cache. The hold
   // is then already counted, and taking it again would keep the entry from ever reaching 0.
   if (entry != mEntry)
   {
      release();
      take(entry);
   }
   return mEntry != nullptr;
}

// The new image is looked up before the old one is released. A failed load gives null, so the old
// image is let go, the handle ends empty and the result is false.
bool TextureHandle::setFile(const char* name, TextureKind kind, bool clamp)
{
   TextureEntry* entry = TextureManager::loadTexture(name, kind, clamp);
   if (entry != mEntry)
   {
      release();
      take(entry);
   }
   return mEntry != nullptr;
}

void TextureHandle::hold()
{
   if (mEntry)
      mEntry->holdCount++;
}

void TextureHandle::release()
{
   // Once the manager is destroyed its entries are deleted, so a handle that outlives it may only
   // forget its pointer, not touch the count.
   if (!TextureManager::isCreated() || !mEntry)
   {
      mEntry = nullptr;
      return;
   }
   TextureEntry* entry = mEntry;
   mEntry = nullptr;
   entry->holdCount--;
   // A cached entry stays in the manager at a count of 0, ready for the next load of its name;
   // TextureManager::clearHolds frees it.
   if (entry->keptInCache)
   {
      AssertFatal(entry->holdCount >= 0,
                  formatToScratch("Texture holding out of balance: %d (0x%x)", entry->holdCount, U32(entry->holdCount)));
      return;
   }
   if (entry->holdCount == 0)
      TextureManager::freeEntry(entry);
}

void TextureHandle::refresh()
{
   TextureManager::refresh(mEntry);
}

namespace
{
// The mark is set even when the entry has no GL texture yet; the filter itself is applied only to
// an existing one, which is left bound to GL_TEXTURE_2D.
void fixFilter(TextureEntry* entry, S32 filter)
{
   if (!entry)
      return;
   entry->filterFixed = true;
   if (!entry->glName)
      return;
   glBindTexture(GL_TEXTURE_2D, entry->glName);
   setBoundTextureFilter(filter);
}
} // namespace

void TextureHandle::setFilterNearest()
{
   fixFilter(mEntry, GL_NEAREST);
}

void TextureHandle::setFilterLinear()
{
   fixFilter(mEntry, GL_LINEAR);
}

ChunkedTextureHandle::ChunkedTextureHandle(const char* name) : mTexture(TextureManager::loadChunkedTexture(name))
{
   hold();
}

ChunkedTextureHandle::ChunkedTextureHandle(const ChunkedTextureHandle& other) : mTexture(other.mTexture)
{
   hold();
}

ChunkedTextureHandle& ChunkedTextureHandle::operator=(const ChunkedTextureHandle& other)
{
   if (other.mTexture != mTexture)
   {
      ChunkedTexture* texture = other.mTexture;
      release();
      mTexture = texture;
      hold();
   }
   return *this;
}

void ChunkedTextureHandle::hold()
{
   if (mTexture)
      mTexture->holdCount++;
}

// The handle is emptied before the manager check, so a second release does nothing. The last hold
// frees the whole chunked texture.
void ChunkedTextureHandle::release()
{
   ChunkedTexture* texture = mTexture;
   mTexture = nullptr;
   if (!texture || !TextureManager::isCreated())
      return;
   if (--texture->holdCount == 0)
      TextureManager::freeChunkedTexture(texture);
}

// Pieces are stored row by row: with 4 columns, column 1 of row 2 is piece 2 * 4 + 1 = 9. A place
// outside the grid, or a texture whose pieces are absent, gives an empty handle.
TextureHandle ChunkedTextureHandle::getPiece(U32 column, U32 row) const
{
   if (!mTexture || !mTexture->pieces || column >= mTexture->columns || row >= mTexture->rows)
      return TextureHandle();
   return mTexture->pieces[row * mTexture->columns + column];
}
