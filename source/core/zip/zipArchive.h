// Zip::ZipArchive: a zip archive opened for reading: the end record, the central directory as
// a tree of members looked up by path, and members opened as streams through a chain of
// decrypting and inflating filters. Archives are reference counted: the creator holds one
// reference and every open member stream another, so an archive released or closed while
// members are still open lives on until the last of them is closed.
#pragma once

#include "core/hashTable.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "core/zip/zipCentralDir.h"

class FileStream;

namespace Zip
{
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

   // Read mode only: writing archives is not supported. Closes what is open first.
   virtual bool openArchive(Stream* stream, AccessMode mode = Read);
   virtual bool openArchive(const char* filename, AccessMode mode = Read);
   // Frees the directory and the owned file; while members are open this waits until the
   // last of them is closed (and nothing more can be opened meanwhile).
   virtual void closeArchive();
   // Opens the member at that path for reading (mode Read); none when it cannot be read.
   virtual Stream* openFile(const char* filename, AccessMode mode = Read);
   // Closes a stream got from openFile.
   virtual void closeFile(Stream* stream);

   // Opens a member for reading from its record (one of this archive's).
   Stream* openFile(const CentralDir* record);
   // The record of the member at that path ('\' or '/' separated, case-sensitive), or none.
   const CentralDir* findFileInfo(const char* filename) const;
   // Copies a member to a disk file that the resource manager allows writing; a CRC
   // mismatch sets crcFail and gives false.
   bool extractFile(const char* pathInZip, const char* filename, bool* crcFail = nullptr);

   bool isOpen() const { return mStream != nullptr && !mClosePending; }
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
   bool readCentralDirectory();
   // Puts a member node into the tree; false for a folder record or a refused name (the
   // caller deletes the node).
   bool insertEntry(ZipEntry* entry);
   ZipEntry* findZipEntry(const char* filename) const;
   void releaseDirectory();
   // The real close, once no member is open.
   void finishClose();
   void memberClosed();

   Stream* mStream;
   FileStream* mDiskStream;
   AccessMode mMode;
   EndOfCentralDir mEOCD;
   ZipEntry* mRoot;
   Vector<ZipEntry*> mEntries;
   char* mFilename;
   U32 mReferences;
   U32 mOpenFiles;
   bool mClosePending;
};
} // namespace Zip
