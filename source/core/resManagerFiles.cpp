// The resource manager and the file system: folder and archive scans, mod paths, the
// writable-path test and opening files for writing.
#include <cstring>

#include "core/findMatch.h"
#include "core/memory.h"
#include "core/resManager.h"
#include "core/zip/zipArchive.h"
#include "platform/folderBounds.h"
#include "platform/log.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

namespace
{
// Fills the resource dictionary from folders and zip archives, and decides which paths may be
// written. addPath and setModPaths both go through scanFolder, which enters the files on disk and
// hands archives to scanZip for their members. setModPaths also marks the entries present at its
// start and, after the scans, frees those still marked and unused. The excluded-folder list in
// Platform is shared state: scanFolder refreshes it first and leaves it cleared. Writing is
// separate: openFileForWrite asks isWritablePath, opens the file, then enters it in the
// dictionary.
typedef char PathBuffer[ResourceManager::MaxPath + 2];

bool hasZipExtension(const char* name)
{
   // Only the last extension counts, in either case: pack.ZIP passes, pack.zip.bak does not.
   const char* dot = strFindCharReverse(name, '.');
   return dot && strCompareNoCase(dot, ".zip") == 0;
}
} // namespace

// ---- Scans ---------------------------------------------------------------------------------

void ResourceManager::addPath(const char* folder, bool ignoreZips)
{
   scanFolder(folder, ignoreZips, true);
}

// onlyNewFiles skips files the dictionary already holds, so an archive entered earlier is not
// scanned again either. setModPaths passes false, because skipped entries would keep their Added
// mark and could be freed at its end.
void ResourceManager::scanFolder(const char* folder, bool ignoreZips, bool onlyNewFiles)
{
   refreshExcludedFolders();
   PathBuffer full;
   Platform::resolvePath(folder, full, sizeof(full));
   StringTableEntry scanned = StringTable::insert(full, true);
   bool known = false;
   // Interned strings compare by pointer, so a folder scanned again is stored only once.
   // keepsToScannedFolders uses this list as places a link may lead to.
   for (StringTableEntry previous : mScannedFolders)
      known |= previous == scanned;
   if (!known)
      mScannedFolders.push_back(scanned);
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(folder, files);

   StringTableEntry listedFolder = nullptr;
   StringTableEntry realFolder = nullptr;
   for (const Platform::FileInfo& file : files)
   {
      // Files come folder by folder: resolve each folder once.
      if (file.fullPath != listedFolder)
      {
         listedFolder = file.fullPath;
         PathBuffer resolved;
         Platform::resolvePath(listedFolder, resolved, sizeof(resolved));
         // PathBuffer has room for MaxPath + 1 characters, so an overlong path can be told from
         // one that just fits; the files of such a folder are skipped.
         realFolder = strLength(resolved) <= MaxPath ? StringTable::insert(resolved, true) : nullptr;
      }
      if (!realFolder)
         continue;
      StringTableEntry realName = StringTable::insert(file.fileName, true);
      if (onlyNewFiles && mDictionary.find(StringTable::insert(realFolder), StringTable::insert(realName)))
         continue;
      ResourceObject* entry = enterDiskFile(realFolder, realName, file.fileSize);
      if (!ignoreZips && hasZipExtension(realName))
      {
         entry->zipPath = entry->path;
         entry->zipName = entry->name;
         scanZip(entry);
      }
   }
   Platform::clearExcludedFolders();
}

// Decides whether a path may be followed where symbolic links take it. Only a path whose canonical
// form differs from the plain one is tested, first against the current directory, then against
// each scanned folder; one hit is enough.
bool ResourceManager::keepsToScannedFolders(const char* path)
{
   PathBuffer plain, canonical;
   Platform::resolvePath(path, plain, sizeof(plain));
   if (!FolderBounds::canonicalPath(path, canonical) || strCompare(plain, canonical) == 0)
      return true;
   if (FolderBounds::staysInside(path, Platform::getCurrentDirectory()))
      return true;
   for (StringTableEntry folder : mScannedFolders)
      if (FolderBounds::staysInside(path, folder))
         return true;
   Log::warnf("ResourceManager - %s leads through a symbolic link to %s, outside the game's folder and the "
              "folders added to it; not followed.",
              plain, canonical);
   return false;
}

bool ResourceManager::scanZip(ResourceObject* zipEntry)
{
   if (!zipEntry->mZipArchive)
   {
      PathBuffer full;
      Zip::ZipArchive* archive = new Zip::ZipArchive;
      if (!archive->openArchive(zipEntry->getFullPath(full, sizeof(full)), Zip::ZipArchive::Read))
      {
         archive->release();
         return false;
      }
      // The entry keeps the creator's reference.
      zipEntry->mZipArchive = archive;
   }
   Zip::ZipArchive* archive = zipEntry->mZipArchive;

   // Members appear under a folder named like the archive without its extension.
   PathBuffer base;
   strFormat(base, sizeof(base), "%s", archive->getFilename());
   // The callers pass entries whose names end in .zip, so the last dot is the extension's. For
   // mods/foo.zip, the member ui/main.cs lands in folder mods/foo/ui under the name main.cs.
   if (char* dot = strFindCharReverse(base, '.'))
      *dot = 0;
   for (Zip::ZipArchive::ZipEntry* node : archive->getEntries())
   {
      PathBuffer text;
      if (U32(strFormat(text, sizeof(text), "%s/%s", base, node->mCD.getFilename())) > MaxPath)
      {
         Log::errorf("ResourceManager::scanZip - %s: the path of member %s is too long; skipped.",
                     archive->getFilename(), node->mCD.getFilename());
         continue;
      }
      // Separators must be unified before the split below, or a member stored with backslashes
      // would keep its folders in its name.
      for (char* c = text; *c; c++)
         if (*c == '\\')
            *c = '/';
      // The format put at least one slash in, so the search cannot come back empty.
      char* slash = strFindCharReverse(text, '/');
      *slash = 0;
      StringTableEntry realFolder = StringTable::insert(text, true);
      StringTableEntry realName = StringTable::insert(slash + 1, true);

      ResourceObject* entry = createZipResource(StringTable::insert(realFolder), StringTable::insert(realName),
                                                zipEntry->path, zipEntry->name);
      entry->flags = ResourceObject::VolumeBlock;
      entry->realPath = realFolder;
      entry->realName = realName;
      entry->fileSize = node->mCD.mUncompressedSize;
      entry->compressedFileSize = node->mCD.mCompressedSize;
      entry->fileOffset = node->mCD.mLocalHeadOffset;
      entry->setArchive(archive);
      // This points into the archive's own entry list, so the archive must outlive the resource.
      entry->mCentralDir = &node->mCD;
      mDictionary.pushBehind(entry, ResourceObject::File);
   }
   return true;
}

void ResourceManager::removePath(const char* pattern)
{
   for (ResourceObject* walk = getFirstResource(); walk;)
   {
      // The successor is fetched first because walk may be freed below. Entries with an mInstance
      // stay even when they match.
      ResourceObject* next = getNextResource(walk);
      PathBuffer full;
      if (!walk->mInstance && FindMatch::isMatch(pattern, walk->getFullPath(full, sizeof(full)), false))
         freeResource(walk);
      walk = next;
   }
}

// ---- Mods ----------------------------------------------------------------------------------

bool ResourceManager::addModZip(const char* name)
{
   PathBuffer wanted;
   if (U32(strFormat(wanted, sizeof(wanted), "%s.zip", name)) > MaxPath)
      return false;
   StringTableEntry current = Platform::getCurrentDirectory();
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(current, files, 0);
   // File names are matched without case, and the entry takes the spelling found on disk. True
   // reports that the archive was found; scanZip's result is not passed on.
   for (const Platform::FileInfo& file : files)
      if (strCompareNoCase(file.fileName, wanted) == 0)
      {
         PathBuffer resolved;
         Platform::resolvePath(file.fullPath, resolved, sizeof(resolved));
         ResourceObject* entry = enterDiskFile(StringTable::insert(resolved, true),
                                               StringTable::insert(file.fileName, true), file.fileSize);
         entry->zipPath = entry->path;
         entry->zipName = entry->name;
         scanZip(entry);
         return true;
      }
   return false;
}

void ResourceManager::setModPaths(U32 count, const char** names)
{
   for (ResourceObject* walk = getFirstResource(); walk; walk = getNextResource(walk))
      walk->flags |= ResourceObject::Added;
   refreshExcludedFolders();

   StringTableEntry current = Platform::getCurrentDirectory();
   Vector<const char*> kept;
   for (U32 i = 0; i < count; i++)
   {
      const char* name = names[i];
      // "." and ".." name folders too, but never a mod inside the working folder.
      bool special = !strCompare(name, ".") || !strCompare(name, "..");
      bool isFolder = !special && Platform::isSubDirectory(current, name) && !Platform::isExcludedFolder(name);
      // Looked up even when the folder exists: a mod may be a folder, a zip or both, and the zip
      // is entered first.
      bool hasZip = !special && addModZip(name);
      if (!isFolder && !hasZip)
      {
         Log::errorf("setModPaths: invalid mod path directory name: '%s'", name);
         continue;
      }
      if (isFolder)
      {
         PathBuffer folder;
         strFormat(folder, sizeof(folder), "%s/%s", current, name);
         scanFolder(folder, false, false);
         // scanFolder cleared the exclusions, which isExcludedFolder needs for the next name.
         refreshExcludedFolders();
      }
      kept.push_back(name);
   }
   Platform::clearExcludedFolders();
   if (kept.empty())
      return;

   // One extra byte per name covers the separators and the final 0: base and fps need 5 + 4 = 9
   // bytes for base;fps.
   U32 length = 0;
   for (const char* name : kept)
      length += strLength(name) + 1;
   Memory::free(mModPaths);
   mModPaths = static_cast<char*>(Memory::alloc(length));
   mModPaths[0] = 0;
   for (U32 i = 0; i < kept.size(); i++)
   {
      if (i)
         strAppend(mModPaths, ";");
      strAppend(mModPaths, kept[i]);
   }

   // What no mod holds goes, unless something still uses it.
   for (ResourceObject* walk = getFirstResource(); walk;)
   {
      ResourceObject* next = getNextResource(walk);
      if ((walk->flags & ResourceObject::Added) && !walk->mInstance && walk->lockCount == 0)
         freeResource(walk);
      walk = next;
   }
}

// ---- Writing -------------------------------------------------------------------------------

void ResourceManager::setWritablePaths(const char* paths)
{
   if (paths && strLength(paths) > MaxPath)
      Log::warnf("ResourceManager::setWritablePaths - the list is longer than %u characters and was cut.", MaxPath);
   strFormat(mWritablePaths, sizeof(mWritablePaths), "%s", paths ? paths : "");
}

bool ResourceManager::isWritablePath(const char* path)
{
   if (!path || !*path)
      return false;
   const char* slash = strFindCharReverse(path, '/');
   // After a slash, the last part must contain a dot: logs/run is refused, logs/run.txt goes on to
   // the folder tests.
   if (slash && !strFindChar(slash + 1, '.'))
      return false;
   char list[MaxPath + 1];
   // Splitting overwrites the separators with 0, so it works on a copy: logs;saves is tried as
   // logs, then saves.
   strCopy(list, mWritablePaths);
   for (char* piece = list; piece;)
   {
      char* separator = strFindChar(piece, ';');
      if (separator)
         *separator = 0;
      if (FolderBounds::staysInside(path, piece))
         return true;
      piece = separator ? separator + 1 : nullptr;
   }
   return FolderBounds::staysInside(path, getPrefsPath());
}

bool ResourceManager::openFileForWrite(FileStream& stream, const char* path, U32 accessMode)
{
   // The test comes before createPath, so a refused path leaves no new folders behind.
   if (!isWritablePath(path))
   {
      Log::errorf("ResourceManager::openFileForWrite - %s is not a writable path.", path ? path : "");
      return false;
   }
   if (strLength(path) > MaxPath || !Platform::createPath(path) ||
       !stream.open(path, FileStream::AccessMode(accessMode)))
      return false;
   StringTableEntry folder, name, realFolder, realName;
   // The file is open by now, so a path that cannot be split still counts as success; it just gets
   // no dictionary entry.
   if (!splitPath(path, folder, name, &realFolder, &realName))
      return true;
   ResourceObject* entry = createResource(folder, name);
   entry->flags = ResourceObject::File;
   entry->realPath = realFolder;
   entry->realName = realName;
   entry->fileOffset = 0;
   entry->fileSize = 0;
   entry->compressedFileSize = 0;
   return true;
}
