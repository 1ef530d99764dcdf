// GuiDirectoryFileListCtrl: a list box of the files of one folder (below the working folder)
// whose names match a filter of tab-separated wildcard patterns, listed in name order.
// GuiDirectoryTreeCtrl: a registered control that refuses to wake.
#pragma once

#include "gui/controls/lists/guiListBoxCtrl.h"

class GuiDirectoryFileListCtrl : public GuiListBoxCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiDirectoryFileListCtrl, GuiListBoxCtrl);

   bool onWake() override;
   void onMouseDown(const GuiEventRecord& event) override;

   // Keeps the folder (and the filter when one is given) and refills the list; false, changing
   // nothing, when the path names no folder.
   bool setCurrentPath(const char* path, const char* filter);
   void setFilter(const char* filter);
   // Lists the folder's files that match the filter, sorted by name.
   void update();

private:
   StringTableEntry mFilePath = nullptr;
   StringTableEntry mFilter = nullptr;
};

class GuiDirectoryTreeCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiDirectoryTreeCtrl, GuiControl);

   bool onWake() override;
};
