// GuiTabPageCtrl: a page passes presses to its children and re-measures its book's tabs when
// its title changes.
#include "gui/containers/guiTabPageCtrl.h"

#include "gui/containers/guiFocusWithin.h"
#include "gui/editor/guiEditCtrl.h"

// Adapts a text control into a page: its text serves the book's tabs, while drawing, presses and
// focus are directed at the controls inside it.
IMPLEMENT_CONSOLE_CLASS(GuiTabPageCtrl);

GuiTabPageCtrl::GuiTabPageCtrl()
{
   mInitialText = StringTable::insert("TabPage");
   mBounds.extent = Point2I(100, 200);
   mActive = true;
   mIsContainer = true;
}

void GuiTabPageCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Calling GuiControl directly skips the text class's drawing, which would paint the title on
   // the page.
   GuiControl::onRender(offset, updateRect);
}

void GuiTabPageCtrl::onMouseDown(const GuiEventRecord& event)
{
   markDirty();
   GuiControl* hit = findHitControl(canvasToLocal(event.mousePoint));
   // The search can return the page itself, and forwarding to it would recurse without end.
   if (hit && hit != this)
      hit->onMouseDown(event);
}

bool GuiTabPageCtrl::editorMouseDown(const GuiEventRecord&, Point2I)
{
   if (GuiEditCtrl* editor = GuiEditCtrl::getAwakeEditor())
      editor->selectOnly(this);
   return false;
}

GuiControl* GuiTabPageCtrl::prevFocusable(GuiControl* current, bool firstCall)
{
   return focusableWithin(this, current, firstCall, true);
}

GuiControl* GuiTabPageCtrl::nextFocusable(GuiControl* current, bool firstCall)
{
   return focusableWithin(this, current, firstCall, false);
}

void GuiTabPageCtrl::setText(const char* text)
{
   // The text is stored before the parent is marked dirty, because the book measures the title
   // during that call.
   Parent::setText(text);
   if (GuiControl* parent = getParent())
      parent->markDirty();
}
