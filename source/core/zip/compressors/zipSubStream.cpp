// Raw-deflate member reader over zlib's inflate.
#include "core/zip/compressors/zipSubStream.h"

#include <cstring>

#include "core/memory.h"
#include "core/zip/zipSkip.h"

namespace Zip
{
ZipSubRStream::ZipSubRStream()
   : mStream(nullptr), mStart(0), mInnerPosition(0), mInputEnd(0), mUncompressedSize(0), mCompressedSize(0),
     mDelivered(0), mEndOfData(false), mInflating(false), mInput(nullptr)
{
   std::memset(&mZip, 0, sizeof(mZip));
}

ZipSubRStream::~ZipSubRStream()
{
   detachStream();
}

bool ZipSubRStream::hasCapability(U32 capabilities) const
{
   return mStream && (capabilities & (StreamRead | StreamPosition)) != 0;
}

bool ZipSubRStream::attachStream(Stream* stream)
{
   detachStream();
   if (!stream)
      return false;
   mStream = stream;
   mStart = stream->getPosition();
   U32 innerSize = stream->getStreamSize();
   U32 available = innerSize > mStart ? innerSize - mStart : 0;
   mInputEnd = mStart + (mCompressedSize < available ? mCompressedSize : available);
   mInput = static_cast<U8*>(Memory::alloc(InputBufferSize));
   std::memset(&mZip, 0, sizeof(mZip));
   if (inflateInit2(&mZip, -MAX_WBITS) != Z_OK)
   {
      detachStream();
      return false;
   }
   mInflating = true;
   return restart();
}

void ZipSubRStream::detachStream()
{
   if (mInflating)
      inflateEnd(&mZip);
   mInflating = false;
   Memory::free(mInput);
   mInput = nullptr;
   mStream = nullptr;
   setStatus(Closed);
}

bool ZipSubRStream::restart()
{
   if (inflateReset(&mZip) != Z_OK)
      return fail();
   mInnerPosition = mStart;
   mDelivered = 0;
   mEndOfData = false;
   mZip.next_in = mInput;
   mZip.avail_in = 0;
   setStatus(Ok);
   refill();
   return true;
}

bool ZipSubRStream::fail()
{
   setStatus(IOError);
   return false;
}

bool ZipSubRStream::refill()
{
   U32 remaining = mInputEnd - mInnerPosition;
   if (remaining == 0)
      return false;
   U32 count = remaining < InputBufferSize ? remaining : InputBufferSize;
   // Other members of the same archive may have moved the inner stream since the last refill.
   if (mStream->getPosition() != mInnerPosition && !mStream->setPosition(mInnerPosition))
      return false;
   if (!mStream->read(count, mInput))
      return false;
   mInnerPosition += count;
   mZip.next_in = mInput;
   mZip.avail_in = count;
   return true;
}

bool ZipSubRStream::_read(U32 size, void* destination)
{
   if (size == 0)
      return true;
   if (!mStream || getStatus() != Ok)
      return false;
   // A read that meets the end delivers nothing and fails with EOS, as a file does.
   U32 remaining = mUncompressedSize - mDelivered;
   if (mEndOfData || remaining == 0)
   {
      mEndOfData = true;
      setStatus(EOS);
      return false;
   }

   U32 wanted = size < remaining ? size : remaining;
   mZip.next_out = static_cast<Bytef*>(destination);
   mZip.avail_out = wanted;
   bool streamEnd = false;
   while (mZip.avail_out > 0)
   {
      if (mZip.avail_in == 0)
         refill();
      uInt inputBefore = mZip.avail_in;
      uInt outputBefore = mZip.avail_out;
      int result = inflate(&mZip, Z_SYNC_FLUSH);
      if (result == Z_STREAM_END)
      {
         streamEnd = true;
         break;
      }
      // A step that takes no input and gives no output means the compressed data ran out
      // early (or cannot go on): stop rather than spin.
      bool progressed = mZip.avail_out < outputBefore || mZip.avail_in < inputBefore;
      if ((result != Z_OK && result != Z_BUF_ERROR) || !progressed)
      {
         mDelivered += wanted - mZip.avail_out;
         return fail();
      }
   }
   mDelivered += wanted - mZip.avail_out;
   // The deflate data must end exactly where the recorded size does.
   if (streamEnd && mDelivered < mUncompressedSize)
      return fail();
   mEndOfData = streamEnd || mDelivered == mUncompressedSize;
   // Fewer bytes than asked: the end was met.
   if (wanted < size)
   {
      setStatus(EOS);
      return false;
   }
   setStatus(Ok);
   return true;
}

bool ZipSubRStream::setPosition(U32 position)
{
   if (!mStream || position > mUncompressedSize)
      return false;
   if (position < mDelivered || position == 0 || getStatus() != Ok)
   {
      if (!restart())
         return false;
   }
   return skipByReading(position - mDelivered, [this](U32 size, U8* scratch) {
      U32 before = mDelivered;
      return read(size, scratch) && mDelivered - before == size ? size : 0;
   });
}
} // namespace Zip
