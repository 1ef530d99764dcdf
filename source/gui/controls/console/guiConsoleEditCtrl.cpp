// GuiConsoleEditCtrl: the command line's own keys (completion and paging the log) before the
// edit field's.
#include "gui/controls/console/guiConsoleEditCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/library/consoleCompletion.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "sim/simSet.h"

// Key presses enter at onKeyDown, which answers Tab by completing a name in the text, hands the
// page keys to a scroll control in the same group, and leaves the rest to the parent class. That
// scroll control is looked up at the first page key and remembered. A search that finds none turns
// the forwarding off for later presses.
IMPLEMENT_CONSOLE_CLASS(GuiConsoleEditCtrl);

GuiConsoleEditCtrl::GuiConsoleEditCtrl()
{
   mSinkAllKeyEvents = true;
}

void GuiConsoleEditCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("GuiConsoleEditCtrl");
   addField("useSiblingScroller", TypeBool, FieldOffset(mUseSiblingScroller, GuiConsoleEditCtrl));
   endGroup("GuiConsoleEditCtrl");
}

void GuiConsoleEditCtrl::completeName(bool shiftHeld)
{
   char line[CompletionBytes];
   std::snprintf(line, sizeof(line), "%s", getText8());
   // The copy holds at most 1023 bytes of text, so the cursor is held to its end: 1500 would
   // become 1023.
   const U32 cursor = U32(std::min<S32>(getCursorPos(), S32(strlen(line))));
   const U32 position = Con::tabComplete(line, cursor, CompletionBytes, shiftHeld);
   setText(line);
   setCursorPos(S32(position));
}

GuiScrollCtrl* GuiConsoleEditCtrl::findSiblingScroller()
{
   if (!mSiblingScroller.isNull())
      return mSiblingScroller;
   if (!getGroup())
      return nullptr;
   for (SimSetIterator it(getGroup()); *it; ++it)
      if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(*it))
      {
         mSiblingScroller = scroll;
         return scroll;
      }
   return nullptr;
}

bool GuiConsoleEditCtrl::onKeyDown(const GuiEventRecord& event)
{
   markDirty();
   if (event.keyCode == KEY_TAB)
   {
      completeName((event.modifier & (SI_LSHIFT | SI_RSHIFT)) != 0);
      return true;
   }
   if ((event.keyCode == KEY_PAGE_UP || event.keyCode == KEY_PAGE_DOWN) && mUseSiblingScroller)
   {
      // The scroll control's own answer is returned, so the edit field does not get the key even
      // when that answer is false.
      if (GuiScrollCtrl* scroll = findSiblingScroller())
         return scroll->onKeyDown(event);
      // Nothing to page: from now on these keys are the edit field's.
      mUseSiblingScroller = false;
   }
   return Parent::onKeyDown(event);
}
