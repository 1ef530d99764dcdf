// Writing zip archives: members written into temporary files, added and deleted, and the
// archive written out into a replacement file beside it, which then takes its place by one rename.
#include "core/zip/zipArchive.h"

#include <cstring>

#include "core/fileStream.h"
#include "core/filterChain.h"
#include "core/replacementFile.h"
#include "core/resManager.h"
#include "core/zip/compressors/compressor.h"
#include "core/zip/zipStatFilter.h"
#include "core/zip/zipTempStream.h"
#include "platform/log.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

namespace Zip
{
namespace
{
constexpr U32 DataDescriptorSignature = 0x08074B50;
// "Version made by" of new members: 1.4, file attributes of MS-DOS.
constexpr U16 VersionMadeByNew = 14;
constexpr U16 VersionNeededDeflate = 20;

// The local time in MS-DOS form. The format starts in 1980: an earlier clock gives
// 1980-01-01 00:00.
void getDosTime(U16& time, U16& date)
{
   LocalTime now;
   Platform::getLocalTime(now);
   U32 year = U32(now.year) + 1900;
   if (year < 1980)
   {
      time = 0;
      date = (1 << 5) | 1;
      return;
   }
   time = U16(now.hour * 2048 + now.min * 32 + now.sec / 2);
   date = U16((year - 1980) * 512 + (now.month + 1) * 32 + now.monthday);
}

// Copies count bytes from one stream to the other.
bool copyBytes(Stream* from, Stream* to, U32 count)
{
   U8 buffer[16384];
   while (count > 0)
   {
      U32 piece = count < sizeof(buffer) ? count : U32(sizeof(buffer));
      if (!from->read(piece, buffer) || !to->write(piece, buffer))
         return false;
      count -= piece;
   }
   return true;
}

// A member's local header, built from its central record. A member recorded with a data
// descriptor keeps it (its encryption check depends on the flag): the header's CRC and sizes
// are then 0 and the descriptor follows the data.
bool writeLocalHeader(const CentralDir& record, Stream* output)
{
   FileHeader header;
   header.mExtractVer = record.mExtractVer;
   header.mFlags = record.mFlags;
   header.mCompressMethod = record.mCompressMethod;
   header.mModTime = record.mModTime;
   header.mModDate = record.mModDate;
   if (!(record.mFlags & FileHeader::DataDescriptor))
   {
      header.mCRC32 = record.mCRC32;
      header.mCompressedSize = record.mCompressedSize;
      header.mUncompressedSize = record.mUncompressedSize;
   }
   header.setFilename(record.getFilename());
   return header.write(output);
}

bool writeDataDescriptor(const CentralDir& record, Stream* output)
{
   FieldBlock block(16);
   block.putU32(DataDescriptorSignature);
   block.putU32(record.mCRC32);
   block.putU32(record.mCompressedSize);
   block.putU32(record.mUncompressedSize);
   return output->write(block.size(), block.bytes());
}

bool isWrittenOut(const CentralDir& record)
{
   return !(record.mInternalFlags & (FileHeader::Deleted | FileHeader::Write));
}
} // namespace

// ---- Members ------------------------------------------------------------------------------

ZipTempStream* ZipArchive::findTempStream(const CentralDir* record) const
{
   for (ZipTempStream* temp : mTempStreams)
      if (temp->getRecord() == record)
         return temp;
   return nullptr;
}

void ZipArchive::dropTempStream(const CentralDir* record)
{
   for (U32 i = 0; i < mTempStreams.size(); i++)
      if (mTempStreams[i]->getRecord() == record)
      {
         delete mTempStreams[i];
         mTempStreams.erase(i);
         return;
      }
}

void ZipArchive::retireEntry(ZipEntry* entry)
{
   dropTempStream(&entry->mCD);
   entry->mCD.mInternalFlags |= FileHeader::Deleted;
   S32 index = mEntries.find_next(entry);
   if (index >= 0)
      mEntries.erase(U32(index));
}

Stream* ZipArchive::openFileForWrite(const char* filename)
{
   if (!isOpen() || mMode == Read)
      return nullptr;
   char path[MaxPathLength + 1];
   if (!copyWritableMemberPath(path, filename))
   {
      Log::errorf("ZipArchive::openFile - %s: %s is no valid member name.", getFilename(), filename ? filename : "");
      return nullptr;
   }
   ZipEntry* old = findZipEntry(path);
   if (old && old->mIsDirectory)
      old = nullptr; // a folder node: the new member takes its place in the tree
   if (old && (old->mCD.mInternalFlags & FileHeader::Write))
   {
      verboseError("ZipArchive::openFile - File %s is already open", path);
      return nullptr;
   }
   if (!old && mEntries.size() >= MaxMembers)
   {
      Log::errorf("ZipArchive::openFile - %s: an archive holds at most %u members.", getFilename(), MaxMembers);
      return nullptr;
   }

   // The streams are made before the tree changes, so a failure leaves the archive as it was.
   ZipEntry* entry = new ZipEntry;
   entry->mCD.setFilename(path);
   Compressor* deflate = Compressor::findCompressor(FileHeader::Deflated);
   ZipTempStream* temp = new ZipTempStream(&entry->mCD);
   Stream* compressed = temp->reopen() && deflate ? deflate->createWriteStream(&entry->mCD, temp) : nullptr;
   ZipStatFilter* counter = compressed ? new ZipStatFilter(&entry->mCD) : nullptr;
   if (!counter || !counter->attachStream(compressed))
   {
      delete counter;
      delete compressed;
      delete temp;
      delete entry;
      return nullptr;
   }

   if (old)
      retireEntry(old);
   bool inserted = insertEntry(entry) == Inserted;
   AssertFatal(inserted, "ZipArchive::openFile - a checked member path was refused");
   entry->mCD.mInternalFlags |= FileHeader::Write;
   entry->mCD.mCompressMethod = FileHeader::Deflated;
   mOpenFiles++;
   addReference();
   return counter;
}

void ZipArchive::finishWrittenMember(ZipTempStream* temp, bool failed)
{
   CentralDir* record = temp->getRecord();
   record->mCompressedSize = temp->getStreamSize();
   record->mInternalFlags = (record->mInternalFlags & ~U32(FileHeader::Write)) | FileHeader::Dirty;
   record->mVersionMadeBy = VersionMadeByNew;
   record->mExtractVer = VersionNeededDeflate;
   getDosTime(record->mModTime, record->mModDate);
   if (failed)
   {
      temp->markFailed();
      Log::errorf("ZipArchive::closeFile - %s: writing the data of %s failed.", getFilename(), record->getFilename());
   }
   // The data is complete: the file is closed until the archive is written, so that many
   // written members hold no open files.
   temp->park();
   mTempStreams.push_back(temp);
}

bool ZipArchive::addFile(const char* filename, const char* pathInZip, bool replace)
{
   if (!gResourceManager || !filename || !pathInZip)
      return false;
   Stream* source = gResourceManager->openStream(filename);
   if (!source)
      return false;
   bool result = false;
   ZipEntry* existing = findZipEntry(pathInZip);
   if (replace || !existing || existing->mIsDirectory || (existing->mCD.mInternalFlags & FileHeader::Deleted))
   {
      Stream* member = openFile(pathInZip, Write);
      if (member)
      {
         result = member->copyFrom(source);
         closeFile(member);
      }
   }
   gResourceManager->closeStream(source);
   return result;
}

bool ZipArchive::deleteFile(const char* pathInZip)
{
   if (!isOpen() || mMode == Read)
      return false;
   ZipEntry* entry = findZipEntry(pathInZip);
   if (!entry || entry->mIsDirectory)
      return false;
   entry->mCD.mInternalFlags |= FileHeader::Deleted;
   return true;
}

// ---- Writing the archive ------------------------------------------------------------------

bool ZipArchive::openOutput()
{
   mOutput = new ReplacementFile;
   if (mOutput->create(mFilename, "ZipArchive::openArchive"))
      return true;
   delete mOutput;
   mOutput = nullptr;
   return false;
}

bool ZipArchive::copyMember(CentralDir& record, Stream* output)
{
   FileHeader local;
   if (!mStream || !mStream->setPosition(record.mLocalHeadOffset) || !local.read(mStream))
   {
      Log::errorf("ZipArchive::writeArchive - %s: could not read the local header of %s.", getFilename(),
                  record.getFilename());
      return false;
   }
   U32 dataStart = mStream->getPosition();
   record.mLocalHeadOffset = output->getPosition();
   if (!writeLocalHeader(record, output) || !mStream->setPosition(dataStart) ||
       !copyBytes(mStream, output, record.mCompressedSize))
   {
      Log::errorf("ZipArchive::writeArchive - %s: could not copy %s.", getFilename(), record.getFilename());
      return false;
   }
   return !(record.mFlags & FileHeader::DataDescriptor) || writeDataDescriptor(record, output);
}

bool ZipArchive::writeNewMember(ZipTempStream* temp, Stream* output)
{
   CentralDir& record = *temp->getRecord();
   record.mLocalHeadOffset = output->getPosition();
   FileStream* data = temp->openForRead();
   bool result = data && data->getStreamSize() == record.mCompressedSize && writeLocalHeader(record, output) &&
                 copyBytes(data, output, record.mCompressedSize);
   delete data;
   if (!result)
      Log::errorf("ZipArchive::writeArchive - %s: could not write %s.", getFilename(), record.getFilename());
   return result;
}

bool ZipArchive::writeMembers(Stream* output)
{
   // Kept members first, in directory order, then the new ones in the order they were closed.
   for (ZipEntry* entry : mEntries)
      if (isWrittenOut(entry->mCD) && !(entry->mCD.mInternalFlags & FileHeader::Dirty) &&
          !copyMember(entry->mCD, output))
         return false;
   for (ZipTempStream* temp : mTempStreams)
      if (isWrittenOut(*temp->getRecord()) && !writeNewMember(temp, output))
         return false;

   U32 directoryOffset = output->getPosition();
   U32 count = 0;
   for (ZipEntry* entry : mEntries)
   {
      if (!isWrittenOut(entry->mCD))
         continue;
      if (!entry->mCD.write(output))
         return false;
      count++;
   }
   mEOCD.mDiskNum = 0;
   mEOCD.mStartCDDiskNum = 0;
   mEOCD.mNumEntriesInThisCD = U16(count);
   mEOCD.mTotalEntriesInCD = U16(count);
   mEOCD.mCDOffset = directoryOffset;
   mEOCD.mCDSize = output->getPosition() - directoryOffset;
   return mEOCD.write(output);
}

bool ZipArchive::writeArchive()
{
   if (!mFilename || !mOutput)
      return false;

   // Refused before anything is written: a member whose data was not completely written, and
   // more members than the end record can count.
   U32 count = 0;
   bool complete = true;
   for (ZipEntry* entry : mEntries)
      count += isWrittenOut(entry->mCD) ? 1 : 0;
   for (ZipTempStream* temp : mTempStreams)
      if (isWrittenOut(*temp->getRecord()) && temp->hasFailed())
         complete = false;
   if (count > MaxMembers)
      Log::errorf("ZipArchive::writeArchive - %s: %u members; an archive holds at most %u.", getFilename(), count,
                  MaxMembers);

   // Positions and sizes are 32-bit fields; files stay below 2 GiB (File::MaxSize), and a
   // write past that fails, which ends the write here. One rename then replaces the old
   // archive by the complete new one: a reader sees either.
   bool written = complete && count <= MaxMembers && writeMembers(&mOutput->getStream()) && mOutput->commit();
   delete mOutput;
   mOutput = nullptr;
   if (!written)
      Log::errorf("ZipArchive::writeArchive - %s: the archive could not be written; the file is left as it was.",
                  getFilename());
   return written;
}
} // namespace Zip
