// The placement of a chunked texture's pieces over a quad and their immediate-mode drawing.
#include "H2D/sprites/h2dChunkedPieces.h"

#include "H2D/scene/h2dTexturedQuad.h"
#include "dgl/textureHandle.h"
#include "gl/glEntryPoints.h"

// The layout places the pieces in world units without touching GL, and the drawing walks that
// list, fetching each piece's texture again by its column and row. The quad is taken as a
// parallelogram: quad[2] is never read, so the picture spans the edges from quad[0] to quad[1] and
// to quad[3].
void h2dLayoutChunkPieces(const ChunkedTextureHandle& texture, const h2dVector (&quad)[4],
                          Vector<h2dChunkPiece>& pieces)
{
   pieces.clear();
   const U32 width = texture.getWidth(), height = texture.getHeight();
   const U32 columns = texture.getColumnCount(), rows = texture.getRowCount();
   // Comes after the clear, so a texture without size or pieces leaves an empty list. It also
   // guards the divisions below and keeps columns - 1 and rows - 1 from wrapping.
   if (!width || !height || !columns || !rows)
      return;
   constexpr U32 Size = ChunkedTexture::PieceSize;
   // World distance per picture pixel along each edge.
   const h2dVector perPixelAcross = (quad[1] - quad[0]) / F32(width);
   const h2dVector perPixelDown = (quad[3] - quad[0]) / F32(height);
   for (U32 row = 0; row < rows; row++)
      for (U32 column = 0; column < columns; column++)
      {
         const TextureHandle piece = texture.getPiece(column, row);
         const TextureEntry* entry = piece.getEntry();
         // A skipped piece leaves a gap and its neighbours stay put, since each corner is worked
         // out from column and row.
         if (!entry || !entry->texWidth || !entry->texHeight)
            continue;
         const bool lastColumn = column + 1 == columns, lastRow = row + 1 == rows;
         h2dChunkPiece placed;
         placed.column = column;
         placed.row = row;
         placed.corner = quad[0] + perPixelAcross * F32(Size * column) + perPixelDown * F32(Size * row);
         placed.across = perPixelAcross * F32(lastColumn ? entry->bitmapWidth : Size);
         placed.down = perPixelDown * F32(lastRow ? entry->bitmapHeight : Size);
         // For example, a picture 600 wide in three columns leaves 600 - 512 = 88 pixels for the
         // last; in a texture 128 wide uMax is 88 / 128 = 0.6875.
         placed.uMax = lastColumn ? F32(width - Size * (columns - 1)) / F32(entry->texWidth) : 1.0f;
         placed.vMax = lastRow ? F32(height - Size * (rows - 1)) / F32(entry->texHeight) : 1.0f;
         pieces.push_back(placed);
      }
}

void h2dDrawChunkedTexture(const ChunkedTextureHandle& texture, const h2dVector (&quad)[4])
{
   Vector<h2dChunkPiece> pieces;
   h2dLayoutChunkPieces(texture, quad, pieces);
   for (const h2dChunkPiece& piece : pieces)
   {
      glBindTexture(GL_TEXTURE_2D, texture.getPiece(piece.column, piece.row).getGLName());
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      const h2dVector right = piece.corner + piece.across;
      const h2dVector corners[4] = {piece.corner, right, right + piece.down, piece.corner + piece.down};
      h2dDrawTexturedQuad(corners, 0.0f, 0.0f, piece.uMax, piece.vMax);
   }
}
