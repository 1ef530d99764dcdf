// The resource manager's entries: lookup, loading, locking and purging, streams, matches and
// the missing-file log. Scanning, mods and writing are in resManagerFiles.cpp.
#include "core/resManager.h"

#include <cstring>

#include "core/filterChain.h"
#include "core/filterStream.h"
#include "core/findMatch.h"
#include "core/memory.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipMemberStream.h"
#include "platform/log.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

// Set by create and null again after destroy, so code that may run outside that span tests it
// first.
ResourceManager* gResourceManager = nullptr;

namespace
{
ResourceManager::PreferenceBinding gPreferenceBinding = nullptr;

// Handed to the platform layer by create. It takes no argument, so it reaches the manager through
// the global.
void refreshFromPreference()
{
   if (gResourceManager)
      gResourceManager->refreshExcludedFolders();
}

// The copy includes the ending zero and belongs to the caller, who gives it back with
// Memory::free.
char* copyText(const char* text)
{
   U32 length = strLength(text);
   char* copy = static_cast<char*>(Memory::alloc(length + 1));
   std::memcpy(copy, text, length + 1);
   return copy;
}
} // namespace

// ---- ResourceObject ------------------------------------------------------------------------

ResourceObject::ResourceObject()
   : prev(nullptr), next(nullptr), nextEntry(nullptr), nextResource(nullptr), prevResource(nullptr), flags(Added),
     path(nullptr), name(nullptr), realPath(nullptr), realName(nullptr), zipPath(nullptr), zipName(nullptr),
     fileOffset(0), fileSize(0), compressedFileSize(0), mInstance(nullptr), lockCount(0), crc(InitialCRC),
     mZipArchive(nullptr), mCentralDir(nullptr)
{
}

// The instance goes first, while the entry still holds its archive reference.
ResourceObject::~ResourceObject()
{
   delete mInstance;
   setArchive(nullptr);
}

void ResourceObject::setArchive(Zip::ZipArchive* archive)
{
   // The new reference is taken before the old one is dropped, so setting the archive already held
   // cannot release its last reference in between.
   if (archive)
      archive->addReference();
   if (mZipArchive)
      mZipArchive->release();
   mZipArchive = archive;
}

void ResourceObject::destroyInstance()
{
   delete mInstance;
   mInstance = nullptr;
   // An archive member keeps its reference, because openResourceStream needs mZipArchive to open
   // the member again after a purge.
   if ((flags & File) && !(flags & VolumeBlock))
      setArchive(nullptr);
}

// A null next marks an entry that is off the list, so unlinking twice does nothing. Both links are
// cleared at the end to keep that mark true.
void ResourceObject::unlinkPurge()
{
   if (!next)
      return;
   next->prev = prev;
   prev->next = next;
   next = prev = nullptr;
}

void ResourceObject::linkPurgeAfter(ResourceObject* at)
{
   // Taking the entry out first turns a second call into a move instead of linking it twice. It
   // must come before at->next is read, since unlinking may change that link.
   unlinkPurge();
   next = at->next;
   prev = at;
   at->next->prev = this;
   at->next = this;
}

void ResourceObject::unlinkResource()
{
   if (!nextResource)
      return;
   nextResource->prevResource = prevResource;
   prevResource->nextResource = nextResource;
   nextResource = prevResource = nullptr;
}

// Unlike linkPurgeAfter, this does not unlink first, so the entry must not be on the resource list
// yet.
void ResourceObject::linkResourceAfter(ResourceObject* at)
{
   nextResource = at->nextResource;
   prevResource = at;
   at->nextResource->prevResource = this;
   at->nextResource = this;
}

const char* ResourceObject::getFullPath(char* buffer, U32 size) const
{
   const char* folder = realPath ? realPath : "";
   U32 length = strLength(folder);
   // The root folder already ends in a slash: "/" and "a.cs" give "/a.cs", while "/game" and
   // "a.cs" give "/game/a.cs". A null folder or name counts as empty text.
   strFormat(buffer, size, length && folder[length - 1] == '/' ? "%s%s" : "%s/%s", folder, realName ? realName : "");
   return buffer;
}

void ResourceObject::getFileTimes(FileTime* createTime, FileTime* modifyTime) const
{
   if (!realPath || !realName)
      return;
   char full[ResourceManager::MaxPath + 1];
   Platform::getFileTimes(getFullPath(full, sizeof(full)), createTime, modifyTime);
}

// Neither stores the instance in the entry nor changes the lock count: load keeps the result in
// mInstance, while loadInstance hands it to its caller. The entry's crc is overwritten in both
// cases.
ResourceInstance* ResourceObject::construct(bool computeCRC)
{
   Stream* stream = gResourceManager->openResourceStream(this);
   if (!stream)
      return nullptr;
   const char* extension = strFindCharReverse(name, '.');
   // The extension, dot included, is searched for inside the joined list, so ".dif" is found and
   // gets a checksum even when the caller asked for none.
   if (computeCRC || (extension && strFindString(".ter.dif.dts", extension)))
      crc = calculateStreamCRC(*stream, InitialCRC);
   else
      crc = InitialCRC;

   ResourceCreateFunction create = gResourceManager->findCreateFunction(name);
   if (!create)
   {
      Log::errorf("ResourceObject::construct: NULL resource create function for '%s'.", name);
      gResourceManager->closeStream(stream);
      return nullptr;
   }
   // The create function may return null. The stream is closed here either way, which is why the
   // function must not keep it.
   ResourceInstance* instance = create(*stream);
   if (instance)
      instance->mSourceResource = this;
   gResourceManager->closeStream(stream);
   return instance;
}

// ---- ResourceHandle ------------------------------------------------------------------------

ResourceHandle& ResourceHandle::operator=(const ResourceHandle& other)
{
   // On self-assignment unlock would clear the very pointer about to be copied. For two handles on
   // one entry, the other handle's lock keeps the count above zero between unlock and lock.
   if (this != &other)
   {
      ResourceObject* entry = other.mObject;
      unlock();
      mObject = entry;
      lock();
   }
   return *this;
}

// Takes over a lock the entry already has, as the constructor from an entry does, so the count is
// not raised. Passing an entry without a lock of its own would unbalance the later unlock.
ResourceHandle& ResourceHandle::operator=(ResourceObject* entry)
{
   unlock();
   mObject = entry;
   return *this;
}

void ResourceHandle::lock()
{
   if (!mObject)
      return;
   mObject->lockCount++;
   // A locked entry must be off the purge list, or purge would delete the instance while this
   // handle still uses it.
   mObject->unlinkPurge();
}

void ResourceHandle::unlock()
{
   // A handle may outlive the manager, which frees its entries when it goes. The entry is then not
   // touched and just the pointer is cleared.
   if (mObject && gResourceManager)
      gResourceManager->unlock(mObject);
   mObject = nullptr;
}

void ResourceHandle::purgeNow()
{
   // Unlock clears mObject, so the entry is remembered first. Its count is tested afterwards,
   // because another handle may still hold it.
   ResourceObject* entry = mObject;
   unlock();
   if (entry && entry->lockCount == 0 && gResourceManager)
      gResourceManager->purge(entry);
}

// ---- ResourceManager: life -----------------------------------------------------------------

ResourceManager::ResourceManager()
   : mModPaths(nullptr), mLoggingFileAccess(false), mUsingVFS(false), mLoggingMissingFiles(false),
     mExtensions(nullptr), mExcludedDirectories(StringTable::insert(".svn;CVS", true))
{
   mWritablePaths[0] = 0;
   // Both lists are circular, and an empty one is a sentinel pointing at itself. Linking and
   // unlinking therefore need no special case for either end.
   mPurgeHead.next = mPurgeHead.prev = &mPurgeHead;
   mResourceHead.nextResource = mResourceHead.prevResource = &mResourceHead;
}

ResourceManager::~ResourceManager()
{
   // Purging handles the unlocked entries. The loop after it frees whatever remains on the
   // resource list without looking at lock counts.
   purge();
   while (mResourceHead.nextResource != &mResourceHead)
      freeResource(mResourceHead.nextResource);
   while (mExtensions)
   {
      Extension* next = mExtensions->next;
      delete mExtensions;
      mExtensions = next;
   }
   clearMissingFileLog();
   Memory::free(mModPaths);
   // The sentinels are not entries.
   mPurgeHead.next = mPurgeHead.prev = nullptr;
}

void ResourceManager::create()
{
   if (gResourceManager)
      return;
   // The global is set before the binding runs, since the binding receives the address of a member
   // of the new manager. A second create keeps the existing manager.
   gResourceManager = new ResourceManager;
   if (gPreferenceBinding)
      gPreferenceBinding(&gResourceManager->mExcludedDirectories);
   Platform::setExcludedFolderRefresh(refreshFromPreference);
}

void ResourceManager::destroy()
{
   if (!gResourceManager)
      return;
   // The refresh callback and the script variable both reach into the manager, so they are
   // detached before it is deleted. The global stays set while the destructor runs and is cleared
   // after it.
   Platform::setExcludedFolderRefresh(nullptr);
   if (gPreferenceBinding)
      gPreferenceBinding(nullptr);
   delete gResourceManager;
   gResourceManager = nullptr;
}

// Only stores the function: a manager that already exists is not bound by this call, and the next
// create uses it.
void ResourceManager::setPreferenceBinding(PreferenceBinding binding)
{
   gPreferenceBinding = binding;
}

void ResourceManager::registerExtension(const char* extension, ResourceCreateFunction createFunction)
{
   // Everything before the last dot is dropped, so "shape.dts" registers ".dts". The dot should be
   // given, because findCreateFunction searches with it.
   const char* dot = strFindCharReverse(extension, '.');
   Extension* added = new Extension;
   added->extension = StringTable::insert(dot ? dot : extension);
   added->createFunction = createFunction;
   // Added at the front, so a later registration of the same extension hides the earlier one.
   added->next = mExtensions;
   mExtensions = added;
}

ResourceCreateFunction ResourceManager::findCreateFunction(const char* fileName) const
{
   const char* dot = strFindCharReverse(fileName, '.');
   // Lookup does not intern: an extension missing from the string table cannot have been
   // registered. The loop can then compare pointers instead of text.
   StringTableEntry extension = dot ? StringTable::lookup(dot) : nullptr;
   if (!extension)
      return nullptr;
   for (Extension* walk = mExtensions; walk; walk = walk->next)
      if (walk->extension == extension)
         return walk->createFunction;
   return nullptr;
}

void ResourceManager::refreshExcludedFolders()
{
   Platform::clearExcludedFolders();
   char list[MaxPath + 1];
   // The splitting below writes zeros over the separators, so it works on a local copy and leaves
   // the shared interned text whole. For ".svn;CVS" the pieces are ".svn" and "CVS"; empty pieces
   // are skipped.
   strFormat(list, sizeof(list), "%s", mExcludedDirectories);
   for (char* piece = list; piece;)
   {
      char* separator = strFindChar(piece, ';');
      if (separator)
         *separator = 0;
      if (*piece)
         Platform::addExcludedFolder(piece);
      piece = separator ? separator + 1 : nullptr;
   }
}

// ---- Entries -------------------------------------------------------------------------------

bool ResourceManager::splitPath(const char* path, StringTableEntry& folder, StringTableEntry& name,
                                StringTableEntry* realFolder, StringTableEntry* realName)
{
   if (!path || !*path || strLength(path) > MaxPath)
      return false;
   // One byte more than the longest path and its ending zero, so a resolved path of MaxPath + 1
   // characters shows up as too long and is refused.
   char full[MaxPath + 2];
   Platform::resolvePath(path, full, sizeof(full));
   if (strLength(full) > MaxPath)
      return false;
   char* slash = strFindCharReverse(full, '/');
   // A path ending in a slash names no file and is refused.
   if (!slash || !slash[1])
      return false;
   const char* nameText = slash + 1;
   // A file right under the root keeps "/" as its folder.
   char folderText[MaxPath + 1];
   // In "/game/a.cs" the last slash is at index 5, giving "/game". In "/a.cs" it is at index 0,
   // and the length of 1 keeps the slash itself.
   U32 folderLength = slash == full ? 1 : U32(slash - full);
   std::memcpy(folderText, full, folderLength);
   folderText[folderLength] = 0;

   // A null realFolder selects the lookup that adds nothing to the string table. When realFolder
   // is given, realName must be given too, as both are written below.
   if (!realFolder)
   {
      // A plain lookup: a text never interned cannot be a known path.
      folder = StringTable::lookup(folderText);
      name = StringTable::lookup(nameText);
      return folder && name;
   }
   folder = StringTable::insert(folderText);
   name = StringTable::insert(nameText);
   *realFolder = StringTable::insert(folderText, true);
   *realName = StringTable::insert(nameText, true);
   return true;
}

// Repeated misses are stored again each time; getMissingFileList weeds them out.
void ResourceManager::recordMissing(const char* path)
{
   if (mLoggingMissingFiles && path)
      mMissingFiles.push_back(copyText(path));
}

// Callers that can still enter the path themselves pass false for recordMiss, so the path is not
// logged as missing too early.
ResourceObject* ResourceManager::findKey(const char* path, bool recordMiss)
{
   StringTableEntry folder, name;
   ResourceObject* entry = splitPath(path, folder, name, nullptr, nullptr) ? mDictionary.find(folder, name) : nullptr;
   if (!entry && recordMiss)
      recordMissing(path);
   return entry;
}

ResourceObject* ResourceManager::find(const char* path)
{
   return findKey(path, true);
}

// The disk is consulted just for paths without an entry. A known entry is returned as it stands,
// and its size is not refreshed here.
ResourceObject* ResourceManager::findOrAddFile(const char* path)
{
   if (ResourceObject* entry = findKey(path, false))
      return entry;
   StringTableEntry folder, name, realFolder, realName;
   S32 size = Platform::isFile(path) ? Platform::getFileSize(path) : -1;
   // The split comes last because it interns its texts; a path refused by the earlier tests adds
   // nothing to the string table.
   if (size < 0 || !keepsToScannedFolders(path) || !splitPath(path, folder, name, &realFolder, &realName))
   {
      recordMissing(path);
      return nullptr;
   }
   return enterDiskFile(realFolder, realName, U32(size));
}

ResourceObject* ResourceManager::enterDiskFile(StringTableEntry realFolder, StringTableEntry realName, U32 size)
{
   ResourceObject* entry = createResource(StringTable::insert(realFolder), StringTable::insert(realName));
   // A new entry starts at the head of its bucket. Moving it behind the leading disk files lets
   // those already entered be found first, while it still precedes archive members further on.
   mDictionary.pushBehind(entry, ResourceObject::File);
   // This replaces the Added flag of a new entry, so purge drops the instance but keeps the entry.
   entry->flags = ResourceObject::File;
   entry->realPath = realFolder;
   entry->realName = realName;
   entry->fileOffset = 0;
   entry->fileSize = size;
   entry->compressedFileSize = size;
   return entry;
}

// A new entry carries the Added flag from its constructor and uses the key as its real spelling.
// Callers that know the true spelling or kind set those fields afterwards.
ResourceObject* ResourceManager::createResource(StringTableEntry path, StringTableEntry name)
{
   if (ResourceObject* found = mDictionary.find(path, name))
      return found;
   ResourceObject* entry = new ResourceObject;
   entry->path = entry->realPath = path;
   entry->name = entry->realName = name;
   entry->linkResourceAfter(&mResourceHead);
   mDictionary.insert(entry);
   return entry;
}

ResourceObject* ResourceManager::createZipResource(StringTableEntry path, StringTableEntry name,
                                                   StringTableEntry zipPath, StringTableEntry zipName)
{
   // The archive is part of this comparison, so the same path in two archives gets two entries. A
   // lookup by path alone returns the first match in the bucket.
   if (ResourceObject* found = mDictionary.find(path, name, zipPath, zipName))
      return found;
   ResourceObject* entry = new ResourceObject;
   entry->path = entry->realPath = path;
   entry->name = entry->realName = name;
   entry->zipPath = zipPath;
   entry->zipName = zipName;
   entry->linkResourceAfter(&mResourceHead);
   mDictionary.insert(entry);
   return entry;
}

// The entry leaves the purge list, the resource list and the dictionary before it is deleted. The
// lock count is not checked, so a handle still pointing here would be left dangling.
void ResourceManager::freeResource(ResourceObject* entry)
{
   entry->destroyInstance();
   entry->unlinkPurge();
   entry->unlinkResource();
   mDictionary.remove(entry);
   delete entry;
}

ResourceObject* ResourceManager::getFirstResource() const
{
   // Stepping on from the sentinel gives the first entry, or null when the list is empty. The cast
   // is needed for the parameter type; nothing is written.
   return getNextResource(const_cast<ResourceObject*>(&mResourceHead));
}

ResourceObject* ResourceManager::getNextResource(ResourceObject* entry) const
{
   ResourceObject* next = entry->nextResource;
   return next == &mResourceHead ? nullptr : next;
}

// Zero is returned both for an empty file and for an unknown path; isKnown tells them apart.
U32 ResourceManager::getSize(const char* path)
{
   ResourceObject* entry = find(path);
   return entry ? entry->fileSize : 0;
}

// Returns the folder alone, in its real spelling, without the file name.
StringTableEntry ResourceManager::getPathOf(const char* path)
{
   ResourceObject* entry = find(path);
   return entry ? entry->realPath : nullptr;
}

// ---- Loading and purging -------------------------------------------------------------------

ResourceObject* ResourceManager::load(const char* path, bool computeCRC)
{
   ResourceObject* entry = find(path);
   if (!entry)
      return nullptr;
   // The checksum is computed during construct, so an unlocked cached instance is dropped to force
   // a new load. A locked instance is in use and stays, along with the crc it already has.
   if (entry->lockCount == 0 && computeCRC && entry->mInstance)
      entry->destroyInstance();
   // The lock is taken before construct, so a purge triggered while the resource is being made
   // cannot reach this entry.
   entry->lockCount++;
   entry->unlinkPurge();
   if (entry->mInstance)
      return entry;
   entry->mInstance = entry->construct(computeCRC);
   if (entry->mInstance)
      return entry;
   // The lock is given back directly instead of through unlock: with no instance made, there is
   // nothing to put on the purge list.
   entry->lockCount--;
   return nullptr;
}

ResourceInstance* ResourceManager::loadInstance(const char* path, bool computeCRC)
{
   ResourceObject* entry = find(path);
   return entry ? entry->construct(computeCRC) : nullptr;
}

void ResourceManager::unlock(ResourceObject* entry)
{
   if (!entry || entry->lockCount <= 0)
      return;
   // At zero the instance is kept and the entry waits on the purge list, so a load before the next
   // purge reuses it. The test above keeps extra unlocks from taking the count below zero.
   if (--entry->lockCount == 0)
      entry->linkPurgeAfter(&mPurgeHead);
}

void ResourceManager::purge()
{
   while (mPurgeHead.next != &mPurgeHead)
   {
      ResourceObject* entry = mPurgeHead.next;
      // Unlinking moves the list on, so the loop ends when the sentinel points at itself again.
      entry->unlinkPurge();
      entry->destroyInstance();
      // An entry still marked Added goes completely; disk files and archive members stay known and
      // can be loaded again.
      if (entry->flags & ResourceObject::Added)
         freeResource(entry);
   }
}

// Drops the instance but keeps the entry, even one marked Added. Lock counts are not checked here,
// so the caller must know that nobody uses the instance.
void ResourceManager::purge(ResourceObject* entry)
{
   entry->unlinkPurge();
   entry->destroyInstance();
}

// On success the manager owns the instance. On false, for a bad path or an entry that already has
// an instance, it stays with the caller.
bool ResourceManager::add(const char* path, ResourceInstance* instance, bool extraLock)
{
   ResourceObject* entry = findKey(path, false);
   if (!entry)
   {
      StringTableEntry folder, name, realFolder, realName;
      if (!splitPath(path, folder, name, &realFolder, &realName))
         return false;
      entry = createResource(folder, name);
      entry->realPath = realFolder;
      entry->realName = realName;
   }
   else if (entry->mInstance)
      return false;
   mDictionary.pushBehind(entry, ResourceObject::VolumeBlock | ResourceObject::File);
   entry->mInstance = instance;
   instance->mSourceResource = entry;
   // Without extraLock the count goes from 1 to 0 and unlock puts the entry on the purge list, so
   // the next purge deletes the instance. With it the count goes from 2 to 1 and the entry stays
   // locked.
   entry->lockCount = extraLock ? 2 : 1;
   unlock(entry);
   return true;
}

// Works from the stored file, so entries that exist just in memory are refused. Locked ones are
// refused too, because the instance is dropped on the way.
bool ResourceManager::getCrc(const char* path, U32& crc, U32 initialValue)
{
   ResourceObject* entry = find(path);
   if (!entry || !(entry->flags & (ResourceObject::VolumeBlock | ResourceObject::File)) || entry->lockCount > 0)
      return false;
   entry->unlinkPurge();
   entry->destroyInstance();
   Stream* stream = openResourceStream(entry);
   if (!stream)
      return false;

   // In pieces: a file's size never decides an allocation.
   bool read = false;
   // The caller's crc is written only when read reports success, so a failed read leaves it
   // unchanged. The entry's own crc field is not updated.
   U32 sum = calculateStreamCRC(*stream, initialValue, &read);
   if (read)
      crc = sum;
   closeStream(stream);
   return read;
}

// ---- Streams -------------------------------------------------------------------------------

Stream* ResourceManager::openResourceStream(ResourceObject* entry)
{
   if (!entry)
      return nullptr;
   if (mLoggingFileAccess)
      Log::printf("FILE ACCESS: %s/%s", entry->realPath, entry->realName);
   // The File flag is tested first, so an entry carrying both flags is read from disk.
   if (entry->flags & ResourceObject::File)
   {
      char full[MaxPath + 2];
      FileStream* stream = new FileStream;
      if (!stream->open(entry->getFullPath(full, sizeof(full)), FileStream::Read))
      {
         delete stream;
         return nullptr;
      }
      // The file may have changed since it was entered, so each opening refreshes the recorded
      // size.
      entry->fileSize = stream->getStreamSize();
      return stream;
   }
   if ((entry->flags & ResourceObject::VolumeBlock) && entry->mZipArchive)
      return entry->mZipArchive->openFile(entry->mCentralDir);
   return nullptr;
}

Stream* ResourceManager::openStream(const char* path)
{
   ResourceObject* entry = find(path);
   return entry ? openResourceStream(entry) : nullptr;
}

// Differs from openStream in that an unknown path is looked for on disk and entered before
// opening.
Stream* ResourceManager::openStreamRescan(const char* path)
{
   ResourceObject* entry = findOrAddFile(path);
   return entry ? openResourceStream(entry) : nullptr;
}

void ResourceManager::closeStream(Stream* stream)
{
   if (!stream)
      return;
   // The kind of the outer stream is noted before the chain is released, as the pointer may no
   // longer be usable afterwards.
   bool wasFilter = dynamic_cast<FilterStream*>(stream) != nullptr;
   Stream* innermost = releaseFilterChain(stream);
   // A disk file goes; so does an archive member, whose stream lets go of its archive, even
   // when the caller had put filters of its own over it.
   if (!wasFilter || dynamic_cast<Zip::ZipMemberStream*>(innermost))
      delete innermost;
}

// ---- Matches -------------------------------------------------------------------------------

ResourceObject* ResourceManager::findMatchWith(bool (*match)(const char*, const char*, bool), const char* patterns,
                                               const char** foundPath, ResourceObject* previous)
{
   char full[MaxPath + 2];
   // The search resumes from previous, which must therefore still be on the resource list. Freeing
   // that entry between two calls would break the walk.
   for (ResourceObject* walk = previous ? getNextResource(previous) : getFirstResource(); walk;
        walk = getNextResource(walk))
   {
      StringTableEntry collapsed = Platform::collapsePath(walk->getFullPath(full, sizeof(full)));
      if (match(patterns, collapsed, false))
      {
         *foundPath = collapsed;
         return walk;
      }
   }
   return nullptr;
}

ResourceObject* ResourceManager::findMatch(const char* pattern, const char** foundPath, ResourceObject* previous)
{
   return findMatchWith(FindMatch::isMatch, pattern, foundPath, previous);
}

ResourceObject* ResourceManager::findMatchAny(const char* patterns, const char** foundPath, ResourceObject* previous)
{
   return findMatchWith(FindMatch::isMatchAny, patterns, foundPath, previous);
}

// Matched texts stay in a static buffer shared by all calls, so a later call overwrites the paths
// of an earlier one.
S32 ResourceManager::findMatches(FindMatch* matcher)
{
   static char buffer[MatchBufferSize];
   U32 used = 0;
   for (ResourceObject* walk = getFirstResource(); walk && !matcher->isFull(); walk = getNextResource(walk))
   {
      char full[MaxPath + 2];
      U32 length = strLength(walk->getFullPath(full, sizeof(full))) + 1;
      // Checked before the copy, so the text fits: with 16000 bytes used, a length of 400 gives
      // 16400, above 16379, and the search stops with the matches found so far.
      if (used + length > MatchBufferSize - 1)
         break;
      std::memcpy(buffer + used, full, length);
      // Space is kept just for a text the matcher accepted; the next candidate overwrites a
      // rejected one.
      if (matcher->findMatch(buffer + used))
         used += length;
   }
   return S32(matcher->numMatches());
}

// ---- Missing-file log ----------------------------------------------------------------------

void ResourceManager::setMissingFileLogging(bool on)
{
   mLoggingMissingFiles = on;
   if (!on)
      clearMissingFileLog();
}

// Hands the logged texts to the caller's list, which then owns them. The result tells whether
// anything was logged, even if every text was already in the list.
bool ResourceManager::getMissingFileList(Vector<char*>& list)
{
   bool any = !mMissingFiles.empty();
   for (char* missing : mMissingFiles)
   {
      bool known = false;
      // The list grows during the loop, so repeats within the log are caught too: a, b, a appends
      // a and b and frees the second a.
      for (char* kept : list)
         if (strCompare(kept, missing) == 0)
            known = true;
      if (known)
         Memory::free(missing);
      else
         list.push_back(missing);
   }
   // The texts now belong to the list or are freed, so the log drops its pointers without freeing
   // them again.
   mMissingFiles.clear();
   return any;
}

void ResourceManager::clearMissingFileLog()
{
   for (char* missing : mMissingFiles)
      Memory::free(missing);
   mMissingFiles.clear();
}
