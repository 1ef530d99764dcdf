// Drawing a chunked texture onto a quad: each 256 x 256 piece becomes one textured quad over its
// part of the picture, so the picture keeps its pixel proportions along the quad's edges and
// only the filled part of each power-of-two piece texture shows.
#pragma once

#include "H2D/base/h2dVector.h"
#include "core/vector.h"

class ChunkedTextureHandle;

struct h2dChunkPiece
{
   U32 column, row;
   // The piece's top-left corner and its edges across and down, in world units.
   h2dVector corner, across, down;
   // The texture coordinates of the piece's bottom-right corner.
   F32 uMax, vMax;
};

// The pieces, rows from the top and columns from the left, of the chunked texture placed with
// its top-left at quad[0], its top-right at quad[1] and its bottom-left at quad[3]. A piece
// without a texture is left out.
void h2dLayoutChunkPieces(const ChunkedTextureHandle& texture, const h2dVector (&quad)[4],
                          Vector<h2dChunkPiece>& pieces);

// Binds and draws every piece as a modulated GL quad; texturing is the caller's to enable.
void h2dDrawChunkedTexture(const ChunkedTextureHandle& texture, const h2dVector (&quad)[4]);
