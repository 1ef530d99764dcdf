// GuiEditCtrl's mouse and keys: picking and box-selecting controls, moving the selection with
// the grid and its parent found under the mouse, sizing one control by its knobs, and deleting
// with the delete keys. Controls that know the editor see each press first.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "gui/editor/guiEditCtrl.h"
#include "platform/keyCodes.h"

namespace
{
// Each mask covers two bits, and the tests ask only for a nonzero result, so either bit counts as
// the modifier.
constexpr U8 ShiftModifiers = 0x03;
constexpr U8 CtrlModifiers = 0x0C;
// How far the mouse may stray from where a shift-move began and keep the controls in line.
constexpr S32 AxisLockSlack = 9;
// How far from a knob's centre a press still hits it, on both axes.
constexpr S32 KnobReach = 4;
} // namespace

// Tests the point against eight squares centred 4 pixels outside the box's corners and edge
// middles, and returns the knob bits of the first match. Point and box must share one coordinate
// space; the calls here use the editor's. Table order settles overlaps: on a box only a few pixels
// wide the corner and middle squares cover each other, and the earlier entry wins.
S32 GuiEditCtrl::hitKnob(const Point2I& point, const RectI& box)
{
   const S32 x = box.point.x, y = box.point.y;
   // r and b are the last pixels inside the box, not one past it. A box at (10, 10) of 100 by 50
   // gives r = 109, b = 59 and the middle (59, 34); its top left knob is centred at (6, 6) and is
   // hit from 2 to 10 on both axes.
   const S32 r = x + box.extent.x - 1, b = y + box.extent.y - 1;
   const S32 cx = (x + r) >> 1, cy = (y + b) >> 1;
   const struct
   {
      Point2I centre;
      S32 knob;
   } knobs[] = {
      {Point2I(x - 4, y - 4), KnobLeft | KnobTop},     {Point2I(cx, y - 4), KnobTop},
      {Point2I(r + 4, y - 4), KnobRight | KnobTop},    {Point2I(x - 4, b + 4), KnobLeft | KnobBottom},
      {Point2I(cx, b + 4), KnobBottom},                {Point2I(r + 4, b + 4), KnobRight | KnobBottom},
      {Point2I(x - 4, cy), KnobLeft},                  {Point2I(r + 4, cy), KnobRight},
   };
   for (const auto& knob : knobs)
      if (std::abs(point.x - knob.centre.x) <= KnobReach && std::abs(point.y - knob.centre.y) <= KnobReach)
         return knob.knob;
   return NoKnob;
}

GuiControl* GuiEditCtrl::controlAt(const Point2I& point, S32 layer) const
{
   // The root's hit test takes the point in the root's own coordinates, wherever the root lies
   // under the editor.
   return mRoot->findHitControl(mRoot->canvasToLocal(localToCanvas(point)), layer);
}

// Goes through the canvas because a control may be nested at any depth. The result can be compared
// with mLastMousePoint, which is in editor coordinates too.
RectI GuiEditCtrl::boxInEditor(GuiControl* control) const
{
   return RectI(canvasToLocal(control->localToCanvas(Point2I(0, 0))), control->getExtent());
}

// The same box left in canvas coordinates, as the drawing code needs it.
RectI GuiEditCtrl::boxOnCanvas(GuiControl* control) const
{
   return RectI(control->localToCanvas(Point2I(0, 0)), control->getExtent());
}

// A press on a knob of the single selected control starts sizing, one on a selected control starts
// moving, one on the add set starts a box selection, and one on another control selects it. Only
// sizing and moving reach the end of the method; the other outcomes return early.
void GuiEditCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (!mActive)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (!mRoot)
      return;
   setFirstResponder();
   lockMouse();
   mLastMousePoint = canvasToLocal(event.mousePoint);

   S32 mode = Idle;
   // The knobs lie outside the control's box, so they are tested before the hit test, which would
   // find whatever control is beneath them.
   if (mSelection.size() == 1)
   {
      mSizingKnobs = hitKnob(mLastMousePoint, boxInEditor(mSelection[0]));
      if (mSizingKnobs != NoKnob)
         mode = SizingSelection;
   }
   if (mode == Idle)
   {
      if (!mCurrentAddSet)
         setAddSet(mRoot);
      GuiControl* hit = controlAt(mLastMousePoint, mCurrentAddSet->getLayer());
      // A control that returns true has taken the press, and the selection logic below is skipped.
      if (hit->editorMouseDown(event, localToCanvas(Point2I(0, 0))))
         return;
      const bool shift = (event.modifier & ShiftModifiers) != 0;
      if (isSelected(hit))
      {
         if (shift)
         {
            callback("onRemoveSelected", S32(hit->getId()));
            removeSelection(hit);
            mMouseMode = Idle;
            return;
         }
         // The begin point stays in canvas coordinates and the positions go in selection order, so
         // entry i belongs to mSelection[i]. The shift lock in moveSelectionTo relies on both.
         mDragBeginPoint = event.mousePoint;
         mDragBeginPositions.clear();
         for (GuiControl* control : mSelection)
            mDragBeginPositions.push_back(control->getPosition());
         mode = MovingSelection;
      }
      else
      {
         if (hit == mCurrentAddSet)
         {
            if (!shift)
               clearSelectedWithCallback();
            mBoxAnchor = mLastMousePoint;
            mMouseMode = DragSelecting;
            return;
         }
         // Shift extends the selection only among children of the current add set. Otherwise the
         // hit's parent becomes the add set and the old selection is dropped, so a press does not
         // mix controls of different parents.
         if (!shift || hit->getParent() != mCurrentAddSet)
         {
            // Pressing the root while another container is the add set changes neither the add set
            // nor the selection.
            if (hit == mRoot)
            {
               mMouseMode = Idle;
               return;
            }
            setAddSet(hit->getParent());
            clearSelectedWithCallback();
         }
         appendSelected(hit);
         // Idle, not moving: a freshly picked control needs a second press before a drag moves it.
         mMouseMode = Idle;
         return;
      }
   }
   mMouseMode = mode;
   // Reached for sizing and moving alone; onMouseUp sends the matching onPostEdit in the same two
   // modes.
   callbackWithSelectionSet("onPreEdit");
}

void GuiEditCtrl::onMouseDragged(const GuiEventRecord& event)
{
   if (!mActive || !mRoot || !mCurrentAddSet)
   {
      Parent::onMouseDragged(event);
      return;
   }
   const Point2I point = canvasToLocal(event.mousePoint);
   GuiControl* hit = controlAt(point, mCurrentAddSet->getLayer());
   if (hit->editorMouseDragged(event, localToCanvas(Point2I(0, 0))))
      return;
   // A control's position is relative to its parent, so sizing takes the mouse in the add set's
   // space. Moving needs only a difference and keeps the editor's space.
   if (mMouseMode == SizingSelection && !mSelection.empty())
      sizeSelectedControl(mCurrentAddSet->canvasToLocal(event.mousePoint));
   else if (mMouseMode == MovingSelection && !mSelection.empty())
      moveSelectionTo(event, point);
   else
      mLastMousePoint = point;
}

void GuiEditCtrl::sizeSelectedControl(const Point2I& addSetPoint)
{
   GuiControl* control = mSelection[0];
   if (control->isLocked())
      return;
   const Point2I q(truncateToGrid(addSetPoint.x, mGridSnap.x), truncateToGrid(addSetPoint.y, mGridSnap.y));
   const Point2I& position = control->getPosition();
   const Point2I& extent = control->getExtent();
   const Point2I& minExtent = control->getMinExtent();
   Point2I newPosition = position, newExtent = extent;
   // One axis: the near edge follows the mouse with the far edge kept, or the far edge follows.
   auto sizeAxis = [](S32 mouse, S32 pos, S32 size, S32 minSize, S32 grid, bool nearEdge, bool farEdge, S32& newPos,
                      S32& newSize) {
      if (nearEdge)
      {
         // The far edge, pos + size, stays put: with pos 20, size 100 and the mouse at 50, the
         // size becomes 70. At 115 it would be 5; a minimum of 8 then gives size 8 and position
         // 112, so the edge is still at 120 before the grid step below.
         newPos = mouse;
         newSize = pos + size - mouse;
         if (newSize < minSize)
         {
            newSize = minSize;
            newPos = pos + size - minSize;
         }
      }
      else if (farEdge)
         newSize = std::max(truncateToGrid(mouse - pos, grid), minSize);
      // Runs for an axis with no held knob as well, so dragging just the left knob also puts y and
      // height on the grid.
      newPos = truncateToGrid(newPos, grid);
      newSize = truncateToGrid(newSize, grid);
   };
   sizeAxis(q.x, position.x, extent.x, minExtent.x, mGridSnap.x, mSizingKnobs & KnobLeft, mSizingKnobs & KnobRight,
            newPosition.x, newExtent.x);
   sizeAxis(q.y, position.y, extent.y, minExtent.y, mGridSnap.y, mSizingKnobs & KnobTop, mSizingKnobs & KnobBottom,
            newPosition.y, newExtent.y);
   control->resize(newPosition, newExtent);
   mCurrentAddSet->onChildResized(control);
   callback("onSelect", S32(control->getId()));
}

// Snaps the top left corner of the unlocked selection, not each control, so one delta serves them
// all. Afterwards the selection is handed to the container under the mouse if that is a new one.
void GuiEditCtrl::moveSelectionTo(const GuiEventRecord& event, const Point2I& point)
{
   Point2I corner(INT_MAX, INT_MAX);
   for (GuiControl* control : mSelection)
      if (!control->isLocked())
      {
         corner.x = std::min(corner.x, control->getPosition().x);
         corner.y = std::min(corner.y, control->getPosition().y);
      }
   // Only locked controls are selected: nothing follows the mouse.
   if (corner.x == INT_MAX)
      return;
   // mLastMousePoint later advances by the delta, not to the mouse, so movement too small for a
   // grid step is kept. With corner 20, last point 100 and a snap taking 27 to 20 and 32 to 30, a
   // mouse at 107 moves nothing; at 112 the delta is 10 and the last point becomes 110.
   const Point2I moved = point + corner - mLastMousePoint;
   Point2I delta = Point2I(truncateToGrid(moved.x, mGridSnap.x), truncateToGrid(moved.y, mGridSnap.y)) - corner;

   if (event.modifier & ShiftModifiers)
   {
      // Near the row or column where the move began, the controls go back onto it.
      auto keepAxis = [&](bool vertical) {
         const S32 mouseOff = vertical ? event.mousePoint.y - mDragBeginPoint.y : event.mousePoint.x - mDragBeginPoint.x;
         // A stray of 9 pixels still locks the axis, 10 frees it. Both axes are tested, so close
         // to the starting point neither one moves.
         if (std::abs(mouseOff) > AxisLockSlack)
            return;
         for (U32 i = 0; i < mSelection.size() && i < mDragBeginPositions.size(); i++)
         {
            GuiControl* control = mSelection[i];
            Point2I position = control->getPosition();
            S32& axis = vertical ? position.y : position.x;
            const S32 begin = vertical ? mDragBeginPositions[i].y : mDragBeginPositions[i].x;
            if (control->isLocked() || axis == begin)
               continue;
            axis = begin;
            control->resize(position, control->getExtent());
         }
         (vertical ? delta.y : delta.x) = 0;
      };
      keepAxis(true);
      keepAxis(false);
   }
   offsetSelection(delta);

   GuiControl* container = containerUnder(point);
   if (container && !mSelection.empty() && container != mSelection[0]->getParent())
   {
      reparentSelection(container);
      // The add set follows the selection, because sizing measures the mouse in the add set's
      // coordinates.
      setAddSet(container);
   }
   mLastMousePoint += delta;
}

// Hides the selection during the hit test, since the dragged controls lie under the mouse and
// would be found themselves. It then climbs from the hit to the nearest container, and returns
// null if there is none.
GuiControl* GuiEditCtrl::containerUnder(const Point2I& point)
{
   // Each control gets its own visibility back: a hidden control stays hidden.
   Vector<bool> wasVisible;
   for (GuiControl* control : mSelection)
   {
      wasVisible.push_back(control->isVisible());
      control->setVisible(false);
   }
   GuiControl* hit = controlAt(point, mCurrentAddSet->getLayer());
   for (U32 i = 0; i < mSelection.size() && i < wasVisible.size(); i++)
      mSelection[i]->setVisible(wasVisible[i]);
   while (hit && !hit->isContainer())
      hit = hit->getParent();
   return hit;
}

void GuiEditCtrl::onMouseUp(const GuiEventRecord& event)
{
   if (!mActive || !mRoot || !mCurrentAddSet)
   {
      Parent::onMouseUp(event);
      return;
   }
   GuiControl* hit = controlAt(mLastMousePoint, mCurrentAddSet->getLayer());
   if (hit->editorMouseUp(event, localToCanvas(Point2I(0, 0))))
      return;
   unlockMouse();
   mDragBeginPoint.set(-1, -1);
   mDragBeginPositions.clear();
   mLastMousePoint = canvasToLocal(event.mousePoint);

   if (mMouseMode == DragSelecting)
   {
      const Point2I low(std::min(mBoxAnchor.x, mLastMousePoint.x), std::min(mBoxAnchor.y, mLastMousePoint.y));
      const Point2I high(std::max(mBoxAnchor.x, mLastMousePoint.x), std::max(mBoxAnchor.y, mLastMousePoint.y));
      // Both corners belong to the band, hence the extra pixel: corners (10, 10) and (30, 20) give
      // an extent of 21 by 11.
      const RectI band(low, high - low + Point2I(1, 1));
      GuiControl* addSet = mCurrentAddSet;
      for (U32 i = 0; i < addSet->size(); i++)
      {
         GuiControl* child = static_cast<GuiControl*>(addSet->at(i));
         const RectI box = boxInEditor(child);
         const Point2I lastPixel = box.point + box.extent - Point2I(1, 1);
         // Both the first and the last pixel must be inside, so a child the band merely touches is
         // not selected.
         if (band.pointInRect(box.point) && band.pointInRect(lastPixel) && !isSelected(child))
            appendSelected(child);
      }
   }
   if (mSelection.size() == 1)
      callback("onSelect", S32(mSelection[0]->getId()));
   if (mMouseMode == MovingSelection || mMouseMode == SizingSelection)
      callbackWithSelectionSet("onPostEdit");
   setFirstResponder();
   mMouseMode = Idle;
}

void GuiEditCtrl::onRightMouseDown(const GuiEventRecord& event)
{
   if (!mActive || !mRoot)
   {
      Parent::onRightMouseDown(event);
      return;
   }
   setFirstResponder();
   GuiControl* hit = controlAt(canvasToLocal(event.mousePoint), mLayer - 1);
   // A right press on another control makes that control the add set. On the current add set it
   // goes up one level and selects it instead, except at the root, which has no level above it to
   // edit.
   if (hit != mCurrentAddSet)
   {
      clearSelectedWithCallback();
      setAddSet(hit);
   }
   else if (hit != mRoot)
   {
      setAddSet(hit->getParent());
      selectOnly(hit);
   }
   GuiEventRecord atLastPoint = event;
   atLastPoint.mousePoint = mLastMousePoint;
   hit->editorRightMouseDown(atLastPoint, localToCanvas(Point2I(0, 0)));
}

bool GuiEditCtrl::onKeyDown(const GuiEventRecord& event)
{
   if (!mActive)
      return Parent::onKeyDown(event);
   // Ctrl combinations are reported as unhandled, even with a delete key.
   if (event.modifier & CtrlModifiers)
      return false;
   if (event.keyCode == KEY_BACKSPACE || event.keyCode == KEY_DELETE)
   {
      trashSelection();
      callback("onDelete");
      return true;
   }
   return false;
}
