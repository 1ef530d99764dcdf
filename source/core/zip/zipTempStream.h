// Zip::ZipTempStream: the temporary file that holds one member's compressed data from the time
// it is written until the archive is written out. The file is created exclusively (mode 0600)
// under a generated name and deleted when the stream closes.
#pragma once

#include "core/fileStream.h"
#include "core/stringTable.h"

namespace Zip
{
class CentralDir;

class ZipTempStream : public FileStream
{
public:
   explicit ZipTempStream(CentralDir* record)
      : mRecord(record), mGenerated(false), mFilename(nullptr), mFailed(false), mOpening(false)
   {
   }
   // Closes the file, deleting it when its name was generated.
   ~ZipTempStream() override;

   // With no name, a fresh temporary file is created (exclusively) and opened; otherwise the
   // named file. Positioning is taken away: a member is written front to back.
   bool open(const char* filename, AccessMode mode) override;
   // Closes the file; a generated file is deleted with it.
   void close() override;
   // A new generated temporary file, opened for reading and writing.
   bool reopen() { return open(nullptr, ReadWrite); }
   // Closes the file but keeps it on disk, so a finished member holds no open file; its data
   // is read back through its own streams (openForRead).
   void park();
   // A new stream reading the file from its start, owned by the caller; none on failure.
   FileStream* openForRead() const;

   bool hasCapability(U32 capabilities) const override;
   bool setPosition(U32) override { return false; }

   CentralDir* getRecord() const { return mRecord; }
   StringTableEntry getFilename() const { return mFilename; }
   // True once a write into the file failed: the member's data is incomplete.
   bool hasFailed() const { return mFailed; }
   void markFailed() { mFailed = true; }

protected:
   bool _write(U32 size, const void* source) override;

private:
   void forget();

   CentralDir* mRecord;
   bool mGenerated;
   StringTableEntry mFilename;
   bool mFailed;
   bool mOpening;
};
} // namespace Zip
