// Byte count and CRC-32 of the data passing through a member stream.
#include "core/zip/zipStatFilter.h"

#include "core/crc.h"

namespace Zip
{
ZipStatFilter::~ZipStatFilter()
{
   detachStream();
}

bool ZipStatFilter::attachStream(Stream* stream)
{
   if (!stream || !mRecord)
      return false;
   mStream = stream;
   mRecord->mUncompressedSize = 0;
   mRecord->mCRC32 = InitialCRC;
   setStatus(stream->getStatus());
   return true;
}

void ZipStatFilter::detachStream()
{
   if (!mStream)
      return;
   mRecord->mCRC32 = ~mRecord->mCRC32;
   mStream = nullptr;
   setStatus(Closed);
}

void ZipStatFilter::count(U32 size, const void* bytes)
{
   mRecord->mUncompressedSize += size;
   mRecord->mCRC32 = calculateCRC(bytes, size, mRecord->mCRC32);
}

bool ZipStatFilter::_read(U32 size, void* destination)
{
   // A member stream may deliver fewer bytes than asked at its end: count what came.
   U32 before = mStream ? mStream->getPosition() : 0;
   if (!FilterStream::_read(size, destination))
      return false;
   U32 delivered = mStream->getPosition() - before;
   count(delivered < size ? delivered : size, destination);
   return true;
}

bool ZipStatFilter::_write(U32 size, const void* source)
{
   if (!mStream)
      return false;
   // The record's size field is 32-bit: a member cannot grow past it.
   if (size > U32_MAX - mRecord->mUncompressedSize)
   {
      setStatus(IOError);
      return false;
   }
   bool result = mStream->write(size, source);
   setStatus(mStream->getStatus());
   if (result)
      count(size, source);
   return result;
}
} // namespace Zip
