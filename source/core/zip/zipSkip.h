// Skipping forward in a zip stream that cannot seek: the bytes are read into scratch and
// dropped, so that inflating, decrypting and checksumming all see them on the way.
#pragma once

#include "platform/types.h"

namespace Zip
{
// Bytes read at a time while skipping.
constexpr U32 SkipPieceSize = 2048;

// Passes over count bytes by calling readPiece(size, scratch) with pieces of at most
// SkipPieceSize bytes; readPiece returns how many bytes it took (0 when it cannot go on).
// False when the bytes ran out or a read failed before count were passed.
template <class ReadPiece>
bool skipByReading(U32 count, ReadPiece&& readPiece)
{
   U8 scratch[SkipPieceSize];
   while (count > 0)
   {
      U32 piece = count < SkipPieceSize ? count : SkipPieceSize;
      U32 taken = readPiece(piece, scratch);
      if (taken == 0 || taken > piece)
         return false;
      count -= taken;
   }
   return true;
}
} // namespace Zip
