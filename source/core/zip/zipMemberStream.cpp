// The stream of one open archive member: CRC check and archive lifetime.
#include "core/zip/zipMemberStream.h"

#include <zlib.h>

#include "core/filterChain.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipSkip.h"
#include "platform/log.h"

namespace Zip
{
// Passes reads on to the member's filter chain while summing a CRC-32 over its leading bytes, each
// counted once however the caller seeks. mChecked marks how far the sum reaches; when it gets to
// the stream's size, that size and the sum are compared with the record's, and a mismatch sets
// mCrcFailed, which makes later reads and seeks fail. The record is held by pointer, so it must
// outlive the stream.
ZipMemberStream::ZipMemberStream(ZipArchive* archive, const CentralDir* record, Stream* data, Stream* ownedSource)
   : mArchive(archive), mRecord(record), mData(data), mOwnedSource(ownedSource), mChecked(0), mCrc(0), mCrcFailed(false),
     mReportedDamage(false)
{
   setStatus(data->getStatus() == Closed ? Closed : Ok);
}

ZipMemberStream::~ZipMemberStream()
{
   // The filters go first: the archive (and the stream under them) may go with the reference.
   releaseFilterChain(mData);
   delete mOwnedSource;
   mArchive->memberClosed();
}

bool ZipMemberStream::hasCapability(U32 capabilities) const
{
   return (capabilities & StreamWrite) == 0 && mData->hasCapability(capabilities);
}

U32 ZipMemberStream::getPosition() const
{
   return mData->getPosition();
}

U32 ZipMemberStream::getStreamSize() const
{
   return mData->getStreamSize();
}

bool ZipMemberStream::checkComplete()
{
   if (mCrcFailed)
      return false;
   if (mChecked < mData->getStreamSize())
      return true;
   if (mData->getStreamSize() == mRecord->mUncompressedSize && mCrc == mRecord->mCRC32)
      return true;
   mCrcFailed = true;
   Log::errorf("ZipArchive - %s: CRC failure reading file %s", mArchive->getFilename(), mRecord->getFilename());
   setStatus(IOError);
   return false;
}

bool ZipMemberStream::verifyEmpty()
{
   // With a size of 0 checkComplete compares at once, while mCrc is still 0, the CRC-32 of no
   // bytes.
   return mData->getStreamSize() > 0 || checkComplete();
}

void ZipMemberStream::extendCrc(U32 start, U32 count, const U8* bytes)
{
   U32 end = start + count;
   // With mChecked at 100, a read of bytes 80 to 130 adds just its last 30; one that starts at 120
   // would leave a gap in the sum and adds nothing.
   if (start > mChecked || end <= mChecked)
      return;
   mCrc = U32(crc32(mCrc, bytes + (mChecked - start), end - mChecked));
   mChecked = end;
}

bool ZipMemberStream::_read(U32 size, void* destination)
{
   if (mCrcFailed)
   {
      setStatus(IOError);
      return false;
   }
   U32 start = mData->getPosition();
   bool result = mData->read(size, destination);
   setStatus(mData->getStatus());
   U32 end = mData->getPosition();
   extendCrc(start, end > start ? end - start : 0, static_cast<const U8*>(destination));
   if (!result && getStatus() == IOError && !mReportedDamage)
   {
      mReportedDamage = true;
      Log::errorf("ZipArchive - %s: the data of file %s is damaged.", mArchive->getFilename(),
                  mRecord->getFilename());
   }
   // checkComplete stands first so that it also runs after a failed read, which may still have
   // moved the sum to the end.
   return checkComplete() && result;
}

bool ZipMemberStream::setPosition(U32 position)
{
   if (mCrcFailed)
      return false;
   if (position <= mChecked)
      return mData->setPosition(position);

   // Read the unchecked bytes up to the target through the CRC.
   if (mData->getPosition() != mChecked && !mData->setPosition(mChecked))
      return false;
   return skipByReading(position - mChecked, [this](U32 size, U8* scratch) {
      // Progress is counted in newly summed bytes, so a target past the member's end gets 0 and
      // the skip fails.
      U32 before = mChecked;
      return _read(size, scratch) ? mChecked - before : 0;
   });
}
} // namespace Zip
