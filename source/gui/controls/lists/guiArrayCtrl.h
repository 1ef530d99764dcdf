// GuiArrayCtrl: a grid of equal cells with optional header strips, a selected cell and the cell
// under the mouse. It turns mouse and key input into selection, draws only the cells the update
// rectangle touches, and keeps the selection visible through its parent scroll control. Its
// own drawing is placeholder colours; subclasses draw their cells.
#pragma once

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiArrayCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiArrayCtrl, GuiControl);

   GuiArrayCtrl();

   // ---- GuiControl overrides ----------------------------------------------------------------
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   void onRightMouseDown(const GuiEventRecord& event) override;
   bool onKeyDown(const GuiEventRecord& event) override;

   // ---- Own virtual operations --------------------------------------------------------------
   // Told after the selection changed to a valid cell.
   virtual void onCellSelected(Point2I cell);
   // Told after every mouse move, enter and leave with the cell under the mouse.
   virtual void onCellHighlighted(Point2I cell);
   // Stores the grid's dimensions and resizes the control to hold them.
   virtual void setSize(Point2I size);
   virtual void renderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim);
   virtual void renderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell);
   virtual void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);

   // ---- Selection ---------------------------------------------------------------------------
   // A cell outside the grid clears the selection and returns false without a callback.
   bool selectCell(const Point2I& cell);
   void setSelectedCell(const Point2I& cell);
   const Point2I& getSelectedCell() const { return mSelectedCell; }
   const Point2I& getMouseOverCell() const { return mMouseOverCell; }
   void scrollCellVisible(const Point2I& cell);
   void scrollSelectionVisible();

   const Point2I& getSize() const { return mSize; }
   const Point2I& getHeaderDim() const { return mHeaderDim; }
   void setHeaderDim(const Point2I& headerDim) { mHeaderDim = headerDim; }

protected:
   // The cell under a canvas point; -1 on an axis where the point is before the grid.
   Point2I cellAt(const Point2I& canvasPoint) const;
   bool isValidCell(const Point2I& cell) const;
   // A cell's rectangle in control coordinates.
   RectI cellRect(const Point2I& cell) const;
   // Moves mouseOverCell to the cell under the point, marking both cells dirty.
   void trackMouseOver(const GuiEventRecord& event);
   // The extent the grid of the size needs.
   Point2I gridExtent(const Point2I& size) const;

   Point2I mHeaderDim = Point2I(0, 0);
   Point2I mSize = Point2I(5, 30);
   Point2I mCellSize = Point2I(80, 30);
   Point2I mSelectedCell = Point2I(-1, -1);
   Point2I mMouseOverCell = Point2I(-1, -1);
   Resource<GFont> mFont;
};
