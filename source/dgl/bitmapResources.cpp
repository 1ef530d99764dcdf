// The bitmap resource types and the name searches over them.
#include "dgl/bitmapResources.h"

#include <cstring>

#include "core/readingFile.h"
#include "core/stream.h"
#include "dgl/gBitmap.h"
#include "platform/platformString.h"

namespace
{
// The buffer in which a name is given an extension.
constexpr U32 NameBufferSize = 512;
// The longest extension tried is four characters, and the terminator takes one more: 512 - 5 =
// 507, so a 507-character name with ".jpg" fills the buffer exactly.
constexpr U32 LongestExtendedName = NameBufferSize - 5;

// A new bitmap filled by one reader, or null (the bitmap deleted) when the reader fails.
template <bool (GBitmap::*Read)(Stream&)>
ResourceInstance* createBitmap(Stream& stream)
{
   GBitmap* bitmap = new GBitmap;
   if ((bitmap->*Read)(stream))
      return bitmap;
   delete bitmap;
   return nullptr;
}
} // namespace

void registerBitmapResourceTypes()
{
   gResourceManager->registerExtension(".jpg", createBitmap<&GBitmap::readJpeg>);
   gResourceManager->registerExtension(".gif", createBitmap<&GBitmap::readGif>);
   gResourceManager->registerExtension(".bmp", createBitmap<&GBitmap::readBmp>);
   gResourceManager->registerExtension(".bm8", createBitmap<&GBitmap::readBm8>);
   gResourceManager->registerExtension(".dbm", createBitmap<&GBitmap::readDBM>);
   gResourceManager->registerExtension(".png", createBitmap<&GBitmap::readPng>);
}

ResourceObject* findBitmapResource(const char* name)
{
   if (!gResourceManager || !name)
      return nullptr;
   // The exact name goes first, so a name that already carries its extension is found before
   // another is appended to it.
   if (ResourceObject* entry = gResourceManager->find(name))
      return entry;
   if (strLength(name) > LongestExtendedName)
      return nullptr;
   // The order decides between images of the same name: with both logo.jpg and logo.png known,
   // "logo" gives logo.jpg. A .bm8 or .dbm file is found only by its full name.
   static const char* const Extensions[] = {".jpg", ".png", ".gif", ".bmp"};
   char buffer[NameBufferSize];
   for (const char* extension : Extensions)
   {
      strFormat(buffer, sizeof(buffer), "%s%s", name, extension);
      if (ResourceObject* entry = gResourceManager->find(buffer))
         return entry;
   }
   return nullptr;
}

ResourceHandle loadBitmapUpPath(const char* name)
{
   // One check is enough, because the loop below only ever shortens the path.
   if (!name || strLength(name) >= ResourceManager::MaxPath)
      return ResourceHandle();
   char path[ResourceManager::MaxPath + 1];
   strCopy(path, name);
   for (;;)
   {
      if (ResourceObject* entry = findBitmapResource(path))
      {
         char found[ResourceManager::MaxPath * 2 + 2];
         // Built from the entry and not from path, since the match may have an extension that path
         // lacks.
         strFormat(found, sizeof(found), "%s/%s", entry->path, entry->name);
         const ReadingFile naming(found);
         return ResourceHandle(gResourceManager->load(found));
      }
      char* last = std::strrchr(path, '/');
      if (!last)
         return ResourceHandle();
      *last = '\0';
      // Cutting the string at the last slash lets strrchr find the one before it; the slash is
      // then put back because it moves along with the name.
      char* folder = std::strrchr(path, '/');
      *last = '/';
      if (!folder)
         return ResourceHandle();
      // For "a/b/name", folder is at "/b/name" and last at "/name", so six bytes with the
      // terminator move down and leave "a/name". The two ranges can overlap, hence memmove.
      std::memmove(folder, last, strLength(last) + 1);
   }
}
