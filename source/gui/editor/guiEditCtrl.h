// GuiEditCtrl: edits a tree of controls in place. Laid over a root control, it selects controls
// with the mouse, moves and sizes them with knobs and an optional grid, box-selects, deletes
// into a trash group, lines up, reorders, and saves or loads the selection as script text. It
// keeps no document of its own: every decision is reported to script through callbacks on the
// editor object.
#pragma once

#include "core/vector.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiCursor;
class UndoManager;

class GuiEditCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiEditCtrl, GuiControl);

   // What a press started; every release returns to Idle.
   enum MouseMode : S32
   {
      Idle = 0,
      MovingSelection = 1,
      SizingSelection = 2,
      DragSelecting = 3,
   };

   // Knob bits of the edges a knob drags; corners combine two.
   enum Knob : S32
   {
      NoKnob = 0,
      KnobLeft = 1,
      KnobRight = 2,
      KnobTop = 4,
      KnobBottom = 8,
   };

   // The ways justifySelection lines the selection up.
   enum Justification : S32
   {
      JustifyLeft = 0,
      JustifyCenter = 1,
      JustifyRight = 2,
      JustifyTop = 3,
      JustifyBottom = 4,
      SpacingVertical = 5,
      SpacingHorizontal = 6,
   };

   GuiEditCtrl();
   ~GuiEditCtrl() override;

   bool onAdd() override;
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEventRecord& event) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void preRender() override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onRightMouseDown(const GuiEventRecord& event) override;
   bool onKeyDown(const GuiEventRecord& event) override;

   // The editor that is awake, or none.
   static GuiEditCtrl* getAwakeEditor() { return smAwakeEditor; }

   // Reported to script around an inspector's write to the control's fields.
   void controlInspectPreApply(GuiControl* control);
   void controlInspectPostApply(GuiControl* control);
   // Selects the control alone without changing the add set (the root selects nothing).
   void selectOnly(GuiControl* control);

   void setRoot(GuiControl* root);
   void addNewControl(GuiControl* control);
   void addSelection(GuiControl* control);
   void removeSelection(GuiControl* control);
   void clearSelection() { mSelection.clear(); }
   // Selects the control alone in its parent, or adds it when the parent is the add set.
   void selectInAddSet(GuiControl* control, bool addToSelection);
   // Makes the control the add set and empties the selection; nothing when it already is.
   void setCurrentAddSet(GuiControl* control);
   GuiControl* getCurrentAddSet() const { return mCurrentAddSet; }
   GuiControl* getEditRoot() const { return mRoot; }
   void setEditMode(bool on);
   void justifySelection(S32 mode);
   void bringToFront();
   void pushToBack();
   void trashSelection();
   void nudgeSelection(const Point2I& delta);
   void selectAll();
   void saveSelection(const char* fileName);
   void loadSelection(const char* fileName);
   void setSnapToGrid(S32 size) { mGridSnap.set(size, size); }

   // The selection set refilled from the selection, and its id.
   S32 getSelectedSetId();
   S32 getTrashId() const;
   S32 getUndoManagerId() const;

   const Vector<GuiControl*>& getSelection() const { return mSelection; }
   S32 getMouseMode() const { return mMouseMode; }
   const Point2I& getGridSnap() const { return mGridSnap; }

   // The knob of the box whose centre lies within 4 pixels of the point on both axes, tried
   // top-left, top, top-right, bottom-left, bottom, bottom-right, left, right; NoKnob when none.
   static S32 hitKnob(const Point2I& point, const RectI& box);
   // The value moved toward zero onto a multiple of the grid; a zero grid leaves it.
   static S32 truncateToGrid(S32 value, S32 grid) { return grid ? value - value % grid : value; }
   // The spacing the grid is drawn at: doubled while it is below 6 pixels, at most twice.
   static Point2I gridDrawSpacing(const Point2I& gridSnap);

private:
   bool isSelected(GuiControl* control) const;
   // Appends the control to the selection and reports it with "onAddSelected".
   void appendSelected(GuiControl* control);
   // Reports "onClearSelected" and empties the selection.
   void clearSelectedWithCallback();
   // Asks to be told when the control is deleted, so that no reference to it outlives it.
   void watch(GuiControl* control);
   void setAddSet(GuiControl* control);
   // Calls a script callback on the editor with no argument or one id.
   void callback(const char* name);
   void callback(const char* name, S32 id);
   // Reports a callback whose argument is the refilled selection set's id.
   void callbackWithSelectionSet(const char* name);
   // The control of the edited tree under a point in the editor's coordinates, among the
   // children of layers up to the given one (all for a negative one).
   GuiControl* controlAt(const Point2I& point, S32 layer) const;
   // The control's box in the editor's coordinates.
   RectI boxInEditor(GuiControl* control) const;
   RectI boxOnCanvas(GuiControl* control) const;

   void offsetSelection(const Point2I& delta);
   void reparentSelection(GuiControl* container);
   void sizeSelectedControl(const Point2I& addSetPoint);
   void moveSelectionTo(const GuiEventRecord& event, const Point2I& point);
   // The container under the point once the selection is hidden from the hit test.
   GuiControl* containerUnder(const Point2I& point);
   void spaceEvenly(bool vertical);

   void drawSelectionKnobs(const RectI& box, const ColorI& outline, const ColorI& fill);
   void drawAddSetFrame();
   void drawGrid();
   // Looks the six cursors up by name until all are found; true when they are.
   bool findCursors();

   Vector<GuiControl*> mSelection;
   GuiControl* mCurrentAddSet = nullptr;
   GuiControl* mRoot = nullptr;
   Point2I mLastMousePoint;
   Point2I mBoxAnchor;
   Point2I mGridSnap = Point2I(0, 0);
   Point2I mDragBeginPoint = Point2I(-1, -1);
   Vector<Point2I> mDragBeginPositions;
   SimObjectPtr<UndoManager> mUndoManager;
   SimObjectPtr<SimGroup> mTrash;
   SimObjectPtr<SimSet> mSelectionSet;
   enum CursorIndex
   {
      MoveCursor,
      UpDownCursor,
      LeftRightCursor,
      DefaultCursor,
      NESWCursor,
      NWSECursor,
      CursorCount
   };
   SimObjectPtr<GuiCursor> mCursors[CursorCount];
   S32 mMouseMode = Idle;
   S32 mSizingKnobs = NoKnob;

   static GuiEditCtrl* smAwakeEditor;
};
