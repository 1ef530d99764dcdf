// The marker walk of JPEG files (see jpegScanWalk.h).
#include "dgl/jpegScanWalk.h"

#include "core/stream.h"

namespace
{
// The stream's bytes one at a time, read in blocks.
class ByteSource
{
public:
   explicit ByteSource(Stream& stream) : mStream(stream) {}

   bool next(U8& byte)
   {
      if (mAt == mHave)
      {
         const U32 left = mStream.getStreamSize() - mStream.getPosition();
         mHave = left < sizeof(mBuffer) ? left : U32(sizeof(mBuffer));
         mAt = 0;
         if (mHave == 0 || !mStream.read(mHave, mBuffer))
            return false;
      }
      byte = mBuffer[mAt++];
      return true;
   }

   bool skip(U32 count)
   {
      U8 byte;
      for (; count > 0; count--)
         if (!next(byte))
            return false;
      return true;
   }

private:
   Stream& mStream;
   U8 mBuffer[4096];
   U32 mHave = 0;
   U32 mAt = 0;
};

bool isFrameMarker(U8 marker)
{
   return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Restart markers, and the temporary marker, stand alone: they have no length.
bool standsAlone(U8 marker)
{
   return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The marker after the 0xFF just read: fill bytes (more 0xFF) are passed over.
bool markerAfterFF(ByteSource& in, U8& marker)
{
   do
      if (!in.next(marker))
         return false;
   while (marker == 0xFF);
   return true;
}

// Passes over the entropy-coded data after a scan's header, to the marker that ends it: in it,
// a 0xFF is followed by 0 (a data byte) or by a restart marker.
bool markerAfterScanData(ByteSource& in, U8& marker)
{
   for (;;)
   {
      U8 byte;
      if (!in.next(byte))
         return false;
      if (byte != 0xFF)
         continue;
      if (!markerAfterFF(in, marker))
         return false;
      if (marker != 0 && !standsAlone(marker))
         return true;
   }
}

U32 walk(ByteSource& in, JpegScanWalk::ScansAllowed allowed, U32& width, U32& height)
{
   U8 first, second;
   if (!in.next(first) || !in.next(second) || first != 0xFF || second != 0xD8)
      return 0;
   U32 scans = 0;
   U8 marker;
   if (!in.next(first) || first != 0xFF || !markerAfterFF(in, marker))
      return 0;
   for (;;)
   {
      if (marker == 0xD9)
         return 0;
      if (!standsAlone(marker))
      {
         U8 high, low;
         if (!in.next(high) || !in.next(low))
            return 0;
         const U32 length = U32(high) << 8 | low;
         if (length < 2)
            return 0;
         U32 rest = length - 2;
         if (isFrameMarker(marker) && rest >= 5)
         {
            U8 size[5];
            for (U8& byte : size)
               if (!in.next(byte))
                  return 0;
            height = U32(size[1]) << 8 | size[2];
            width = U32(size[3]) << 8 | size[4];
            rest -= 5;
         }
         if (!in.skip(rest))
            return 0;
         if (marker == 0xDA)
         {
            if (!allowed(U64(width) * height, ++scans))
               return scans;
            if (!markerAfterScanData(in, marker))
               return 0;
            continue;
         }
      }
      if (!in.next(first) || first != 0xFF || !markerAfterFF(in, marker))
         return 0;
   }
}
} // namespace

U32 JpegScanWalk::firstRefusedScan(Stream& stream, ScansAllowed allowed, U32& width, U32& height)
{
   if (!stream.hasCapability(Stream::StreamPosition))
      return 0;
   const U32 start = stream.getPosition();
   ByteSource in(stream);
   const U32 refused = walk(in, allowed, width, height);
   stream.setPosition(start);
   return refused;
}
