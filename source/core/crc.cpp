// CRC-32 of memory blocks and whole streams, table-driven.
#include "core/crc.h"

#include "core/stream.h"

namespace
{
// Folds bytes into a CRC by table lookup, one lookup standing for eight single-bit steps, with the
// stream version feeding its pieces to the block version and passing each result on as the next
// start value.
struct CRCTable
{
   U32 entries[256];

   CRCTable()
   {
      for (U32 i = 0; i < 256; i++)
      {
         U32 value = i;
         // For i = 128 seven plain shifts leave 1, and the eighth step yields 0xEDB88320.
         for (U32 bit = 0; bit < 8; bit++)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320 : value >> 1;
         entries[i] = value;
      }
   }
};

// Built on first use.
const U32* crcTable()
{
   static const CRCTable table;
   return table.entries;
}
} // namespace

U32 calculateCRC(const void* data, U32 length, U32 crc)
{
   const U32* table = crcTable();
   const U8* bytes = static_cast<const U8*>(data);
   for (U32 i = 0; i < length; i++)
      crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
   return crc;
}

U32 calculateStreamCRC(Stream& stream, U32 crc, bool* complete)
{
   const U32 PieceSize = 4096;
   U8 piece[PieceSize];

   stream.setPosition(0);
   U32 remaining = stream.getStreamSize();
   while (remaining > 0)
   {
      U32 count = remaining < PieceSize ? remaining : PieceSize;
      if (!stream.read(count, piece))
         break;
      crc = calculateCRC(piece, count, crc);
      remaining -= count;
   }
   // An empty stream counts as complete and returns crc unchanged.
   if (complete)
      *complete = remaining == 0;
   stream.setPosition(0);
   return crc;
}
