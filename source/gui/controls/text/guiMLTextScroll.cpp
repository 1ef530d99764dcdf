// GuiMLTextCtrl's requests to a scrolling parent: the top, the bottom, a numbered tag's line and
// the cursor, each asked into view as a rectangle of the text's own coordinates.
#include "gui/controls/text/guiMLTextCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/platformString.h"

namespace
{
// Scroll requests look up the direct parent when they are made and, if it is a scroll container,
// hand it a rectangle to bring into view. With another kind of parent, or none, they do nothing.
// The console methods at the end forward to the same calls.
GuiScrollCtrl* scrollParent(GuiControl* control)
{
   return dynamic_cast<GuiScrollCtrl*>(control->getParent());
}
}

void GuiMLTextCtrl::scrollToTop()
{
   if (GuiScrollCtrl* scroll = scrollParent(this))
      scroll->ensureRectVisible(0, 0, 0, 0);
}

void GuiMLTextCtrl::scrollToBottom()
{
   if (GuiScrollCtrl* scroll = scrollParent(this))
      scroll->ensureRectVisible(0, getPosition().y + getExtent().y, 1, 1);
}

void GuiMLTextCtrl::scrollToTag(S32 id)
{
   GuiScrollCtrl* scroll = scrollParent(this);
   if (!scroll)
      return;
   // The first tag with the id wins when ids repeat. The list and its y values come from the
   // layout, so a tag is found only once the text holding it has been laid out.
   for (const LineTag* tag = mTagList; tag; tag = tag->next)
      if (tag->id == id)
      {
         scroll->ensureRectVisible(0, tag->y, 1, 1);
         return;
      }
   // Reached only with a scrolling parent; without one the call ends silently above.
   Con::warnf("GuiMLTextCtrl::scrollToTag - tag id %d not found!", id);
}

void GuiMLTextCtrl::scrollCursorIntoView()
{
   GuiScrollCtrl* scroll = scrollParent(this);
   if (!scroll)
      return;
   Point2I top, bottom;
   getCursorPositionAndColor(top, bottom);
   // One pixel wide and as tall as the cursor: from top 40 to bottom 56 the height is 16.
   scroll->ensureRectVisible(top.x, top.y, 1, bottom.y - top.y);
}

ConsoleMethod(GuiMLTextCtrl, scrollToTag, void, 3, 3, "(int tagID) Scrolls the line of the tag into view.")
{
   object->scrollToTag(strToInt(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTop, void, 2, 2, "() Scrolls to the top of the text.")
{
   object->scrollToTop();
}

ConsoleMethod(GuiMLTextCtrl, scrollToBottom, void, 2, 2, "() Scrolls to the bottom of the text.")
{
   object->scrollToBottom();
}
