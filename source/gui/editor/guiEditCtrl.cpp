// GuiEditCtrl: the owned trash group, selection set and undo manager, waking as the awake
// editor, the selection and its callbacks, and the operations on the selection (lining up,
// reordering, trashing, nudging, reparenting).
#include "gui/editor/guiEditCtrl.h"

#include <algorithm>
#include <climits>

#include "console/console.h"
#include "platform/platformString.h"
#include "sim/simBase.h"
#include "util/undo.h"

// Keeps track of what is being edited through three things: the root control, the add set (the
// container that receives new controls) and the selection. These are plain pointers, so each
// control is watched when it is taken up, and onDeleteNotify removes it from all three when it is
// deleted. Selection changes mostly go through clearSelectedWithCallback and appendSelected, which
// tell script about them; the alignment, nudge, reparent and trash operations then work on
// whatever is selected. The trash group, selection set and undo manager are created in onAdd and
// deleted in onRemove.
IMPLEMENT_CONSOLE_CLASS(GuiEditCtrl);

GuiEditCtrl* GuiEditCtrl::smAwakeEditor = nullptr;

namespace
{
// Levels of the undo manager every editor hands out to its tool scripts.
constexpr S32 UndoLevels = 100;
} // namespace

GuiEditCtrl::GuiEditCtrl()
{
   // The active flag doubles as the edit mode that setEditMode switches, so a new editor starts in
   // edit mode.
   mActive = true;
}

GuiEditCtrl::~GuiEditCtrl()
{
   // Otherwise getAwakeEditor would go on handing out a pointer to a destroyed editor.
   if (smAwakeEditor == this)
      smAwakeEditor = nullptr;
}

bool GuiEditCtrl::onAdd()
{
   // The three helper objects are created only after the parent has accepted the editor, so a
   // refused add leaves none behind.
   if (!Parent::onAdd())
      return false;
   SimGroup* trash = new SimGroup;
   SimSet* selectionSet = new SimSet;
   UndoManager* undoManager = new UndoManager(UndoLevels);
   trash->registerObject();
   selectionSet->registerObject();
   undoManager->registerObject();
   mTrash = trash;
   mSelectionSet = selectionSet;
   mUndoManager = undoManager;
   return true;
}

void GuiEditCtrl::onRemove()
{
   Parent::onRemove();
   // The trash group deletes the controls it holds with itself.
   if (mTrash)
      mTrash->deleteObject();
   // A set only refers to its members, so deleting it leaves the selected controls alive.
   if (mSelectionSet)
      mSelectionSet->deleteObject();
   if (mUndoManager)
      mUndoManager->deleteObject();
}

void GuiEditCtrl::onDeleteNotify(SimObject* object)
{
   // Walking from the end keeps the remaining indexes valid after an erase. The loop does not stop
   // at the first match because addSelection lets the same control in twice.
   for (S32 i = S32(mSelection.size()) - 1; i >= 0; i--)
      if (mSelection[U32(i)] == object)
         mSelection.erase(U32(i));
   if (mRoot == object)
      mRoot = nullptr;
   if (mCurrentAddSet == object)
      mCurrentAddSet = nullptr;
   // The parent is told only about real children; a control that is merely watched means nothing
   // to it.
   if (isMember(object))
      Parent::onDeleteNotify(object);
}

void GuiEditCtrl::watch(GuiControl* control)
{
   // Children are skipped because the set already hears of their deletion, and clearNotify would
   // drop that request. Null is accepted so that setAddSet can be given no control.
   if (!control || isMember(control))
      return;
   // One request per control: an earlier one is dropped first.
   clearNotify(control);
   deleteNotify(control);
}

void GuiEditCtrl::setAddSet(GuiControl* control)
{
   watch(control);
   mCurrentAddSet = control;
}

bool GuiEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // When several editors are awake, the last one to wake is the one returned by getAwakeEditor.
   smAwakeEditor = this;
   setEditMode(true);
   const bool snap = Con::getBoolVariable("$pref::GuiEditor::snap2grid", false);
   const S32 size = Con::getIntVariable("$pref::GuiEditor::snap2gridsize", 8);
   // Writing the values back makes both preferences exist after the first wake, with false and 8
   // when they were not set.
   Con::setBoolVariable("$pref::GuiEditor::snap2grid", snap);
   Con::setIntVariable("$pref::GuiEditor::snap2gridsize", size);
   // A zero grid means no snapping, so the stored size has no effect while the preference is off.
   mGridSnap = snap ? Point2I(size, size) : Point2I(0, 0);
   return true;
}

void GuiEditCtrl::onSleep()
{
   // Another editor may have woken since; its claim must not be cleared.
   if (smAwakeEditor == this)
      smAwakeEditor = nullptr;
   Parent::onSleep();
}

void GuiEditCtrl::preRender()
{
   // The knobs follow the mouse and the edited controls: the editor redraws every frame.
   markDirty();
}

// ---- Callbacks -------------------------------------------------------------------------------

void GuiEditCtrl::callback(const char* name)
{
   // The count passed to executef includes the callback name itself.
   Con::executef(this, 1, name);
}

void GuiEditCtrl::callback(const char* name, S32 id)
{
   // The longest S32 text, "-2147483648", takes 11 characters and a terminator, so 16 is enough.
   char idText[16];
   strFormat(idText, sizeof(idText), "%d", id);
   Con::executef(this, 2, name, idText);
}

void GuiEditCtrl::callbackWithSelectionSet(const char* name)
{
   // The set is refilled before the script runs, so the handler finds the current selection in it.
   callback(name, getSelectedSetId());
}

void GuiEditCtrl::controlInspectPreApply(GuiControl* control)
{
   callback("onControlInspectPreApply", S32(control->getId()));
}

void GuiEditCtrl::controlInspectPostApply(GuiControl* control)
{
   callback("onControlInspectPostApply", S32(control->getId()));
}

// The same set object is reused for every call. A script that keeps the id will see the contents
// change at the next refill and must copy what it wants to remember.
S32 GuiEditCtrl::getSelectedSetId()
{
   if (!mSelectionSet)
      return 0;
   mSelectionSet->clear();
   for (GuiControl* control : mSelection)
      mSelectionSet->addObject(control);
   return S32(mSelectionSet->getId());
}

S32 GuiEditCtrl::getTrashId() const
{
   return mTrash ? S32(mTrash->getId()) : 0;
}

S32 GuiEditCtrl::getUndoManagerId() const
{
   return mUndoManager ? S32(mUndoManager->getId()) : 0;
}

// ---- The selection ---------------------------------------------------------------------------

bool GuiEditCtrl::isSelected(GuiControl* control) const
{
   for (GuiControl* selected : mSelection)
      if (selected == control)
         return true;
   return false;
}

// Adds without telling script and without checking whether the control is already selected;
// appendSelected is the variant that reports.
void GuiEditCtrl::addSelection(GuiControl* control)
{
   watch(control);
   mSelection.push_back(control);
}

void GuiEditCtrl::appendSelected(GuiControl* control)
{
   addSelection(control);
   callback("onAddSelected", S32(control->getId()));
}

void GuiEditCtrl::removeSelection(GuiControl* control)
{
   for (U32 i = 0; i < mSelection.size(); i++)
      if (mSelection[i] == control)
      {
         // Only the first match is removed, and no callback is made.
         mSelection.erase(i);
         return;
      }
}

void GuiEditCtrl::clearSelectedWithCallback()
{
   // Script is told first, so its handler can still read the selection that is about to go.
   callback("onClearSelected");
   mSelection.clear();
}

void GuiEditCtrl::selectOnly(GuiControl* control)
{
   clearSelectedWithCallback();
   // The root itself is never selected here: it becomes the add set and the selection stays empty.
   if (control == mRoot)
   {
      setAddSet(mRoot);
      return;
   }
   appendSelected(control);
}

void GuiEditCtrl::selectInAddSet(GuiControl* control, bool addToSelection)
{
   if (control == mRoot)
   {
      setAddSet(mRoot);
      clearSelectedWithCallback();
      return;
   }
   // Controls selected this way share one parent. With two children of A selected, adding a third
   // child of A extends the selection, while a child of B replaces it and makes B the add set,
   // even when addToSelection is true.
   if (control->getParent() != mCurrentAddSet || !addToSelection)
   {
      clearSelectedWithCallback();
      setAddSet(control->getParent());
   }
   appendSelected(control);
}

// The root must not be null, since it is marked as a container at once. It also becomes the add
// set, and the old selection is dropped.
void GuiEditCtrl::setRoot(GuiControl* root)
{
   watch(root);
   mRoot = root;
   root->setIsContainer(true);
   setAddSet(root);
   clearSelectedWithCallback();
}

void GuiEditCtrl::addNewControl(GuiControl* control)
{
   // Without an add set the root is used; with neither, the control is left untouched and nothing
   // is reported.
   if (!mCurrentAddSet)
      setAddSet(mRoot);
   if (!mCurrentAddSet)
      return;
   // The control joins its parent before any callback. Script then hears onClearSelected,
   // onAddSelected and onAddNewCtrl, in that order.
   mCurrentAddSet->addObject(control);
   clearSelectedWithCallback();
   appendSelected(control);
   callback("onAddNewCtrl", S32(control->getId()));
}

void GuiEditCtrl::setCurrentAddSet(GuiControl* control)
{
   if (control == mCurrentAddSet)
      return;
   // The selection is cleared while the old add set is still current, so the handler of
   // onClearSelected sees the two together.
   clearSelectedWithCallback();
   setAddSet(control);
}

void GuiEditCtrl::setEditMode(bool on)
{
   mActive = on;
   clearSelectedWithCallback();
   // Entering edit mode while awake forgets the add set, and addNewControl then falls back to the
   // root. Leaving edit mode keeps it.
   if (mActive && mAwake)
      mCurrentAddSet = nullptr;
}

void GuiEditCtrl::selectAll()
{
   if (!mCurrentAddSet)
      return;
   clearSelectedWithCallback();
   // The local copy keeps the loop on one container even if an onAddSelected handler changes the
   // current add set. The cast below relies on that container holding only controls.
   GuiControl* addSet = mCurrentAddSet;
   for (U32 i = 0; i < addSet->size(); i++)
      appendSelected(static_cast<GuiControl*>(addSet->at(i)));
}

// ---- Operations on the selection -------------------------------------------------------------

void GuiEditCtrl::bringToFront()
{
   // Reordering works on exactly one control; with none or several selected nothing happens.
   if (mSelection.size() == 1 && mCurrentAddSet)
      mCurrentAddSet->reOrder(mSelection[0]);
}

void GuiEditCtrl::pushToBack()
{
   if (mSelection.size() == 1 && mCurrentAddSet && !mCurrentAddSet->empty())
      mCurrentAddSet->reOrder(mSelection[0], mCurrentAddSet->first());
}

void GuiEditCtrl::trashSelection()
{
   // Reported before the move, while the controls are still under their parents, so script can
   // record where they came from.
   callbackWithSelectionSet("onTrashSelection");
   // Joining the trash group takes a control out of its parent but keeps it alive until the group
   // is deleted in onRemove.
   if (mTrash)
      for (GuiControl* control : mSelection)
         mTrash->addObject(control);
   mSelection.clear();
}

void GuiEditCtrl::nudgeSelection(const Point2I& delta)
{
   callbackWithSelectionSet("onPreSelectionNudged");
   // Each axis with a grid snaps toward the motion.
   auto snapped = [](S32 value, S32 grid, S32 move) {
      // An axis without a grid or without motion keeps its value, so a sideways nudge does not
      // shift a control vertically.
      if (!grid || !move)
         return value;
      const S32 remainder = value % grid;
      // With a grid of 8 and a control at 13, a nudge of +1 gives 14, remainder 6, and 14 + 8 - 6
      // = 16; a nudge of -1 gives 12, remainder 4, and 8. A value already on the grid stays there.
      return value + (move > 0 && remainder ? grid : 0) - remainder;
   };
   for (GuiControl* control : mSelection)
   {
      const Point2I moved = control->getPosition() + delta;
      const Point2I position(snapped(moved.x, mGridSnap.x, delta.x), snapped(moved.y, mGridSnap.y, delta.y));
      control->resize(position, control->getExtent());
   }
   callbackWithSelectionSet("onPostSelectionNudged");
   if (mSelection.size() == 1)
      callback("onSelectionMoved", S32(mSelection[0]->getId()));
}

// Moves by the exact distance, without the grid or the nudge callbacks, and leaves locked controls
// where they are.
void GuiEditCtrl::offsetSelection(const Point2I& delta)
{
   for (GuiControl* control : mSelection)
      if (!control->isLocked())
         control->resize(control->getPosition() + delta, control->getExtent());
   if (mSelection.size() == 1)
      callback("onSelectionMoved", S32(mSelection[0]->getId()));
}

void GuiEditCtrl::reparentSelection(GuiControl* container)
{
   for (GuiControl* control : mSelection)
   {
      if (control->getParent() == container || control->isLocked())
         continue;
      // The control keeps its place on the screen in its new parent's coordinates.
      const Point2I onCanvas = control->localToCanvas(Point2I(0, 0));
      container->addObject(control);
      // For a control at (120, 80) on the canvas and a container whose corner is at (100, 50), the
      // new position is (20, 30). The canvas point has to be taken before addObject, because
      // afterwards the old position would be read relative to the new parent.
      const Point2I position = container->canvasToLocal(onCanvas);
      control->resize(position, control->getExtent());
   }
   callback("onSelectionParentChange");
}

void GuiEditCtrl::justifySelection(S32 mode)
{
   // A single control has nothing to line up with, and spaceEvenly divides by the number of
   // controls less one.
   if (mSelection.size() < 2)
      return;
   if (mode == SpacingVertical || mode == SpacingHorizontal)
   {
      spaceEvenly(mode == SpacingVertical);
      return;
   }
   // The limits start reversed so that the first control sets all four; the loop then grows them
   // to the box around the whole selection.
   S32 left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
   for (GuiControl* control : mSelection)
   {
      const RectI& box = control->getBounds();
      left = std::min(left, box.point.x);
      right = std::max(right, box.point.x + box.extent.x);
      top = std::min(top, box.point.y);
      bottom = std::max(bottom, box.point.y + box.extent.y);
   }
   for (GuiControl* control : mSelection)
   {
      Point2I position = control->getPosition();
      const Point2I& extent = control->getExtent();
      switch (mode)
      {
      case JustifyLeft: position.x = left; break;
      // With left 10, right 110 and a width of 40, the control goes to 10 + (60 >> 1) = 40.
      case JustifyCenter: position.x = left + ((right - left - extent.x) >> 1); break;
      case JustifyRight: position.x = right - extent.x; break;
      case JustifyTop: position.y = top; break;
      case JustifyBottom: position.y = bottom - extent.y; break;
      // An unknown mode leaves before the first resize, so no control is changed.
      default: return;
      }
      control->resize(position, extent);
   }
}

// Keeps the start of the first control and spreads the rest with equal gaps inside the span the
// selection already covers. It needs at least two controls, which justifySelection ensures.
void GuiEditCtrl::spaceEvenly(bool vertical)
{
   auto along = [vertical](const Point2I& p) { return vertical ? p.y : p.x; };
   // Sorted by position, a control after every control at a smaller or equal one.
   Vector<GuiControl*> sorted;
   S32 start = INT_MAX, end = INT_MIN, sumSizes = 0;
   for (GuiControl* control : mSelection)
   {
      U32 at = 0;
      while (at < sorted.size() && along(sorted[at]->getPosition()) <= along(control->getPosition()))
         at++;
      sorted.insert(at, control);
      start = std::min(start, along(control->getPosition()));
      end = std::max(end, along(control->getPosition()) + along(control->getExtent()));
      sumSizes += along(control->getExtent());
   }
   // Controls of size 20 at 0, 30 and 100 span 120 and fill 60, so the gap is 60 / 2 = 30 and they
   // land at 0, 50 and 100. Overlapping controls give a negative gap. The division drops the
   // remainder, so the last control can end a few pixels short of the old end.
   const S32 gap = (end - start - sumSizes) / S32(sorted.size() - 1);
   S32 next = start;
   for (GuiControl* control : sorted)
   {
      Point2I position = control->getPosition();
      (vertical ? position.y : position.x) = next;
      control->resize(position, control->getExtent());
      next += gap + along(control->getExtent());
   }
}
