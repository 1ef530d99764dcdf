// ZipMemberStream: what ZipArchive::openFile hands out for a member. It owns the chain of
// filters that decrypt and inflate the member, checks the member's CRC-32 once its last byte
// has been read, and keeps the archive alive (one reference) until it is deleted.
#pragma once

#include "core/stream.h"
#include "core/zip/zipCentralDir.h"

namespace Zip
{
class ZipArchive;

class ZipMemberStream : public Stream
{
public:
   // Takes a reference on the archive and owns data (the top of the member's filter chain) and
   // ownedSource (the stream under the chain when it is the member's own, else none).
   ZipMemberStream(ZipArchive* archive, const CentralDir* record, Stream* data, Stream* ownedSource = nullptr);
   // Releases the filter chain (never the archive's own stream) and the owned source, then
   // the archive reference.
   ~ZipMemberStream() override;

   // False when an empty member's CRC is already wrong.
   bool verifyEmpty();
   bool hasCrcFailed() const { return mCrcFailed; }
   const CentralDir* getRecord() const { return mRecord; }

   bool hasCapability(U32 capabilities) const override;
   U32 getPosition() const override;
   // Moving past the checked part reads the bytes in between, so the CRC stays whole.
   bool setPosition(U32 position) override;
   U32 getStreamSize() const override;

protected:
   // A read that completes the member fails (IOError) when its CRC or size is wrong.
   bool _read(U32 size, void* destination) override;
   bool _write(U32, const void*) override { return false; }

private:
   // Adds the bytes [start, start + count) that were just read to the running CRC.
   void extendCrc(U32 start, U32 count, const U8* bytes);
   bool checkComplete();

   ZipArchive* mArchive;
   const CentralDir* mRecord;
   Stream* mData;
   Stream* mOwnedSource;
   U32 mChecked; // leading bytes summed into mCrc
   U32 mCrc; // the finished CRC-32 of those bytes (zlib's fast routine)
   bool mCrcFailed;
   bool mReportedDamage;
};
} // namespace Zip
