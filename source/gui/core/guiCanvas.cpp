// GuiCanvas: the update region, the mouse lock, the screen's focus and the accelerators.
#include "gui/core/guiCanvas.h"

#include <algorithm>

IMPLEMENT_CONSOLE_CLASS(GuiCanvas);

void GuiCanvas::addDirtyRect(const RectI& rect)
{
   if (mDirtyRect.extent.x == 0)
   {
      mDirtyRect = rect;
      return;
   }
   const S32 left = std::min(mDirtyRect.point.x, rect.point.x);
   const S32 top = std::min(mDirtyRect.point.y, rect.point.y);
   const S32 right = std::max(mDirtyRect.point.x + mDirtyRect.extent.x, rect.point.x + rect.extent.x);
   const S32 bottom = std::max(mDirtyRect.point.y + mDirtyRect.extent.y, rect.point.y + rect.extent.y);
   mDirtyRect = RectI(left, top, right - left, bottom - top);
}

void GuiCanvas::unlockMouse(GuiControl* control)
{
   if (mMouseCapturedControl == control)
      mMouseCapturedControl = nullptr;
}

void GuiCanvas::setFirstResponder(GuiControl* child)
{
   GuiControl* old = mFirstResponder;
   Parent::setFirstResponder(child);
   if (old && old != mFirstResponder)
      old->onLoseFirstResponder();
}

void GuiCanvas::addAccelerator(GuiControl* control, S32 index, U32 keyCode, U32 modifier)
{
   mAcceleratorMap.push_back({control, index, keyCode, modifier});
}
