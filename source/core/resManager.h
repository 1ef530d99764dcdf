// The resource manager: the engine's one view of the game's files, on disk and inside zip
// archives alike (a disk file wins over an archive member of the same path). It keeps one
// entry per known file, opens read streams by path, loads typed resources through create
// functions registered per extension, keeps them while locked and frees unlocked ones on purge,
// decides which paths may be written, and records paths asked for and not found.
#pragma once

#include "core/chainedHashTable.h"
#include "core/crc.h"
#include "core/fileStream.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/platformFolders.h"
#include "platform/types.h"

class FindMatch;
class ResourceObject;
class Stream;
namespace Zip
{
class CentralDir;
class ZipArchive;
} // namespace Zip

// Base of every loaded resource.
class ResourceInstance
{
public:
   ResourceInstance() : mSourceResource(nullptr) {}
   virtual ~ResourceInstance() {}
   ResourceInstance(const ResourceInstance&) = delete;
   ResourceInstance& operator=(const ResourceInstance&) = delete;

   // The entry the instance was loaded from; set by the manager.
   ResourceObject* mSourceResource;
};

// Makes a resource from the open read stream of a file, or none when the file cannot be read
// as that type. It must neither close nor keep the stream.
typedef ResourceInstance* (*ResourceCreateFunction)(Stream& stream);

// One known file. Owned by the manager and freed only by it.
class ResourceObject
{
public:
   enum Flags : U32
   {
      VolumeBlock = 1, // a member of a zip archive
      File = 2,        // a file on disk
      Added = 4,       // added in memory, or marked stale while mod paths change
   };

   ResourceObject();
   ~ResourceObject();
   ResourceObject(const ResourceObject&) = delete;
   ResourceObject& operator=(const ResourceObject&) = delete;

   // Makes the instance through the create function of the name's extension (below).
   ResourceInstance* construct(bool computeCRC);
   // Deletes the instance; a disk .zip file also lets go of the archive it opened.
   void destroyInstance();
   // The times of the file on disk; nothing when the entry has no folder or name.
   void getFileTimes(FileTime* createTime, FileTime* modifyTime) const;
   // folder + '/' + name, as spelled on disk (or in the archive), into a buffer of size bytes.
   const char* getFullPath(char* buffer, U32 size) const;
   // Holds one reference on the archive (dropping the one held before).
   void setArchive(Zip::ZipArchive* archive);

   bool isOnPurgeList() const { return next != nullptr; }

   // Purge list links.
   ResourceObject* prev;
   ResourceObject* next;
   // Dictionary chain.
   ResourceObject* nextEntry;
   // Resource list links.
   ResourceObject* nextResource;
   ResourceObject* prevResource;

   U32 flags;
   // The lookup key: the absolute folder and the name, interned without regard to case.
   StringTableEntry path;
   StringTableEntry name;
   // The same path with its own spelling (as on disk, or as in the archive), for opening.
   StringTableEntry realPath;
   StringTableEntry realName;
   // The .zip file that holds a member (for a disk .zip file, itself).
   StringTableEntry zipPath;
   StringTableEntry zipName;

   U32 fileOffset;
   U32 fileSize;
   U32 compressedFileSize;
   ResourceInstance* mInstance;
   S32 lockCount;
   U32 crc;
   // The archive (one reference held by this entry) and, for a member, its record.
   Zip::ZipArchive* mZipArchive;
   const Zip::CentralDir* mCentralDir;

private:
   friend class ResourceManager;
   friend class ResourceHandle;
   void unlinkPurge();
   void linkPurgeAfter(ResourceObject* at);
   void unlinkResource();
   void linkResourceAfter(ResourceObject* at);
};

// A chained hash table of entries under (folder, name), compared as interned pointers.
class ResDictionary
{
public:
   static constexpr U32 InitialBucketCount = 1023;

   ResDictionary();

   // At the head of its bucket; grows to 2n - 1 buckets once the entries outnumber them.
   void insert(ResourceObject* entry);
   ResourceObject* find(StringTableEntry path, StringTableEntry name) const;
   ResourceObject* find(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                        StringTableEntry zipName) const;
   // Moves the entry behind every leading entry of its bucket whose flags share a bit with mask.
   void pushBehind(ResourceObject* entry, U32 mask);
   void remove(ResourceObject* entry);

   U32 getBucketCount() const { return mTable.getBucketCount(); }
   U32 getEntryCount() const { return mTable.getEntryCount(); }

private:
   ChainedHashTable<PointerLinks<ResourceObject>> mTable;
};

class ResourceManager
{
public:
   // Longest path the manager handles.
   static constexpr U32 MaxPath = 1023;
   // The static text buffer of findMatches.
   static constexpr U32 MatchBufferSize = 16380;

   // Creates the global manager (gResourceManager) and has the preference binding bind
   // $Pref::ResourceManager::excludedDirectories (default ".svn;CVS") to it; destroy has it
   // remove the variable with the manager.
   static void create();
   static void destroy();

   // Binds a new manager's excluded-folder list to its script variable, or (given nullptr)
   // removes the variable before the manager goes. The console's resource bindings set it
   // before main runs, so that a manager created before the console starts is bound too.
   typedef void (*PreferenceBinding)(StringTableEntry* excludedFolders);
   static void setPreferenceBinding(PreferenceBinding binding);

   void registerExtension(const char* extension, ResourceCreateFunction createFunction);
   // The create function of the file name's extension (newest registration first), or none.
   ResourceCreateFunction findCreateFunction(const char* fileName) const;

   ResourceObject* find(const char* path);
   ResourceObject* findOrAddFile(const char* path);
   bool isKnown(const char* path) { return find(path) != nullptr; }
   U32 getSize(const char* path);
   StringTableEntry getPathOf(const char* path);

   // Locks the entry and makes its instance when it has none; the entry or none.
   ResourceObject* load(const char* path, bool computeCRC = false);
   // A new instance owned by the caller; the entry is neither locked nor given it.
   ResourceInstance* loadInstance(const char* path, bool computeCRC = false);
   void unlock(ResourceObject* entry);
   void purge();
   void purge(ResourceObject* entry);
   bool add(const char* path, ResourceInstance* instance, bool extraLock = false);
   bool getCrc(const char* path, U32& crc, U32 initialValue = InitialCRC);

   Stream* openStream(const char* path);
   Stream* openStreamRescan(const char* path);
   Stream* openResourceStream(ResourceObject* entry);
   void closeStream(Stream* stream);

   // Opens a path for writing when it is writable, creating its folders, and enters it.
   bool openFileForWrite(FileStream& stream, const char* path, U32 accessMode = FileStream::Write);
   void setWritablePaths(const char* paths);
   bool isWritablePath(const char* path);

   void addPath(const char* folder, bool ignoreZips = false);
   void removePath(const char* pattern);
   void setModPaths(U32 count, const char** names);
   const char* getModPaths() const { return mModPaths ? mModPaths : ""; }

   // The next entry after previous (or the first) whose collapsed path matches; its
   // collapsed path goes to foundPath.
   ResourceObject* findMatch(const char* pattern, const char** foundPath, ResourceObject* previous = nullptr);
   ResourceObject* findMatchAny(const char* patterns, const char** foundPath, ResourceObject* previous = nullptr);
   S32 findMatches(FindMatch* matcher);

   void setFileAccessLogging(bool on) { mLoggingFileAccess = on; }
   void setMissingFileLogging(bool on);
   bool getMissingFileList(Vector<char*>& list);
   void clearMissingFileLog();
   void refreshExcludedFolders();

   bool isUsingVFS() const { return mUsingVFS; }

   ResourceObject* createResource(StringTableEntry path, StringTableEntry name);
   ResourceObject* createZipResource(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                                     StringTableEntry zipName);
   void freeResource(ResourceObject* entry);
   bool scanZip(ResourceObject* zipEntry);

   // The first entry of the resource list, and the dictionary (for tests and tools).
   ResourceObject* getFirstResource() const;
   ResourceObject* getNextResource(ResourceObject* entry) const;
   const ResDictionary& getDictionary() const { return mDictionary; }

private:
   ResourceManager();
   ~ResourceManager();

   // Splits a path into its absolute folder and its name, interned with and without case.
   bool splitPath(const char* path, StringTableEntry& folder, StringTableEntry& name, StringTableEntry* realFolder,
                  StringTableEntry* realName);
   ResourceObject* findKey(const char* path, bool recordMiss);
   void recordMissing(const char* path);
   void scanFolder(const char* folder, bool ignoreZips, bool onlyNewFiles);
   // False, with a console warning, when the path leads through a symbolic link out of the
   // working folder and every folder scanned; reads keep to those folders as scans do.
   bool keepsToScannedFolders(const char* path);
   bool addModZip(const char* name);
   // Enters a file found on disk (flags exactly 2, placed behind the disk files).
   ResourceObject* enterDiskFile(StringTableEntry realFolder, StringTableEntry realName, U32 size);
   ResourceObject* findMatchWith(bool (*match)(const char*, const char*, bool), const char* patterns,
                                 const char** foundPath, ResourceObject* previous);

   struct Extension
   {
      StringTableEntry extension;
      ResourceCreateFunction createFunction;
      Extension* next;
   };

   char mWritablePaths[MaxPath + 1];
   char* mModPaths;
   Vector<StringTableEntry> mScannedFolders; // every folder a scan was asked for, in full
   ResourceObject mPurgeHead;    // sentinel of the purge list
   ResourceObject mResourceHead; // sentinel of the resource list
   ResDictionary mDictionary;
   bool mLoggingFileAccess;
   bool mUsingVFS;
   Vector<char*> mMissingFiles;
   bool mLoggingMissingFiles;
   Extension* mExtensions;
   // The ';'-separated folder names of $Pref::ResourceManager::excludedDirectories, kept with
   // their case since folder names compare with case.
   StringTableEntry mExcludedDirectories;
};

extern ResourceManager* gResourceManager;

// A handle holding one lock on an entry.
class ResourceHandle
{
public:
   ResourceHandle() : mObject(nullptr) {}
   // Takes over the lock that load gave the entry.
   ResourceHandle(ResourceObject* entry) : mObject(entry) {}
   ResourceHandle(const ResourceHandle& other) : mObject(other.mObject) { lock(); }
   ~ResourceHandle() { unlock(); }
   ResourceHandle& operator=(const ResourceHandle& other);
   ResourceHandle& operator=(ResourceObject* entry);

   // Unlocks and clears the handle.
   void purge() { unlock(); }
   // Unlocks and, when nothing else holds the entry, drops its instance at once.
   void purgeNow();

   bool isNull() const { return !mObject || !mObject->mInstance; }
   bool isValid() const { return !isNull(); }
   ResourceObject* getObject() const { return mObject; }
   ResourceInstance* getInstance() const { return mObject ? mObject->mInstance : nullptr; }
   StringTableEntry getFilePath() const { return mObject ? mObject->path : nullptr; }
   StringTableEntry getFileName() const { return mObject ? mObject->name : nullptr; }
   U32 getCRC() const { return mObject ? mObject->crc : InitialCRC; }

private:
   void lock();
   void unlock();

   ResourceObject* mObject;
};

// A handle that reaches its instance as the resource type T.
template <class T>
class Resource : public ResourceHandle
{
public:
   Resource() {}
   Resource(ResourceObject* entry) : ResourceHandle(entry) {}
   T* operator->() const { return static_cast<T*>(getInstance()); }
   T& operator*() const { return *static_cast<T*>(getInstance()); }
   operator T*() const { return static_cast<T*>(getInstance()); }
};
