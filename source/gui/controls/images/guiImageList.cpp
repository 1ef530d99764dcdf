// GuiImageList: the records, their ids and textures, and the script methods.
#include "gui/controls/images/guiImageList.h"

#include <strings.h>

#include "console/consoleConstructor.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

// Keeps loaded textures alive for as long as their records stay in the list. The list owns each
// record insert adds, until remove, clear or the destructor frees it through destroyTextureEntry.
// Lookups by id use findById, a linear search, because removing a record shifts positions but
// leaves the ids alone. The script methods pass straight on to the members.
IMPLEMENT_CONSOLE_CLASS(GuiImageList);

GuiImageList::~GuiImageList()
{
   clear();
}

void GuiImageList::destroyTextureEntry(ImageRecord* record)
{
   record->texture.release();
   record->entry = nullptr;
   delete record;
}

S32 GuiImageList::insert(const char* path)
{
   if (!path || !path[0])
      return -1;
   ImageRecord* record = new ImageRecord;
   record->path = StringTable::insert(path);
   record->texture = TextureHandle(path, TextureKindPlain, false);
   // A bare pointer kept beside the handle that holds the texture; null means the load failed, and
   // the record is freed before it reaches the list.
   record->entry = record->texture.getEntry();
   if (!record->entry)
   {
      destroyTextureEntry(record);
      return -1;
   }
   // Counts up before use and does not reuse a removed id until clear: insert, insert, remove(2),
   // insert gives ids 1, 2, 3.
   record->id = ++mNextId;
   mEntries.push_back(record);
   return record->id;
}

S32 GuiImageList::findById(S32 id) const
{
   for (U32 i = 0; i < mEntries.size(); i++)
      if (mEntries[i]->id == id)
         return S32(i);
   return -1;
}

bool GuiImageList::remove(S32 id)
{
   const S32 at = findById(id);
   if (at < 0)
      return false;
   destroyTextureEntry(mEntries[at]);
   mEntries.erase(U32(at));
   return true;
}

void GuiImageList::clear()
{
   for (ImageRecord* record : mEntries)
      destroyTextureEntry(record);
   // The records were freed just above, so the pointers must go before anything searches the list
   // again.
   mEntries.clear();
   mNextId = 0;
}

const char* GuiImageList::getImagePath(S32 id) const
{
   const S32 at = findById(id);
   return at < 0 ? "" : mEntries[at]->path;
}

S32 GuiImageList::getIndex(const char* path) const
{
   for (const ImageRecord* record : mEntries)
      if (strcasecmp(record->path, path) == 0)
         return record->id;
   return -1;
}

TextureEntry* GuiImageList::getTextureEntry(S32 id) const
{
   const S32 at = findById(id);
   return at < 0 ? nullptr : mEntries[at]->entry;
}

ConsoleMethod(GuiImageList, getImage, const char*, 3, 3, "(int index) The path of the image with that id.")
{
   return object->getImagePath(strToInt(argv[2]));
}

ConsoleMethod(GuiImageList, clear, bool, 2, 2, "() Removes every image.")
{
   object->clear();
   return true;
}

ConsoleMethod(GuiImageList, count, S32, 2, 2, "() The number of images.")
{
   return S32(object->count());
}

ConsoleMethod(GuiImageList, remove, bool, 3, 3, "(index) Removes the image with that id.")
{
   return object->remove(strToInt(argv[2]));
}

ConsoleMethod(GuiImageList, getIndex, S32, 3, 3, "(char* path) The id of the image with that path, -1 when none.")
{
   return object->getIndex(argv[2]);
}

ConsoleMethod(GuiImageList, insert, S32, 3, 3, "(image path) Loads an image; its new id, or -1.")
{
   return object->insert(argv[2]);
}
