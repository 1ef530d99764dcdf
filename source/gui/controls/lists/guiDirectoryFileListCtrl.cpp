// GuiDirectoryFileListCtrl: the folder and filter, refilling the list from a folder listing
// (sorted, since a folder's own order is whatever the file system gives), its script methods,
// and GuiDirectoryTreeCtrl, which has no function of its own.
#include "gui/controls/lists/guiDirectoryFileListCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/library/scriptPathExpansion.h"
#include "console/stringStack.h"
#include "core/findMatch.h"
#include "core/stringTable.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"

// Fills a list box with the files of one folder that pass a filter. setCurrentPath and setFilter
// store what to show and then call update, which reads the folder afresh and rebuilds the items,
// so the earlier selection goes with them. Files added to the folder later appear at the next
// update. The tree control shares nothing with the list, and its onWake returns false without
// calling the parent's.
IMPLEMENT_CONSOLE_CLASS(GuiDirectoryFileListCtrl);
IMPLEMENT_CONSOLE_CLASS(GuiDirectoryTreeCtrl);

bool GuiDirectoryFileListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A wake starts again at the working folder with this filter, replacing any path or filter set
   // before. The result is ignored, so a failure here does not stop the wake.
   setCurrentPath("/", "*.*");
   return true;
}

void GuiDirectoryFileListCtrl::onMouseDown(const GuiEventRecord& event)
{
   Parent::onMouseDown(event);
   if (event.mouseClickCount == 2)
      callScriptIfDefined("onDoubleClick");
}

bool GuiDirectoryFileListCtrl::setCurrentPath(const char* path, const char* filter)
{
   if (!path)
      return false;
   char expanded[512];
   if (!Con::expandOldScriptFilename(expanded, sizeof(expanded), path))
      return false;
   char full[1024];
   const char* current = Platform::getCurrentDirectory();
   // A leading slash still means below the working folder: if that is /game, both "data/" and
   // "/data/" become /game/data once the trailing slash is cut.
   strFormat(full, sizeof(full), expanded[0] == '/' ? "%s%s" : "%s/%s", current, expanded);
   const U32 length = strLength(full);
   if (length && full[length - 1] == '/')
      full[length - 1] = 0;
   // Checked before any field is written, so a refused path leaves the old listing in place.
   if (!Platform::isDirectory(full) && !Platform::hasSubDirectory(full))
      return false;
   mFilePath = StringTable::insert(full, true);
   if (filter && filter[0])
      mFilter = StringTable::insert(filter, true);
   update();
   return true;
}

void GuiDirectoryFileListCtrl::setFilter(const char* filter)
{
   mFilter = StringTable::insert(filter, true);
   update();
}

void GuiDirectoryFileListCtrl::update()
{
   Vector<Platform::FileInfo> files;
   if (mFilePath)
      Platform::dumpPath(mFilePath, files, 0);
   std::sort(files.begin(), files.end(), [](const Platform::FileInfo& a, const Platform::FileInfo& b) {
      return strCompare(a.fileName, b.fileName) < 0;
   });
   clearItems();
   for (const Platform::FileInfo& file : files)
      if (FindMatch::isMatchAny(mFilter ? mFilter : "", file.fileName, false))
         addItem(file.fileName, 0);
}

bool GuiDirectoryTreeCtrl::onWake()
{
   return false;
}

ConsoleMethod(GuiDirectoryFileListCtrl, setFilter, void, 3, 3, "(string mask) Lists the files that match the tab-separated patterns.")
{
   object->setFilter(argv[2]);
}

ConsoleMethod(GuiDirectoryFileListCtrl, setPath, bool, 3, 4, "(string path, string filter) Lists the folder's files; false when it is no folder.")
{
   return object->setCurrentPath(argv[2], argc == 4 ? argv[3] : nullptr);
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFiles, const char*, 2, 2, "() The selected file names, separated by blanks.")
{
   U32 size = 1;
   for (U32 i = 0; i < object->getItemCount(); ++i)
      size += strLength(object->getItem(S32(i))->text) + 1;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 length = 0;
   // Names come out in list order, not in the order they were selected.
   for (U32 i = 0; i < object->getItemCount(); ++i)
      if (object->getItem(S32(i))->selected)
         length += U32(strFormat(buffer + length, size - length, length ? " %s" : "%s", object->getItem(S32(i))->text));
   return buffer;
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFile, const char*, 2, 2, "() The first selected file name, \"\" when none.")
{
   const S32 index = object->getSelectedItem();
   return index < 0 ? "" : object->getItem(index)->text;
}
