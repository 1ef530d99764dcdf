// ZipSubRStream: inflates a member's raw deflate data (no zlib header) from the stream under
// it, straight into the caller's buffer.
#pragma once

#include <zlib.h>

#include "core/filterStream.h"

namespace Zip
{
class ZipSubRStream : public FilterStream
{
public:
   static constexpr U32 InputBufferSize = 4096;

   ZipSubRStream();
   ~ZipSubRStream() override;

   // Set before attaching: what the member inflates to, and how many compressed bytes follow
   // the inner stream's position (input never runs past them).
   void setUncompressedSize(U32 size) { mUncompressedSize = size; }
   void setCompressedSize(U32 size) { mCompressedSize = size; }

   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   bool hasCapability(U32 capabilities) const override;
   U32 getPosition() const override { return mDelivered; }
   // Forward seeks inflate and discard; backward ones start again from the member's start.
   bool setPosition(U32 position) override;
   U32 getStreamSize() const override { return mUncompressedSize; }

protected:
   // Delivers up to size bytes, fewer at the member's end (still true; the next read gives
   // nothing and the status EOS). Damaged or truncated data fails with IOError.
   bool _read(U32 size, void* destination) override;

private:
   // Starts inflating from the member's first compressed byte.
   bool restart();
   // Refills the input buffer; false when no compressed byte is left or the read failed.
   bool refill();
   bool fail();

   Stream* mStream;
   U32 mStart;
   U32 mInnerPosition; // the next compressed byte to read
   U32 mInputEnd;
   U32 mUncompressedSize;
   U32 mCompressedSize;
   U32 mDelivered;
   bool mEndOfData;
   bool mInflating;
   z_stream mZip;
   U8* mInput;
};
} // namespace Zip
