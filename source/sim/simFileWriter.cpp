// Writing a file through a temporary file that replaces the old one only when complete.
#include "sim/simFileWriter.h"

#include <cstdio>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"

namespace
{
constexpr const char* TemporarySuffix = ".tmp";

// Opening the temporary file entered it in the resource manager; it exists no more.
void forgetEntry(const char* temporaryPath)
{
   if (ResourceObject* entry = gResourceManager->find(temporaryPath))
      gResourceManager->freeResource(entry);
}

// Enters the written file with its new size.
void enterFile(const char* path)
{
   if (ResourceObject* entry = gResourceManager->findOrAddFile(path))
      if (entry->flags & ResourceObject::File)
         entry->fileSize = entry->compressedFileSize = U32(Platform::getFileSize(path));
}
} // namespace

bool Sim::writeFileReplacing(const char* path, bool checkWritable, bool (*body)(Stream& stream, void* context),
                             void* context)
{
   if (!gResourceManager)
   {
      Con::errorf("Sim::writeFileReplacing - there is no resource manager to write %s.", path ? path : "");
      return false;
   }
   if (!path || !*path)
      return false;
   if (checkWritable && !gResourceManager->isWritablePath(path))
   {
      Con::errorf("Sim::writeFileReplacing - %s is not a writable path.", path);
      return false;
   }
   char temporaryPath[ResourceManager::MaxPath + 1];
   if (strLength(path) + strLength(TemporarySuffix) > ResourceManager::MaxPath)
   {
      Con::errorf("Sim::writeFileReplacing - the path %s is too long.", path);
      return false;
   }
   strFormat(temporaryPath, sizeof(temporaryPath), "%s%s", path, TemporarySuffix);

   FileStream stream;
   if (!gResourceManager->openFileForWriteUnchecked(stream, temporaryPath))
   {
      Con::errorf("Sim::writeFileReplacing - cannot create %s.", temporaryPath);
      return false;
   }
   bool written = body(stream, context);
   U32 size = stream.getPosition();
   stream.close();
   // The close writes the buffered tail: the file must hold every byte the stream took.
   written = written && Platform::getFileSize(temporaryPath) == S32(size);
   if (!written || std::rename(temporaryPath, path) != 0)
   {
      Con::errorf("Sim::writeFileReplacing - writing %s failed; the old file is kept.", path);
      std::remove(temporaryPath);
      forgetEntry(temporaryPath);
      return false;
   }
   forgetEntry(temporaryPath);
   enterFile(path);
   return true;
}
