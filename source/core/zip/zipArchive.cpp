// Zip archives: opening and closing, the central directory, the member tree and opening
// members for reading.
#include "core/zip/zipArchive.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "core/fileStream.h"
#include "core/filterChain.h"
#include "core/memory.h"
#include "core/replacementFile.h"
#include "core/resManager.h"
#include "core/zip/compressors/compressor.h"
#include "core/zip/zip64.h"
#include "core/zip/zipCryptStream.h"
#include "core/zip/zipMemberStream.h"
#include "core/zip/zipStatFilter.h"
#include "core/zip/zipTempStream.h"
#include "platform/log.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"
#include "platform/scriptVariables.h"

namespace Zip
{
void verboseError(const char* format, ...)
{
   if (!ScriptVariables::getBoolVariable("$Pref::Zip::Verbose", false))
      return;
   char line[Log::MaxLineLength];
   va_list args;
   va_start(args, format);
   strFormatV(line, sizeof(line), format, args);
   va_end(args);
   Log::errorf("%s", line);
}

namespace
{
// Copies a member path (at most MaxPathLength characters) with '\' turned into '/'; false
// when it is longer.
bool copyMemberPath(char (&destination)[MaxPathLength + 1], const char* path)
{
   U32 length = U32(std::strlen(path));
   if (length > MaxPathLength)
      return false;
   for (U32 i = 0; i <= length; i++)
      destination[i] = path[i] == '\\' ? '/' : path[i];
   return true;
}

// A member may not climb out of the archive's folder: no absolute path, no drive letter and
// no ".." component.
bool isSafeMemberPath(const char* path)
{
   if (path[0] == '/' || (path[0] && path[1] == ':'))
      return false;
   for (const char* component = path; *component;)
   {
      const char* end = std::strchr(component, '/');
      U32 length = end ? U32(end - component) : U32(std::strlen(component));
      if (length == 2 && component[0] == '.' && component[1] == '.')
         return false;
      if (!end)
         break;
      component = end + 1;
   }
   return true;
}
} // namespace

bool copyWritableMemberPath(char (&destination)[MaxPathLength + 1], const char* path)
{
   if (!path || !*path || !copyMemberPath(destination, path) || !isSafeMemberPath(destination))
      return false;
   return destination[std::strlen(destination) - 1] != '/';
}

void ZipArchive::ZipEntry::addChild(ZipEntry* child)
{
   if (!mChildren)
      mChildren = new HashTable<ZipEntry>(64, true);
   mChildren->insert(child, child->mName);
}

ZipArchive::ZipArchive()
   : mStream(nullptr), mDiskStream(nullptr), mOutput(nullptr), mMode(Read), mRoot(nullptr), mFilename(nullptr),
     mReferences(1), mOpenFiles(0), mOpen(false), mClosePending(false)
{
}

ZipArchive::~ZipArchive()
{
   finishClose(true);
}

void ZipArchive::release()
{
   AssertFatal(mReferences > 0, "ZipArchive::release - no reference left");
   if (--mReferences == 0)
      delete this;
}

bool ZipArchive::refuseWhileInUse()
{
   if (mOpenFiles == 0)
      return false;
   Log::errorf("ZipArchive::openArchive - %s: members of the open archive are still in use.", getFilename());
   return true;
}

bool ZipArchive::openArchive(const char* filename, AccessMode mode)
{
   if (!filename || mode < Read || mode > ReadWrite || refuseWhileInUse())
      return false;
   closeArchive();

   U32 length = U32(std::strlen(filename));
   mFilename = static_cast<char*>(Memory::alloc(length + 1));
   std::memcpy(mFilename, filename, length + 1);

   // The writing modes read the old archive (any file but an empty one: a file too large to
   // open is refused rather than taken for a new archive) and write the new one beside it.
   bool readable = mode == Read || (mode == ReadWrite && Platform::isFile(filename) &&
                                    Platform::getFileSize(filename) != 0);
   if (readable)
   {
      mDiskStream = new FileStream;
      if (!mDiskStream->open(filename, FileStream::Read))
      {
         finishClose(false);
         return false;
      }
   }
   if ((mode != Read && !openOutput()) || !beginArchive(mDiskStream, mode))
   {
      finishClose(false);
      return false;
   }
   return true;
}

bool ZipArchive::openArchive(Stream* stream, AccessMode mode)
{
   if (mode < Read || mode > ReadWrite || !stream || refuseWhileInUse())
      return false;
   closeArchive();
   return beginArchive(stream, mode);
}

bool ZipArchive::beginArchive(Stream* stream, AccessMode mode)
{
   mStream = stream;
   mMode = mode;
   mOpen = true;
   if (mode == Write || (mode == ReadWrite && (!stream || stream->getStreamSize() == 0)))
   {
      makeRoot();
      mEOCD.setZipComment(0, nullptr);
      return true;
   }
   char refusedNames[512];
   bool read = readCentralDirectory(refusedNames);
   if (read && mode == ReadWrite && refusedNames[0])
   {
      // Writing the archive back would silently drop the members its reader refused.
      Log::errorf("ZipArchive::openArchive - %s: the members %s were refused, and writing the archive would lose "
                  "them; it is not opened for writing.",
                  getFilename(), refusedNames);
      return false;
   }
   if (read)
      return true;
   if (mode == ReadWrite)
      Log::errorf("ZipArchive::openArchive - %s: the file is no readable zip archive, so it is not opened for "
                  "writing.",
                  getFilename());
   return false;
}

bool ZipArchive::closeArchive()
{
   if (mOpenFiles > 0)
   {
      mClosePending = true;
      return false;
   }
   return finishClose(true);
}

bool ZipArchive::finishClose(bool write)
{
   bool written = true;
   if (mOpen && mMode != Read && write)
      written = writeArchive();
   for (ZipTempStream* temp : mTempStreams)
      delete temp;
   mTempStreams.clear();
   // Left over only when the archive was not written: the unfinished file goes with it.
   delete mOutput;
   mOutput = nullptr;
   releaseDirectory();
   delete mDiskStream;
   mDiskStream = nullptr;
   mStream = nullptr;
   Memory::free(mFilename);
   mFilename = nullptr;
   mOpen = false;
   mClosePending = false;
   return written;
}

void ZipArchive::memberClosed()
{
   AssertFatal(mOpenFiles > 0, "ZipArchive::memberClosed - no member is open");
   if (--mOpenFiles == 0 && mClosePending)
      finishClose(true);
   release();
}

void ZipArchive::releaseDirectory()
{
   delete mRoot;
   mRoot = nullptr;
   mEntries.clear();
}

void ZipArchive::makeRoot()
{
   releaseDirectory();
   mRoot = new ZipEntry;
   mRoot->mName = StringTable::insert("", true);
   mRoot->mIsDirectory = true;
}

namespace
{
// Adds a name to a ", "-separated list; once a name no longer fits, the list ends in "...".
void appendName(char (&list)[512], const char* name)
{
   U32 length = U32(std::strlen(list));
   if (length >= 3 && std::strcmp(list + length - 3, "...") == 0)
      return;
   const char* separator = length ? ", " : "";
   bool fits = length + std::strlen(separator) + std::strlen(name) + 4 <= sizeof(list);
   strFormat(list + length, sizeof(list) - length, "%s%s", separator, fits ? name : "...");
}
} // namespace

bool ZipArchive::readCentralDirectory(char (&refusedNames)[512])
{
   refusedNames[0] = 0;
   makeRoot();

   if (!mEOCD.findInStream(mStream))
      return false;
   const U32 endPosition = mStream->getPosition();
   if (!mEOCD.read(mStream))
      return false;
   char reason[Zip64::ReasonLength];
   if (!Zip64::readEndRecord(mStream, endPosition, mEOCD, reason))
   {
      Log::errorf("ZipArchive::readCentralDirectory - %s: %s; the archive is not read.", getFilename(), reason);
      return false;
   }
   if (mEOCD.mDiskNum != mEOCD.mStartCDDiskNum || mEOCD.mNumEntriesInThisCD != mEOCD.mTotalEntriesInCD)
   {
      verboseError("ZipArchive::readCentralDirectory - %s: Zips that span multiple disks are not supported.",
                   getFilename());
      return false;
   }
   if (!mStream->setPosition(mEOCD.mCDOffset))
      return false;

   Vector<ZipEntry*> records;
   records.reserve(mEOCD.mNumEntriesInThisCD);
   for (U32 i = 0; i < mEOCD.mNumEntriesInThisCD; i++)
   {
      ZipEntry* entry = new ZipEntry;
      if (!entry->mCD.read(mStream))
      {
         delete entry;
         for (ZipEntry* read : records)
            delete read;
         verboseError("ZipArchive::readCentralDirectory - %s: Error reading central directory.", getFilename());
         return false;
      }
      records.push_back(entry);
   }

   Vector<bool> overlapping = findOverlappingRecords(records);
   for (U32 i = 0; i < records.size(); i++)
   {
      ZipEntry* entry = records[i];
      InsertResult inserted = Refused;
      if (entry->mCD.getRefusal())
         Log::errorf("ZipArchive::readCentralDirectory - %s: refused member %s: %s.", getFilename(),
                     entry->mCD.getFilename(), entry->mCD.getRefusal());
      else if (overlapping[i])
         Log::errorf("ZipArchive::readCentralDirectory - %s: refused member %s: its data overlaps another member's.",
                     getFilename(), entry->mCD.getFilename());
      else
         inserted = insertEntry(entry);
      if (inserted == Refused)
         appendName(refusedNames, entry->mCD.getFilename());
      if (inserted != Inserted)
         delete entry;
   }
   return true;
}

Vector<bool> ZipArchive::findOverlappingRecords(const Vector<ZipEntry*>& records) const
{
   // Every record claims at least its local header's fixed part and its data; the real claim
   // also holds the local header's name and extra field, which openFile measures against the
   // record's data limit. Claims are swept in the order of their offsets: one that begins
   // before an earlier one ends overlaps it, so several records naming one local header
   // overlap too. A claim reaching past the start of the central directory declares more than
   // the archive holds: it takes no bytes from the others, and its size refuses it when it is
   // opened.
   struct Claim
   {
      U64 start;
      U64 end;
      U32 record;
   };
   Vector<Claim> claims;
   claims.reserve(records.size());
   for (U32 i = 0; i < records.size(); i++)
   {
      const CentralDir& record = records[i]->mCD;
      U64 start = record.mLocalHeadOffset;
      claims.push_back({start, start + FileHeader::BaseSize + record.mCompressedSize, i});
   }
   std::sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) {
      return a.start < b.start || (a.start == b.start && a.record < b.record);
   });

   Vector<bool> overlapping;
   overlapping.setSize(records.size());
   for (U32 i = 0; i < overlapping.size(); i++)
      overlapping[i] = false;
   const U64 directory = mEOCD.mCDOffset;
   const Claim* furthest = nullptr;
   for (U32 i = 0; i < claims.size(); i++)
   {
      const Claim& claim = claims[i];
      U64 next = i + 1 < claims.size() ? claims[i + 1].start : directory;
      records[claim.record]->mCD.mDataLimit = U32(next < directory ? next : directory);
      if (claim.end > directory)
         continue;
      if (furthest && claim.start < furthest->end)
         overlapping[claim.record] = overlapping[furthest->record] = true;
      if (!furthest || claim.end > furthest->end)
         furthest = &claim;
   }
   return overlapping;
}

ZipArchive::InsertResult ZipArchive::insertEntry(ZipEntry* entry)
{
   char path[MaxPathLength + 1];
   if (!copyMemberPath(path, entry->mCD.getFilename()))
   {
      Log::errorf("ZipArchive::insertEntry - %s: a member name is longer than %u characters; skipped.",
                  getFilename(), MaxPathLength);
      return Refused;
   }
   if (!isSafeMemberPath(path))
   {
      Log::errorf("ZipArchive::insertEntry - %s: refused member %s: its path leaves the archive.", getFilename(),
                  path);
      return Refused;
   }

   ZipEntry* folder = mRoot;
   char* component = path;
   while (char* slash = std::strchr(component, '/'))
   {
      *slash = 0;
      ZipEntry* child = folder->findChild(component);
      if (!child)
      {
         child = new ZipEntry;
         child->mParent = folder;
         child->mName = StringTable::insert(component, true);
         child->mIsDirectory = true;
         // The folder's record is named with the path up to and including its '/'.
         *slash = '/';
         char saved = slash[1];
         slash[1] = 0;
         child->mCD.setFilename(path);
         slash[1] = saved;
         *slash = 0;
         folder->addChild(child);
      }
      *slash = '/';
      folder = child;
      component = slash + 1;
   }
   if (!*component)
      return FolderRecord;

   entry->mName = StringTable::insert(component, true);
   entry->mParent = folder;
   // A member named like a folder hides that folder's node: the members below move over, so
   // paths through the folder still resolve.
   if (ZipEntry* hidden = folder->findChild(component))
   {
      entry->mChildren = hidden->mChildren;
      hidden->mChildren = nullptr;
   }
   folder->addChild(entry);
   mEntries.push_back(entry);
   return Inserted;
}

ZipArchive::ZipEntry* ZipArchive::findZipEntry(const char* filename) const
{
   char path[MaxPathLength + 1];
   if (!mRoot || !filename || !copyMemberPath(path, filename))
      return nullptr;
   ZipEntry* node = mRoot;
   char* component = path;
   for (;;)
   {
      char* slash = std::strchr(component, '/');
      if (slash)
         *slash = 0;
      node = node->findChild(component);
      if (!node || !slash)
         return node;
      component = slash + 1;
   }
}

const CentralDir* ZipArchive::findFileInfo(const char* filename) const
{
   ZipEntry* entry = findZipEntry(filename);
   return entry ? &entry->mCD : nullptr;
}

Stream* ZipArchive::openFile(const char* filename, AccessMode mode)
{
   if (mode != Read && mode != Write)
   {
      verboseError("ZipArchive::openFile - Files within zips can only be opened as read or write, but not both at "
                   "the same time.");
      return nullptr;
   }
   if (mode == Write)
      return openFileForWrite(filename);
   ZipEntry* entry = findZipEntry(filename);
   if (!entry || entry->mIsDirectory)
      return nullptr;
   return openFile(&entry->mCD);
}

Stream* ZipArchive::openFile(const CentralDir* record)
{
   if (!record || !isOpen() || (mMode != Read && mMode != ReadWrite))
      return nullptr;
   if (record->mInternalFlags & (FileHeader::Deleted | FileHeader::Write))
      return nullptr;
   // A member written since opening is read from its temporary file, through a stream of its
   // own so that readers never move each other.
   if (record->mInternalFlags & FileHeader::Dirty)
   {
      ZipTempStream* temp = findTempStream(record);
      if (!temp)
      {
         verboseError("ZipArchive::openFile - %s: %s is dirty, but no temporary file found?", getFilename(),
                      record->getFilename());
         return nullptr;
      }
      Stream* source = temp->openForRead();
      if (!source)
      {
         verboseError("ZipArchive::openFile - %s: %s is dirty, but could not rewind temporary file?", getFilename(),
                      record->getFilename());
         return nullptr;
      }
      return openMember(record, source, source);
   }

   if (!mStream || !mStream->setPosition(record->mLocalHeadOffset))
   {
      verboseError("ZipArchive::openFile - %s: Could not locate local header for file %s", getFilename(),
                   record->getFilename());
      return nullptr;
   }
   FileHeader local;
   if (!local.read(mStream))
   {
      verboseError("ZipArchive::openFile - %s: Could not read local header for file %s", getFilename(),
                   record->getFilename());
      return nullptr;
   }
   // An AES member is refused before its sizes are measured: they follow AES's layout, not
   // the traditional encryption's. No compressor reads method 99, so it does not open.
   bool aes = record->isEncrypted() && record->mCompressMethod == FileHeader::AESEncrypted;
   if (aes)
      Log::errorf("ZipArchive::openFile - %s: File %s is AES encrypted, but AES is not supported in this version.",
                  getFilename(), record->getFilename());
   else if (!checkDeclaredSizes(record))
      return nullptr;

   Stream* source = mStream;
   if (record->isEncrypted() && !aes)
   {
      ZipCryptRStream* crypt = new ZipCryptRStream;
      crypt->setPassword(getPassword());
      crypt->setFileEndPos(mStream->getPosition() + record->mCompressedSize);
      if (!crypt->attachStream(mStream))
      {
         delete crypt;
         return nullptr;
      }
      // The header's last byte must match the member: else the password is wrong.
      U8 expected = (record->mFlags & FileHeader::DataDescriptor) ? U8(record->mModTime >> 8)
                                                                    : U8(record->mCRC32 >> 24);
      if (crypt->getCheckByte() != expected)
      {
         Log::errorf("ZipArchive::openFile - %s: Wrong password for file %s.", getFilename(), record->getFilename());
         delete crypt;
         return nullptr;
      }
      source = crypt;
   }

   return openMember(record, source, nullptr);
}

bool ZipArchive::checkDeclaredSizes(const CentralDir* record) const
{
   // Deflate turns one byte into at most 1032: a larger inflated size cannot be true.
   constexpr U64 MaxDeflateRatio = 1032;
   // The data ends by the record's limit: the next member's local header or the central
   // directory.
   U32 position = mStream->getPosition();
   U32 claimed = record->mDataLimit > position ? record->mDataLimit - position : 0;
   U32 header = record->isEncrypted() ? ZipCryptRStream::EncryptionHeaderSize : 0;
   U32 stored = record->mCompressedSize;
   char reason[128] = "";
   if (stored > claimed)
      strFormat(reason, sizeof(reason), "the stored bytes are more than the %u the archive holds for them before %s",
                claimed, record->mDataLimit == mEOCD.mCDOffset ? "its central directory" : "the next member");
   else if (stored < header)
      strFormat(reason, sizeof(reason), "the stored bytes are fewer than the %u of the encryption header", header);
   else if (record->mCompressMethod == FileHeader::Stored && record->mUncompressedSize != stored - header)
      strFormat(reason, sizeof(reason), "the stored bytes hold %u", stored - header);
   else if (record->mCompressMethod == FileHeader::Deflated &&
            record->mUncompressedSize > U64(stored) * MaxDeflateRatio)
      strFormat(reason, sizeof(reason), "%u deflated bytes inflate to at most %llu", stored,
                static_cast<unsigned long long>(U64(stored) * MaxDeflateRatio));
   if (!reason[0])
      return true;
   Log::errorf("ZipArchive::openFile - %s: %s declares %u bytes (%u stored); %s; refused.", getFilename(),
               record->getFilename(), record->mUncompressedSize, stored, reason);
   return false;
}

Stream* ZipArchive::openMember(const CentralDir* record, Stream* source, Stream* ownedSource)
{
   Compressor* compressor = Compressor::findCompressor(record->mCompressMethod);
   Stream* data = compressor ? compressor->createReadStream(record, source) : nullptr;
   // Printed whatever the verbose setting, like the refusal of AES members: the member's read
   // fails, and only this line tells why.
   if (!compressor)
      Log::errorf("ZipArchive::openFile - %s: Unsupported compression method (%d) for file %s (%s)", getFilename(),
                  record->mCompressMethod, record->getFilename(), Compressor::getMethodName(record->mCompressMethod));
   if (!data)
   {
      if (source != mStream)
         releaseFilterChain(source);
      delete ownedSource;
      return nullptr;
   }

   mOpenFiles++;
   addReference();
   ZipMemberStream* member = new ZipMemberStream(this, record, data, ownedSource);
   if (!member->verifyEmpty())
   {
      delete member;
      return nullptr;
   }
   return member;
}

void ZipArchive::closeFile(Stream* stream)
{
   if (!stream)
      return;
   // Peeling the filters of a member open for writing finishes its data: the counting filter
   // completes the CRC and the deflater writes its last bytes into the temporary file.
   bool failed = stream->getStatus() == Stream::IOError;
   Stream* innermost = releaseFilterChain(stream);
   if (ZipMemberStream* member = dynamic_cast<ZipMemberStream*>(innermost))
      delete member;
   else if (ZipTempStream* temp = dynamic_cast<ZipTempStream*>(innermost);
            temp && (temp->getRecord()->mInternalFlags & FileHeader::Write))
   {
      finishWrittenMember(temp, failed || temp->hasFailed());
      memberClosed();
   }
}

bool ZipArchive::extractFile(const char* pathInZip, const char* filename, bool* crcFail)
{
   if (crcFail)
      *crcFail = false;
   const CentralDir* record = findFileInfo(pathInZip);
   if (!record || !gResourceManager)
      return false;
   if (!gResourceManager->isWritablePath(filename))
   {
      Log::errorf("ZipArchive::extractFile - %s is not a writable path.", filename ? filename : "");
      return false;
   }
   Stream* member = openFile(record);
   if (!member)
      return false;

   // The member goes into a replacement file, which takes the destination's place only once
   // the data is complete and its CRC matches: a failure leaves the destination as it was.
   ReplacementFile file;
   bool copied = false;
   CentralDir computed;
   if (file.create(filename, "ZipArchive::extractFile"))
   {
      ZipStatFilter counter(&computed);
      counter.attachStream(member);
      copied = file.getStream().copyFrom(&counter);
      counter.detachStream();
   }
   bool crcFailed = static_cast<ZipMemberStream*>(member)->hasCrcFailed() ||
                    (copied && computed.mCRC32 != record->mCRC32);
   closeFile(member);
   if (crcFailed)
   {
      if (crcFail)
         *crcFail = true;
      Log::errorf("ZipArchive::extractFile - CRC failure extracting file %s", pathInZip);
      return false;
   }
   if (!copied)
   {
      Log::errorf("ZipArchive::extractFile - %s could not be read; %s is left as it was.", pathInZip, filename);
      return false;
   }
   return file.commit();
}
} // namespace Zip
