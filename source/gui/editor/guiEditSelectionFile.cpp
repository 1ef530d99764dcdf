// GuiEditCtrl's selection file: the selected controls written as script text inside a set named
// "guiClipboard", and read back by running that script and adopting the set's controls. The
// file lives in the preference folder, and only that copy is ever run: a selection file is
// script, so the editor runs none that it did not write there.
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "gui/editor/guiEditCtrl.h"
#include "platform/platformPath.h"
#include "sim/simBase.h"
#include "sim/simManager.h"

namespace
{
const char* const ClipboardName = "guiClipboard";
} // namespace

void GuiEditCtrl::saveSelection(const char* fileName)
{
   if (mSelection.empty() || !gResourceManager)
      return;
   const char* path = getPrefsPath(fileName);
   FileStream stream;
   if (!path || !gResourceManager->openFileForWrite(stream, path))
      return;
   SimSet* clipboard = new SimSet;
   if (!clipboard->registerObject())
   {
      delete clipboard;
      return;
   }
   Sim::getRootGroup()->addObject(clipboard);
   clipboard->assignName(ClipboardName);
   for (GuiControl* control : mSelection)
      clipboard->addObject(control);
   clipboard->write(stream, 0);
   stream.close();
   // The controls stay where they are: a set does not own its members.
   clipboard->deleteObject();
}

void GuiEditCtrl::loadSelection(const char* fileName)
{
   if (!mCurrentAddSet)
      setAddSet(mRoot);
   const char* path = getPrefsPath(fileName);
   if (!path)
      return;
   Con::executef(2, "exec", path);
   SimSet* found = nullptr;
   if (!Sim::findObject(ClipboardName, found))
      return;
   SimObjectPtr<SimSet> clipboard = found;
   if (!clipboard->empty() && mCurrentAddSet)
   {
      clearSelectedWithCallback();
      // By id: the callbacks may delete what the set holds.
      Vector<SimObjectId> members;
      for (SimObject* member : *clipboard)
         members.push_back(member->getId());
      for (SimObjectId id : members)
      {
         GuiControl* control = nullptr;
         if (!Sim::findObject(id, control) || !mCurrentAddSet)
            continue;
         mCurrentAddSet->addObject(control);
         appendSelected(control);
      }
      callbackWithSelectionSet("onAddNewCtrlSet");
   }
   if (clipboard)
      clipboard->deleteObject();
}
