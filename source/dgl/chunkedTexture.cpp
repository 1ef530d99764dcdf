// Chunked textures: a large bitmap cut into a grid of 256 x 256 plain textures, rebuilt after a
// display change from the kept bitmap or its file.
#include <algorithm>
#include <cstring>

#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "dgl/textureHandle.h"

namespace
{
// Head of the list of live chunked textures, linked through next. Creation pushes at the front,
// loading by name searches it, and releasing and rebuilding walk it, so a texture has to stay
// linked until it is freed.
ChunkedTexture* gChunkedList = nullptr;

U32 pieceCount(U32 side)
{
   // Rounds up, so 256 gives 1 and 257 gives 2; a side of 0 would give 0 and is raised to 1.
   return std::max<U32>((side + ChunkedTexture::PieceSize - 1) / ChunkedTexture::PieceSize, 1);
}

void releasePieces(ChunkedTexture* texture)
{
   delete[] texture->pieces;
   // Null marks the texture as having no pieces, so releasing it again or rebuilding it deletes
   // nothing twice.
   texture->pieces = nullptr;
}

void buildPieces(ChunkedTexture* texture, const GBitmap* source)
{
   releasePieces(texture);
   // The grid keeps the columns and rows computed at creation, so the source has to be of the size
   // they were computed from.
   texture->pieces = new TextureHandle[texture->columns * texture->rows];
   const U32 bpp = source->getBytesPerPixel();
   for (U32 r = 0; r < texture->rows; r++)
      for (U32 c = 0; c < texture->columns; c++)
      {
         const U32 x0 = c * ChunkedTexture::PieceSize;
         const U32 y0 = r * ChunkedTexture::PieceSize;
         // The last column and row take what is left: a width of 600 gives pieces 256, 256 and 88
         // wide.
         const U32 w = std::min(ChunkedTexture::PieceSize, source->getWidth() - x0);
         const U32 h = std::min(ChunkedTexture::PieceSize, source->getHeight() - y0);
         GBitmap* piece = new GBitmap(w, h, false, source->getFormat());
         // Copied row by row, because a piece's row can be shorter than the source's.
         for (U32 y = 0; y < h; y++)
            std::memcpy(piece->getAddress(0, y), source->getAddress(x0, y0 + y), w * bpp);
         // Paletted pieces need the source's colours: each piece's bitmap owns a copy.
         if (const GPalette* palette = source->getPalette())
            piece->setPalette(new GPalette(*palette));
         // Pieces lie row by row: with 3 columns, row 1 and column 2 is index 5.
         texture->pieces[r * texture->columns + c].setBitmap(nullptr, piece, TextureKindPlain, true);
      }
}
} // namespace

void releaseChunkedPieces()
{
   // Only the pieces go. The entries stay linked with their name and size, so pointers held by
   // callers remain valid and rebuildChunkedTextures can fill them again.
   for (ChunkedTexture* t = gChunkedList; t; t = t->next)
      releasePieces(t);
}

void rebuildChunkedTextures()
{
   for (ChunkedTexture* t = gChunkedList; t; t = t->next)
   {
      if (t->sourceBitmap)
      {
         buildPieces(t, t->sourceBitmap);
         continue;
      }
      GBitmap* bitmap = TextureManager::loadBitmap(t->name, true);
      // When the file does not load, this texture's pieces stay as they were, null after a
      // release, and the others are still rebuilt.
      if (!bitmap)
         continue;
      buildPieces(t, bitmap);
      delete bitmap;
   }
}

void destroyChunkedTextures()
{
   while (gChunkedList)
   {
      ChunkedTexture* t = gChunkedList;
      // The head moves on before the delete, because next is read from the entry being deleted.
      gChunkedList = t->next;
      releasePieces(t);
      delete t->sourceBitmap;
      delete t;
   }
}

ChunkedTexture* TextureManager::loadChunkedTexture(const char* name)
{
   if (!name)
      return nullptr;
   // Equal names share one interned pointer, so the search below compares pointers and not
   // characters.
   StringTableEntry interned = StringTable::insert(name);
   for (ChunkedTexture* t = gChunkedList; t; t = t->next)
      if (t->name == interned)
         return t;
   GBitmap* bitmap = loadBitmap(interned, true);
   // The bitmap need not be kept: a rebuild can read it again by its name.
   return bitmap ? createChunkedTexture(interned, bitmap, false) : nullptr;
}

// Takes ownership of the bitmap, which is either kept as sourceBitmap or deleted here; the caller
// must not use it afterwards unless it asked for it to be kept.
ChunkedTexture* TextureManager::createChunkedTexture(const char* name, GBitmap* bitmap, bool keepBitmap)
{
   ChunkedTexture* texture = new ChunkedTexture{};
   texture->next = gChunkedList;
   gChunkedList = texture;
   texture->name = name ? StringTable::insert(name) : nullptr;
   texture->width = std::max<U32>(bitmap->getWidth(), 1);
   texture->height = std::max<U32>(bitmap->getHeight(), 1);
   texture->columns = pieceCount(bitmap->getWidth());
   texture->rows = pieceCount(bitmap->getHeight());
   buildPieces(texture, bitmap);
   if (keepBitmap)
      texture->sourceBitmap = bitmap;
   else
      delete bitmap;
   return texture;
}

void TextureManager::freeChunkedTexture(ChunkedTexture* texture)
{
   // Walking the address of each link lets the head and a later entry be unlinked by the same
   // assignment.
   for (ChunkedTexture** link = &gChunkedList; *link; link = &(*link)->next)
      if (*link == texture)
      {
         *link = texture->next;
         break;
      }
   releasePieces(texture);
   delete texture->sourceBitmap;
   delete texture;
}
