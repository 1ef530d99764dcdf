// GuiControl geometry: resizing with the minimum extent, the sizing rules children follow,
// coordinates up to the canvas, hit testing through layers and modal profiles, dirty marking,
// and drawing with each child clipped to its rectangle and the update region.
#include "gui/core/guiControl.h"

#include <algorithm>

#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"

namespace
{
// One axis of the sizing rules: the new position and size inside a parent that went from
// oldParent to newParent on that axis. Rules: 0 stays, 1 grows, 2 moves, 3 centres, 4 scales.
void applySizingRule(S32 rule, S32 oldParent, S32 newParent, S32& position, S32& size)
{
   const S32 delta = newParent - oldParent;
   switch (rule)
   {
   case 1:
      size += delta;
      break;
   case 2:
      position += delta;
      break;
   case 3:
      position = (newParent - size) >> 1;
      break;
   case 4:
      if (oldParent != 0)
      {
         const S32 newPosition = newParent * position / oldParent;
         size = newParent * (position + size) / oldParent - newPosition;
         position = newPosition;
      }
      break;
   default:
      break;
   }
}
} // namespace

void GuiControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const Point2I extent(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
   if (extent == mBounds.extent)
   {
      mBounds.point = newPosition;
      return;
   }
   markDirty();
   const Point2I oldExtent = mBounds.extent;
   for (SimObject* object : *this)
      static_cast<GuiControl*>(object)->onParentResized(oldExtent, extent);
   mBounds = RectI(newPosition, extent);
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
   markDirty();
}

void GuiControl::setPosition(const Point2I& point)
{
   resize(point, mBounds.extent);
}

void GuiControl::setExtent(const Point2I& extent)
{
   resize(mBounds.point, extent);
}

void GuiControl::setBounds(const RectI& bounds)
{
   resize(bounds.point, bounds.extent);
}

void GuiControl::setLeft(S32 x)
{
   resize(Point2I(x, mBounds.point.y), mBounds.extent);
}

void GuiControl::setTop(S32 y)
{
   resize(Point2I(mBounds.point.x, y), mBounds.extent);
}

void GuiControl::setWidth(S32 width)
{
   resize(mBounds.point, Point2I(width, mBounds.extent.y));
}

void GuiControl::setHeight(S32 height)
{
   resize(mBounds.point, Point2I(mBounds.extent.x, height));
}

void GuiControl::onChildResized(GuiControl*)
{
}

void GuiControl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Point2I position = mBounds.point;
   Point2I extent = mBounds.extent;
   applySizingRule(mHorizSizing, oldParentExtent.x, newParentExtent.x, position.x, extent.x);
   applySizingRule(mVertSizing, oldParentExtent.y, newParentExtent.y, position.y, extent.y);
   resize(position, extent);
}

// ---- Coordinates and hits ------------------------------------------------------------------

Point2I GuiControl::localToCanvas(const Point2I& point) const
{
   Point2I result = point;
   for (const GuiControl* control = this; control; control = control->getParent())
      result += control->mBounds.point;
   return result;
}

Point2I GuiControl::canvasToLocal(const Point2I& point) const
{
   Point2I result = point;
   for (const GuiControl* control = this; control; control = control->getParent())
      result -= control->mBounds.point;
   return result;
}

bool GuiControl::pointInControl(const Point2I& parentCoordPoint)
{
   return mBounds.pointInRect(parentCoordPoint);
}

GuiControl* GuiControl::findHitControl(const Point2I& point, S32 initialLayer)
{
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      GuiControl* child = static_cast<GuiControl*>(at(U32(i)));
      if (initialLayer >= 0 && child->mLayer > initialLayer)
         continue;
      if (!child->mVisible || !child->pointInControl(point))
         continue;
      GuiControl* hit = child->findHitControl(point - child->mBounds.point, -1);
      if (hit->mProfile && hit->mProfile->mModal)
         return hit;
   }
   return this;
}

bool GuiControl::cursorInControl()
{
   GuiCanvas* root = getRoot();
   if (!root)
      return false;
   return RectI(localToCanvas(Point2I(0, 0)), mBounds.extent).pointInRect(root->getCursorPos());
}

// ---- Dirty marking and drawing -------------------------------------------------------------

void GuiControl::markDirtyRect(const RectI& localRect)
{
   if (GuiCanvas* root = getRoot())
      root->addDirtyRect(RectI(localToCanvas(localRect.point), localRect.extent));
}

void GuiControl::markDirty()
{
   markDirtyRect(RectI(Point2I(0, 0), mBounds.extent));
}

void GuiControl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   if (mProfile && mProfile->mOpaque)
      dgl::drawRectFill(bounds, mProfile->mFillColor);
   if (mProfile && mProfile->mBorder)
      drawProfileBorder(bounds, mProfile);
   renderChildren(offset, updateRect);
}

void GuiControl::renderChildren(Point2I offset, const RectI& updateRect)
{
   // The children's drawing is batched unless it already is; the batch is drawn before any
   // child that draws with GL of its own and at the end.
   const bool batchHere = !dgl::isBatching();
   if (batchHere)
      dgl::beginBatching();
   // A frame's controls are seldom still in the cache when it is drawn: each child's fields are
   // fetched a few children ahead, while the ones before it draw.
   constexpr U32 FetchAhead = 4;
   for (U32 i = 0; i < size(); i++)
   {
      if (i + FetchAhead < size())
         __builtin_prefetch(&static_cast<GuiControl*>(at(i + FetchAhead))->mVisible);
      GuiControl* child = static_cast<GuiControl*>(at(i));
      if (!child->mVisible)
         continue;
      const Point2I childPosition = offset + child->mBounds.point;
      RectI childClip(childPosition, child->mBounds.extent);
      if (!childClip.intersect(updateRect))
         continue;
      child->renderClipped(childPosition, childClip, childClip);
   }
   if (batchHere)
      dgl::endBatching();
}

void GuiControl::renderClipped(const Point2I& position, const RectI& clip, const RectI& updateRect)
{
   const bool unbatched = dgl::isBatching() && !drawsOnlyThroughDgl();
   if (unbatched)
      dgl::endBatching();
   dgl::setClipRect(clip);
   dgl::disableCulling();
   onRender(position, updateRect);
   if (unbatched)
      dgl::beginBatching();
}

// ---- Mouse lock and first responder --------------------------------------------------------

bool GuiControl::isMouseLocked()
{
   GuiCanvas* root = getRoot();
   return root && root->getMouseLockControl() == this;
}

void GuiControl::lockMouse()
{
   lockMouse(this);
}

void GuiControl::lockMouse(GuiControl* control)
{
   if (GuiCanvas* root = getRoot())
      root->lockMouse(control);
}

void GuiControl::unlockMouse()
{
   if (GuiCanvas* root = getRoot())
      root->unlockMouse(this);
}

bool GuiControl::isFirstResponder()
{
   GuiCanvas* root = getRoot();
   return root && root->getFirstResponder() == this;
}
