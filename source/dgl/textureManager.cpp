// TextureManager: the entry cache, loading by name, the kinds' pixel preparation, kill and
// resurrect with their events.
#include "dgl/textureManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "core/readingFile.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/textureHandle.h"
#include "dgl/textureUpload.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/platformAssert.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"
#include "platform/platformWindowState.h"

// Mip levels to skip, read by firstUploadedLevel when an entry is filled. Changing one does not
// touch textures that are already uploaded.
S32 TextureManager::smGeneralReduction = 0;
S32 TextureManager::smSkyReduction = 0;
S32 TextureManager::smInteriorReduction = 0;
U32 TextureManager::smCompressionHint = GL_FASTEST;

namespace
{
// A listener is identified by its key and not by its position, because erasing one from the vector
// shifts those after it.
struct EventListener
{
   TextureEventCallback callback;
   void* userData;
   U32 key;
};

// State shared by the functions below. The list links all entries through next and prev; the
// buckets link only the named ones through hashNext, so an unnamed entry can be reached by walking
// the list but not by lookup.
struct ManagerState
{
   bool created = false;
   bool killed = false;
   // True while resurrect runs; it permits GL work even when the window is not active.
   bool resurrecting = false;
   TextureEntry* list = nullptr;
   TextureEntry** buckets = nullptr;
   std::vector<EventListener> listeners;
   // Keys start at 1: holders keep 0 to mean "no listener registered".
   U32 nextKey = 1;
   // The names reported missing so far (see reportMissingBitmap).
   std::vector<StringTableEntry> missingReported;
};

ManagerState gState;

// Hashes the address of the name and not its characters, so the name must come from StringTable.
// The shift drops the two low bits: addresses 0x1000 and 0x1004 give 1024 and 1025 before the
// modulo.
U32 bucketOf(StringTableEntry name)
{
   return U32((uintptr_t(name) >> 2) % TextureManager::HashTableSize);
}

// Names are compared as pointers, which works because they are interned. The same image asked for
// with another kind or clamp flag is a separate entry with its own GL texture.
TextureEntry* findEntry(StringTableEntry name, TextureKind kind, bool clamp)
{
   for (TextureEntry* e = gState.buckets[bucketOf(name)]; e; e = e->hashNext)
      if (e->name == name && e->kind == kind && e->clamp == U8(clamp))
         return e;
   return nullptr;
}

// Puts the entry at the head of the list and, if it has a name, of its bucket. It does not look
// for an existing match, so callers run findEntry first, and it takes no hold: that is the
// handle's part.
TextureEntry* newEntry(StringTableEntry name, TextureKind kind, bool clamp)
{
   TextureEntry* entry = new TextureEntry{};
   entry->name = name;
   entry->kind = kind;
   entry->clamp = clamp;
   entry->next = gState.list;
   if (gState.list)
      gState.list->prev = entry;
   gState.list = entry;
   if (name)
   {
      // A reference to the slot itself, so the assignment below changes the table and not a copy.
      TextureEntry*& bucket = gState.buckets[bucketOf(name)];
      entry->hashNext = bucket;
      bucket = entry;
   }
   return entry;
}

// Takes the entry out of the list and its bucket but does not delete it. It reads the entry's name
// and links, so it must run before the delete.
void unlinkEntry(TextureEntry* entry)
{
   if (entry->prev)
      entry->prev->next = entry->next;
   else
      gState.list = entry->next;
   if (entry->next)
      entry->next->prev = entry->prev;
   if (!entry->name)
      return;
   // Walks the addresses of the links, so removing the first entry of a bucket and removing a
   // later one are the same assignment.
   for (TextureEntry** link = &gState.buckets[bucketOf(entry->name)]; *link; link = &(*link)->hashNext)
      if (*link == entry)
      {
         *link = entry->hashNext;
         return;
      }
}

void deleteGLNames(TextureEntry* entry)
{
   if (TextureManager::isGLWorkAllowed())
   {
      if (entry->glName)
         glDeleteTextures(1, &entry->glName);
      if (entry->glName2)
         glDeleteTextures(1, &entry->glName2);
   }
   // Cleared whether or not GL could be called: the rest of the manager reads 0 as having no
   // texture, and uploadPending looks for exactly that.
   entry->glName = 0;
   entry->glName2 = 0;
}

// The pointer is into the vector, so it is good only until a listener is added or removed.
const EventListener* findListener(U32 key)
{
   for (const EventListener& listener : gState.listeners)
      if (listener.key == key)
         return &listener;
   return nullptr;
}

void fireEvent(U32 event)
{
   // A listener may register or unregister listeners while it is told. The keys are taken
   // first and each is looked up again before its call: a listener removed by an earlier one
   // is not called (its data may be gone), one added waits for the next event.
   std::vector<U32> keys;
   for (const EventListener& listener : gState.listeners)
      keys.push_back(listener.key);
   for (U32 key : keys)
      if (const EventListener* found = findListener(key))
      {
         // Copied because the callback may change the listener vector, which would leave found
         // pointing at moved or erased data.
         const EventListener listener = *found;
         listener.callback(event, listener.userData);
      }
}

// Removes the last folder of a path (a/b/c/x becomes a/b/x) into out; false when the path has
// fewer than two '/'.
bool dropLastFolder(const char* name, char* out, U32 size)
{
   // In a/b/c/x, last is the slash at index 5 and previous stops at the one at index 3. The first
   // 3 characters, a/b, are then joined with /x. For /a/x the head is empty and the result is /x.
   const char* last = std::strrchr(name, '/');
   if (!last || last == name)
      return false;
   const char* previous = last - 1;
   while (previous >= name && *previous != '/')
      previous--;
   if (previous < name)
      return false;
   const U32 head = U32(previous - name);
   // The 1 is for the ending zero: a/b/x needs 3 + 2 + 1 = 6 bytes.
   if (head + std::strlen(last) + 1 > size)
      return false;
   std::memcpy(out, name, head);
   std::strcpy(out + head, last);
   return true;
}

// Halves each byte of level 0 in place, after inverting it for the inverted kind: 200 becomes 100,
// or 55 and then 27. It must run once on freshly loaded pixels, since a second pass would halve
// them again, and before fillEntry, which makes the smaller levels and uploads.
void applyByteTreatment(GBitmap* bitmap, TextureKind kind)
{
   if (kind != TextureKindHalved && kind != TextureKindInvertedHalved)
      return;
   U8* bits = bitmap->getWritableBits(0);
   const U32 count = bitmap->getLevelByteSize(0);
   for (U32 i = 0; i < count; i++)
      bits[i] = U8((kind == TextureKindInvertedHalved ? U8(~bits[i]) : bits[i]) >> 1);
}

// The kinds whose bitmap is uploaded with the levels it came with; for the others fillEntry
// extrudes mip levels.
bool keepsLevels(TextureKind kind)
{
   return kind == TextureKindPlain || kind == TextureKindKeepBitmap || kind == TextureKindBitmapOnly ||
          kind == TextureKindCallerBitmap || kind == TextureKindImagePage;
}

// Chooses how many of the largest levels to skip. With 9 levels and a reduction of 3 the upload
// starts at level 3; with 3 levels and a reduction of 5 it stops at the last one, level 2. Kinds
// not listed start at level 0.
U32 firstUploadedLevel(const GBitmap* bitmap, TextureKind kind)
{
   const S32 lastLevel = S32(bitmap->getNumMipLevels()) - 1;
   if (lastLevel < 1)
      return 0;
   switch (kind)
   {
   case TextureKindSky: return U32(std::min(lastLevel, TextureManager::smSkyReduction));
   case TextureKindInterior: return U32(std::min(lastLevel, TextureManager::smInteriorReduction));
   case TextureKindRegistered:
   case TextureKindShape:
   case TextureKindZeroBorder: return U32(std::min(lastLevel, TextureManager::smGeneralReduction));
   default: return 0;
   }
}

// The entry's bitmap and its sizes: level 0 and the texture's (the next powers of two where GL
// needs them).
void setEntryBitmap(TextureEntry* entry, GBitmap* bitmap)
{
   entry->bitmap = bitmap;
   // An empty side counts as 1, so the texture sizes are never worked out from 0.
   entry->bitmapWidth = std::max<U32>(bitmap->getWidth(), 1);
   entry->bitmapHeight = std::max<U32>(bitmap->getHeight(), 1);
   entry->texWidth = textureSide(entry->bitmapWidth);
   entry->texHeight = textureSide(entry->bitmapHeight);
}

// Sizes, mips, upload and the kind's keeping of the bitmap for an entry that has been given the
// bitmap. A bitmap whose upload had to wait for the window is kept until it is uploaded.
void fillEntry(TextureEntry* entry, GBitmap* bitmap, TextureKind kind, bool clamp)
{
   // Frees the bitmap being replaced, except when the same one is passed in again, as
   // uploadFromKeptBitmap does, or when it belongs to the caller.
   if (entry->bitmap && entry->bitmap != bitmap && entry->kind != TextureKindCallerBitmap)
      delete entry->bitmap;
   setEntryBitmap(entry, bitmap);
   entry->clamp = clamp;
   // Only shape textures outlive their last handle.
   entry->keptInCache = kind == TextureKindShape;

   // The levels must exist before firstUploadedLevel counts them; otherwise a reduction would have
   // nothing to skip. Palettized bitmaps are left with the levels they have.
   if (!keepsLevels(kind) && bitmap->getFormat() != Palettized)
      bitmap->extrudeMipLevels(kind == TextureKindZeroBorder);
   const U32 firstLevel = firstUploadedLevel(bitmap, kind);
   // The size of the first level sent: a width of 256 starting at level 3 gives 32, while 4 >> 3
   // would give 0 and is raised to 1.
   entry->downloadedWidth = std::max<U32>(bitmap->getWidth() >> firstLevel, 1);
   entry->downloadedHeight = std::max<U32>(bitmap->getHeight() >> firstLevel, 1);

   bool uploaded = false;
   if (kind != TextureKindBitmapOnly)
      uploaded = uploadTexture(bitmap, clamp, firstLevel, kind, entry);
   if (kind == TextureKindKeepBitmap || kind == TextureKindBitmapOnly)
      return;
   // The pixels belong to the caller, so the entry forgets the pointer without deleting it.
   if (kind == TextureKindCallerBitmap)
   {
      entry->bitmap = nullptr;
      return;
   }
   // A bitmap not uploaded stays with the entry, where uploadPending finds it later.
   if (uploaded)
   {
      delete bitmap;
      entry->bitmap = nullptr;
   }
}

// Uploads an entry from the bitmap it holds: a registered bitmap whole from level 0, any other
// (a file-less kept bitmap, or one whose upload waited for the window) as its kind prepares it.
void uploadFromKeptBitmap(TextureEntry* entry)
{
   if (!entry->registered)
   {
      // The byte treatment is not repeated here: createFromBitmap or reviveEntry has already
      // applied it to these pixels.
      fillEntry(entry, entry->bitmap, entry->kind, entry->clamp);
      return;
   }
   entry->downloadedWidth = entry->texWidth;
   entry->downloadedHeight = entry->texHeight;
   uploadTexture(entry->bitmap, entry->clamp, 0, TextureKindRegistered, entry);
}

// Gives an entry its GL texture again: from its bitmap when it has one (a registered bitmap,
// a file-less kept bitmap, or one still waiting for upload), else from its file.
void reviveEntry(TextureEntry* entry)
{
   // A kept bitmap with a name is dropped so that the code below takes the file branch and reads
   // the image afresh. One without a name has no file to come from and is uploaded as it is.
   if (entry->kind == TextureKindKeepBitmap && entry->bitmap && entry->name)
   {
      delete entry->bitmap;
      entry->bitmap = nullptr;
   }
   if (entry->bitmap)
      uploadFromKeptBitmap(entry);
   else
   {
      GBitmap* bitmap = entry->name ? TextureManager::loadBitmap(entry->name, true) : nullptr;
      // The entry stays in the cache without a GL texture, so the handles on it remain valid, and
      // resurrect carries on with the next entry.
      if (!bitmap)
      {
         Con::errorf("Error resurrecting the texture cache.\nPossible cause: a bitmap was deleted during the "
                     "course of gameplay.");
         return;
      }
      // The file's pixels are untreated, so the halved kinds need their treatment again before the
      // upload.
      applyByteTreatment(bitmap, entry->kind);
      fillEntry(entry, bitmap, entry->kind, entry->clamp);
   }
   entry->filterFixed = true;
   if (entry->glName)
   {
      glBindTexture(GL_TEXTURE_2D, entry->glName);
      setBoundTextureFilter(GL_LINEAR);
   }
}

// Looks in the cache, then for the exact name, then one folder up, then all the way up. For
// a/b/c/x that is a/b/c/x, a/b/x as a texture of its own, and last a walk that can reach a/x.
TextureEntry* loadTextureFrom(const char* name, TextureKind kind, bool clamp, bool tryShorterName)
{
   if (!name || !*name)
      return nullptr;
   StringTableEntry interned = StringTable::insert(name);
   // A hit returns before any file is opened and ignores later changes to the file.
   if (TextureEntry* cached = findEntry(interned, kind, clamp))
      return cached;
   GBitmap* bitmap = TextureManager::loadBitmap(interned, false);
   if (!bitmap)
   {
      if (!tryShorterName)
         return nullptr;
      char shorter[1024];
      // An image found one folder up is cached under the shorter name, so a/b/c/x and a/b/d/x can
      // share the entry of a/b/x. Passing false keeps this step from recursing further.
      if (dropLastFolder(interned, shorter, sizeof(shorter)))
         if (TextureEntry* found = loadTextureFrom(shorter, kind, clamp, false))
            return found;
      // An image found by this longer walk is cached under the name first asked for, not under the
      // path it was found at.
      bitmap = TextureManager::loadBitmap(interned, true);
      if (!bitmap)
      {
         TextureManager::reportMissingBitmap("Could not locate texture: ", interned);
         return nullptr;
      }
   }
   return TextureManager::createFromBitmap(interned, bitmap, kind, clamp);
}

// Returns an instance the caller must delete, or null when the path does not fit, nothing loads or
// what loads is not a bitmap.
GBitmap* loadBitmapInstance(const char* name, const char* extension)
{
   char path[1024];
   if (std::strlen(name) + std::strlen(extension) + 1 > sizeof(path))
      return nullptr;
   std::strcpy(path, name);
   std::strcat(path, extension);
   const ReadingFile naming(path);
   return dynamic_cast<GBitmap*>(gResourceManager->loadInstance(path));
}

// A colour JPEG with a same-size one-byte x.alpha.jpg beside it becomes one RGBA bitmap.
GBitmap* joinJpegAlpha(const char* name, GBitmap* color)
{
   GBitmap* alpha = loadBitmapInstance(name, ".alpha.jpg");
   if (!alpha)
      return color;
   // An alpha image of another size or depth is ignored, since the loop below reads both images
   // with one pixel index.
   if (alpha->getWidth() != color->getWidth() || alpha->getHeight() != color->getHeight() ||
       alpha->getBytesPerPixel() != 1)
   {
      delete alpha;
      return color;
   }
   GBitmap* joined = new GBitmap(color->getWidth(), color->getHeight(), false, RGBA);
   // Pixel i takes 3 bytes of colour and 1 of alpha: pixel 2 reads rgb[6] to rgb[8] and a[2], and
   // writes out[8] to out[11]. This needs an RGB source, which loadBitmap checks before calling.
   const U32 count = color->getWidth() * color->getHeight();
   const U8* rgb = color->getBits();
   const U8* a = alpha->getBits();
   U8* out = joined->getWritableBits();
   for (U32 i = 0; i < count; i++)
   {
      out[i * 4 + 0] = rgb[i * 3 + 0];
      out[i * 4 + 1] = rgb[i * 3 + 1];
      out[i * 4 + 2] = rgb[i * 3 + 2];
      out[i * 4 + 3] = a[i];
   }
   delete color;
   delete alpha;
   return joined;
}
} // namespace

void bindTexturePreferences();
void releaseChunkedPieces();
void rebuildChunkedTextures();
void destroyChunkedTextures();

bool TextureManager::isCreated()
{
   return gState.created;
}

bool TextureManager::isKilled()
{
   return gState.killed;
}

// GL calls are made only while the window is active, or during a resurrect. Uploads and deletions
// elsewhere in the manager depend on this answer.
bool TextureManager::isGLWorkAllowed()
{
   return Platform::isWindowActive() || gState.resurrecting;
}

TextureEntry* TextureManager::getFirstEntry()
{
   return gState.list;
}

void TextureManager::create()
{
   AssertFatal(!gState.created, "TextureManager::create - already created!");
   gState.list = nullptr;
   // The empty parentheses set the buckets to null, which findEntry needs to end its walk.
   gState.buckets = new TextureEntry*[HashTableSize]();
   bindTexturePreferences();
   gState.created = true;
}

// Deletes the GL textures but keeps the entries. It comes before destroy, whose own loop over the
// entries frees memory and makes no GL calls.
void TextureManager::preDestroy()
{
   AssertFatal(gState.created, "TextureManager::preDestroy - nothing to destroy!");
   for (TextureEntry* e = gState.list; e; e = e->next)
      deleteGLNames(e);
}

void TextureManager::destroy()
{
   AssertFatal(gState.created, "TextureManager::destroy - nothing to destroy!");
   gState.missingReported.clear();
   // Runs while created is still true, because handles released after it turns false no longer
   // give back their holds.
   destroyChunkedTextures();
   while (gState.list)
   {
      TextureEntry* entry = gState.list;
      gState.list = entry->next;
      if (entry->kind != TextureKindCallerBitmap)
         delete entry->bitmap;
      delete entry;
   }
   delete[] gState.buckets;
   gState.buckets = nullptr;
   gState.killed = false;
   // From here on, handles that still point at an entry only forget it (see
   // TextureHandle::release).
   gState.created = false;
}

TextureEntry* TextureManager::loadTexture(const char* name, TextureKind kind, bool clamp)
{
   return loadTextureFrom(name, kind, clamp, true);
}

namespace
{
// The extensions a bitmap's name is tried with, in order.
constexpr U32 BitmapExtensionCount = 6;
// The order decides which file wins when several share a name: x.jpg is taken before x.png, and
// x.png before x.gif.
const char* const NormalExtensions[BitmapExtensionCount] = {"", ".jpg", ".png", ".gif", ".bmp", ""};
const char* const PalettedExtensions[BitmapExtensionCount] = {"", ".bm8", ".bmp", ".jpg", ".png", ".gif"};

// Returns one of the two tables themselves, so loadBitmap can tell which is in use by comparing
// pointers. The paletted order needs both the preference and the GL extension.
const char* const* bitmapExtensions()
{
   const bool palettedFirst = TexturePrefs::forcePalettedTexture && gGLExtensionState.extPalettedTexture;
   return palettedFirst ? PalettedExtensions : NormalExtensions;
}

// The name with the extension tried in place i; false when it does not fit.
constexpr U32 BitmapPathSize = 1024;
bool extendedName(const char* name, U32 i, char (&path)[BitmapPathSize])
{
   return strFormat(path, BitmapPathSize, "%s%s", name, bitmapExtensions()[i]) < S32(BitmapPathSize);
}
} // namespace

// Looks only for files of this name in its own folder: it neither decodes them nor goes up the
// path, so loadBitmap can still find an image when this says false.
bool TextureManager::bitmapFileExists(const char* name)
{
   if (!name || !*name || !gResourceManager)
      return false;
   for (U32 i = 0; i < BitmapExtensionCount; i++)
   {
      char path[BitmapPathSize];
      // A file written since the folders were scanned is on the disk but not yet in the list.
      if (extendedName(name, i, path) && (gResourceManager->find(path) || Platform::isFile(path)))
         return true;
   }
   return false;
}

// Reads the size from the file's header without building a bitmap. The first listed file decides:
// if it is neither .png nor .jpg, or its header cannot be read, the result is false and later
// extensions are not tried.
bool TextureManager::readBitmapSize(const char* name, U32& width, U32& height)
{
   if (!name || !*name || !gResourceManager)
      return false;
   for (U32 i = 0; i < BitmapExtensionCount; i++)
   {
      char path[BitmapPathSize];
      if (!extendedName(name, i, path))
         return false;
      if (!gResourceManager->find(path))
         continue;
      Stream* stream = gResourceManager->openStream(path);
      if (!stream)
         return false;
      const char* dot = std::strrchr(path, '.');
      const bool png = dot && strCompareNoCase(dot, ".png") == 0;
      const bool jpeg = dot && strCompareNoCase(dot, ".jpg") == 0;
      const bool read = (png && GBitmap::readPngSize(*stream, width, height)) ||
                        (jpeg && GBitmap::readJpegSize(*stream, width, height));
      // The result is held in read so that the stream is closed on success and failure alike.
      gResourceManager->closeStream(stream);
      return read;
   }
   return false;
}

// Warns once for a name, whatever the lead, so a texture asked for every frame does not flood the
// console. Destroying the manager forgets the names.
void TextureManager::reportMissingBitmap(const char* lead, const char* name)
{
   StringTableEntry interned = StringTable::insert(name ? name : "");
   for (StringTableEntry reported : gState.missingReported)
      if (reported == interned)
         return;
   gState.missingReported.push_back(interned);
   // Null when there is no script position to report; the warning then leaves that part out.
   const char* at = CodeBlock::getCurrentFileLine();
   Con::warnf("%s%s (no file of that name, as named or with .jpg, .png, .gif or .bmp, was found%s%s)", lead, interned,
              at ? "; asked for at " : "", at ? at : "");
}

// Tries the extensions in order and returns the first bitmap that loads, which the caller then
// owns.
GBitmap* TextureManager::loadBitmap(const char* name, bool retryUpPath)
{
   if (!name || !*name || !gResourceManager)
      return nullptr;
   const char* const* extensions = bitmapExtensions();
   const bool paletted = extensions == PalettedExtensions;
   for (U32 i = 0; i < BitmapExtensionCount; i++)
   {
      GBitmap* bitmap = loadBitmapInstance(name, extensions[i]);
      if (!bitmap)
         continue;
      // Alpha is joined only to an RGB image loaded through the .jpg extension of the normal
      // table; other results are returned as loaded.
      if (!paletted && std::strcmp(extensions[i], ".jpg") == 0 && bitmap->getFormat() == RGB)
         return joinJpegAlpha(name, bitmap);
      return bitmap;
   }
   char shorter[1024];
   // Each step removes a folder, so the recursion ends: a/b/c/x, a/b/x, a/x, and then there are
   // too few slashes left. All extensions are tried in one folder before moving up.
   if (retryUpPath && dropLastFolder(name, shorter, sizeof(shorter)))
      return loadBitmap(shorter, true);
   return nullptr;
}

// Makes or refills the entry for this name, kind and clamp flag. Except for the caller-owned kind,
// the manager takes over the bitmap and may already have deleted it on return. A null name makes a
// new entry on each call.
TextureEntry* TextureManager::createFromBitmap(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp)
{
   applyByteTreatment(bitmap, kind);
   TextureEntry* entry = nullptr;
   StringTableEntry interned = name ? StringTable::insert(name) : nullptr;
   if (interned)
      entry = findEntry(interned, kind, clamp);
   // A matching entry is reused at the same address with its hold count, so handles already on it
   // show the new image. Its old GL names go first, before the upload gives it new ones.
   if (entry)
      deleteGLNames(entry);
   else
      entry = newEntry(interned, kind, clamp);
   fillEntry(entry, bitmap, kind, clamp);
   return entry;
}

TextureEntry* TextureManager::registerBitmap(const char* name, GBitmap* bitmap, bool clamp)
{
   StringTableEntry interned = name ? StringTable::insert(name) : nullptr;
   TextureEntry* entry = interned ? findEntry(interned, TextureKindRegistered, clamp) : nullptr;
   if (entry)
   {
      deleteGLNames(entry);
      // Registering the same bitmap again after changing its pixels is the usual case, and
      // deleting it then would leave the entry with a dead pointer.
      if (entry->bitmap != bitmap)
         delete entry->bitmap;
   }
   else
      entry = newEntry(interned, TextureKindRegistered, clamp);
   // Must be set before uploadFromKeptBitmap, which otherwise would send the bitmap through
   // fillEntry and delete it after the upload.
   entry->registered = true;
   setEntryBitmap(entry, bitmap);
   entry->clamp = clamp;
   uploadFromKeptBitmap(entry);
   return entry;
}

void TextureManager::refresh(TextureEntry* entry)
{
   if (entry)
      refreshTexture(entry);
}

// Frees the entry without looking at its hold count, so the caller must know that no handle still
// points at it.
void TextureManager::freeEntry(TextureEntry* entry)
{
   deleteGLNames(entry);
   if (entry->kind != TextureKindCallerBitmap)
      delete entry->bitmap;
   unlinkEntry(entry);
   delete entry;
}

// Drops the GL textures but keeps the entries, so handles stay valid until resurrect fills them
// again. A second call in a row does nothing.
void TextureManager::kill()
{
   if (gState.killed)
      return;
   gState.killed = true;
   // Listeners are told while the GL names are still in place; the loop below clears them.
   fireEvent(TextureEventKill);
   releaseChunkedPieces();
   // The names are gathered so that one GL call can delete them together.
   std::vector<U32> names;
   for (TextureEntry* e = gState.list; e; e = e->next)
   {
      if (e->kind == TextureKindBitmapOnly)
         continue;
      for (U32* name : {&e->glName, &e->glName2})
         if (*name)
         {
            names.push_back(*name);
            *name = 0;
         }
   }
   if (!names.empty() && isGLWorkAllowed())
      glDeleteTextures(GLsizei(names.size()), names.data());
}

// Does nothing unless kill came first. Entries are refilled in place, so the handles on them need
// no change.
void TextureManager::resurrect()
{
   if (!gState.killed)
      return;
   gState.killed = false;
   // Set before the first event and cleared after the last, so listeners called in between may
   // also do GL work while the window is inactive.
   gState.resurrecting = true;
   releaseChunkedPieces();
   fireEvent(TextureEventResurrectStart);
   // Bitmap-only entries have no GL texture to restore, and image pages are passed over by this
   // loop.
   for (TextureEntry* e = gState.list; e; e = e->next)
      if (e->kind != TextureKindBitmapOnly && e->kind != TextureKindImagePage)
         reviveEntry(e);
   rebuildChunkedTextures();
   fireEvent(TextureEventResurrectDone);
   gState.resurrecting = false;
}

void TextureManager::flush()
{
   kill();
   resurrect();
}

// Uploads the bitmaps that had to wait for the window. While the textures are killed it does
// nothing, since resurrect will handle them.
void TextureManager::uploadPending()
{
   if (!gState.created || gState.killed || !isGLWorkAllowed())
      return;
   // An entry with a bitmap but no GL name is one still waiting; for a bitmap-only entry that is
   // the normal state, so it is skipped.
   for (TextureEntry* e = gState.list; e; e = e->next)
      if (e->glName == 0 && e->bitmap && e->kind != TextureKindBitmapOnly)
         uploadFromKeptBitmap(e);
}

U32 TextureManager::clearHolds()
{
   // Collected first and freed afterwards, because freeEntry deletes the entry whose next link the
   // walk would still need.
   std::vector<TextureEntry*> unheld;
   for (TextureEntry* e = gState.list; e; e = e->next)
   {
      if (!e->keptInCache)
         continue;
      // An entry in use cannot be freed now. Clearing the flag makes the release of its last
      // handle free it.
      if (e->holdCount != 0)
         e->keptInCache = false;
      else
         unheld.push_back(e);
   }
   for (TextureEntry* e : unheld)
      freeEntry(e);
   return U32(unheld.size());
}

// The key returned is what unregisterEventCallback needs. Keys count upwards and are not handed
// out again when a listener leaves, so an old key does not remove a newer listener.
U32 TextureManager::registerEventCallback(TextureEventCallback callback, void* userData)
{
   const U32 key = gState.nextKey++;
   gState.listeners.push_back({callback, userData, key});
   return key;
}

// An unknown key, including the 0 that means no listener, matches nothing and is ignored.
void TextureManager::unregisterEventCallback(U32 key)
{
   for (auto it = gState.listeners.begin(); it != gState.listeners.end(); ++it)
      if (it->key == key)
      {
         gState.listeners.erase(it);
         // Erasing invalidates the iterator, so the loop must not go on; keys are unique, so there
         // is no second match to look for.
         return;
      }
}
