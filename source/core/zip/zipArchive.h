// Zip::ZipArchive: a zip archive: the end record, the central directory as a tree of members
// looked up by path, members opened as streams through a chain of decrypting and inflating
// filters, and, in Write and ReadWrite mode, members written through a deflating stream into
// temporary files, added, deleted, and the whole archive written out when it is closed.
// Archives are reference counted: the creator holds one reference and every open member
// stream another, so an archive released or closed while members are still open lives on
// until the last of them is closed.
#pragma once

#include "core/hashTable.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "core/zip/zipCentralDir.h"

class FileStream;
class ReplacementFile;

namespace Zip
{
class ZipTempStream;

// Archive diagnostics: printed with Log::errorf only when $Pref::Zip::Verbose reads true.
void verboseError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Copies a member path for writing with '\' turned into '/'; false for a path the reader
// would refuse (empty, too long, absolute, a drive, a ".." component) or a folder name.
bool copyWritableMemberPath(char (&destination)[MaxPathLength + 1], const char* path);

class ZipArchive
{
public:
   enum AccessMode
   {
      Read = 0,
      Write = 1,
      ReadWrite = 2,
   };

   // One node of the member tree: a folder or a member.
   struct ZipEntry
   {
      ZipEntry* mParent = nullptr;
      StringTableEntry mName = nullptr; // the last path component, interned with its case
      bool mIsDirectory = false;
      CentralDir mCD;
      HashTable<ZipEntry>* mChildren = nullptr; // by component, case-sensitive; made on first use

      ~ZipEntry() { delete mChildren; }
      ZipEntry* findChild(const char* name) const { return mChildren ? mChildren->find(name) : nullptr; }
      void addChild(ZipEntry* child);
   };

   // Made with one reference, the creator's.
   ZipArchive();
   void addReference() { mReferences++; }
   // Drops one reference; the last one deletes the archive.
   void release();

   // The most members an archive holds: its end record counts them in 16 bits.
   static constexpr U32 MaxMembers = 0xFFFF;

   // Closes what is open first. Read: the archive's directory is read. Write: the archive
   // starts empty. ReadWrite: the archive's members are read; a missing or empty file starts
   // empty, but an existing file that is no readable archive is refused, so that closing can
   // never replace it with an empty archive. In the two writing modes of the file-name form,
   // the archive is written into a replacement file beside it, created here, which replaces it by
   // one rename once it is complete; the archive file itself is never written.
   virtual bool openArchive(Stream* stream, AccessMode mode = Read);
   virtual bool openArchive(const char* filename, AccessMode mode = Read);
   // In Write and ReadWrite mode writes the archive out first (false when that failed, or
   // when the archive was opened on a stream and so has nowhere to go). Then frees the
   // directory, the temporary files and the owned files. While members are open this waits
   // until the last of them is closed (nothing more can be opened meanwhile), writes then,
   // and returns false now.
   virtual bool closeArchive();
   // Read opens the member at that path for reading; Write opens it for writing (a new
   // member replacing any of the same path; Write and ReadWrite archives only). None when
   // the member cannot be opened.
   virtual Stream* openFile(const char* filename, AccessMode mode = Read);
   // Closes a stream got from openFile; a member open for writing is finished.
   virtual void closeFile(Stream* stream);

   // Copies a file that the resource manager can open into the archive as a member; with
   // replace false, an existing member of that path is left alone and the result is false.
   bool addFile(const char* filename, const char* pathInZip, bool replace = true);
   // Marks a member deleted (Write and ReadWrite mode): it is left out when the archive is
   // written, and can be written anew.
   bool deleteFile(const char* pathInZip);

   // Opens a member for reading from its record (one of this archive's).
   Stream* openFile(const CentralDir* record);
   // The record of the member at that path ('\' or '/' separated, case-sensitive), or none.
   const CentralDir* findFileInfo(const char* filename) const;
   // Copies a member to a disk file that the resource manager allows writing; a CRC
   // mismatch sets crcFail and gives false.
   bool extractFile(const char* pathInZip, const char* filename, bool* crcFail = nullptr);

   bool isOpen() const { return mOpen && !mClosePending; }
   AccessMode getMode() const { return mMode; }
   // The file name given to openArchive, or "<no filename>".
   const char* getFilename() const { return mFilename ? mFilename : "<no filename>"; }
   // The member nodes in central-directory order (folders are not in it).
   const Vector<ZipEntry*>& getEntries() const { return mEntries; }
   const EndOfCentralDir& getEndOfCentralDir() const { return mEOCD; }

protected:
   virtual ~ZipArchive();

private:
   friend class ZipMemberStream;

   // True, with a console error, while members are open: the archive cannot change then.
   bool refuseWhileInUse();
   // The stream form's work, with no stream for a writable archive that starts empty.
   bool beginArchive(Stream* stream, AccessMode mode);
   // Reads the directory into the member tree. refusedNames gets the members whose names were
   // refused, separated by ", " (cut with "..." when long); empty when none was.
   bool readCentralDirectory(char (&refusedNames)[512]);
   // Which of the records (in the same order) claim bytes that another record or the central
   // directory claims too; sets each record's data limit.
   Vector<bool> findOverlappingRecords(const Vector<ZipEntry*>& records) const;
   // Makes the empty directory of an archive with no members.
   void makeRoot();
   enum InsertResult
   {
      Inserted,
      FolderRecord, // its folders exist now; the caller deletes the node
      Refused,      // an unsafe or overlong name, reported; the caller deletes the node
   };
   // Puts a member node into the tree.
   InsertResult insertEntry(ZipEntry* entry);
   ZipEntry* findZipEntry(const char* filename) const;
   // True when the member's data, after its local header (mStream standing there), ends by
   // its data limit and the sizes it declares agree with each other; else a console error.
   bool checkDeclaredSizes(const CentralDir* record) const;
   // Wraps the member's data from source (standing at the data) in its compressor's read
   // stream and a member stream; ownedSource, when given, goes with the member stream.
   Stream* openMember(const CentralDir* record, Stream* source, Stream* ownedSource);
   void releaseDirectory();
   // The real close, once no member is open; writes the archive first when asked to.
   bool finishClose(bool write);
   void memberClosed();

   // Writing (zipArchiveWrite.cpp).
   Stream* openFileForWrite(const char* filename);
   void finishWrittenMember(ZipTempStream* temp, bool failed);
   ZipTempStream* findTempStream(const CentralDir* record) const;
   // Takes a member out of the entry list for a new one of the same path. Its node stays in
   // the tree, hidden behind the new one and marked deleted: a member stream reading it may
   // still hold its record.
   void retireEntry(ZipEntry* entry);
   void dropTempStream(const CentralDir* record);
   bool openOutput();
   bool writeArchive();
   bool writeMembers(Stream* output);
   bool copyMember(CentralDir& record, Stream* output);
   bool writeNewMember(ZipTempStream* temp, Stream* output);

   Stream* mStream; // what members are read from; none for an archive that started empty
   FileStream* mDiskStream;
   ReplacementFile* mOutput; // the replacement file of the writing modes' file-name form
   Vector<ZipTempStream*> mTempStreams; // finished new members, in the order they were closed
   AccessMode mMode;
   EndOfCentralDir mEOCD;
   ZipEntry* mRoot;
   Vector<ZipEntry*> mEntries;
   char* mFilename;
   U32 mReferences;
   U32 mOpenFiles;
   bool mOpen;
   bool mClosePending;
};
} // namespace Zip
