// UTF-8 text converted to UTF-16 a bounded piece at a time, so that drawing or measuring text
// of any length takes only a small scratch buffer from the frame allocator.
#pragma once

#include <cstring>

#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "platform/types.h"

namespace TextPieces
{
// Bytes of UTF-8 converted at once: with their UTF-16 units about 12 KB of scratch.
constexpr U32 PieceBytes = 4096;

// The end of a piece starting at start: at most PieceBytes on, moved back so that it does not
// split a character (a continuation byte never starts a piece unless the text is malformed).
inline U32 pieceEnd(const UTF8* text, U32 start, U32 byteCount)
{
   if (byteCount - start <= PieceBytes)
      return byteCount;
   U32 end = start + PieceBytes;
   while (end > start && (U8(text[end]) & 0xC0) == 0x80)
      end--;
   return end > start ? end : start + PieceBytes;
}

// Converts the first byteCount bytes of text (fewer when a 0 byte comes first) piece by piece,
// calling visit(units, count, isLast) with each piece's UTF-16 units; a visit that returns false
// ends the walk.
template <class Visit>
void forEachPiece(const UTF8* text, U32 byteCount, Visit&& visit)
{
   U32 length = 0;
   while (length < byteCount && text[length])
      length++;
   byteCount = length;
   U32 start = 0;
   while (start < byteCount)
   {
      const U32 end = pieceEnd(text, start, byteCount);
      const U32 bytes = end - start;
      FrameTemp<UTF8> cut(bytes + 1);
      std::memcpy(cut.address(), text + start, bytes);
      cut[bytes] = 0;
      FrameTemp<UTF16> units(bytes + 1);
      const U32 count = convertUTF8toUTF16(cut, units, bytes + 1);
      if (!visit(static_cast<const UTF16*>(units), count, end == byteCount))
         return;
      start = end;
   }
}
} // namespace TextPieces
