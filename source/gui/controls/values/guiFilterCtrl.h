// GuiFilterCtrl: an editable curve of evenly spaced knots on [0, 1], drawn as a smooth spline
// through them over the identity diagonal; a press or drag sets the knot nearest the mouse.
#pragma once

#include "core/vector.h"
#include "gui/core/guiControl.h"

class GuiFilterCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiFilterCtrl, GuiControl);

   // A filter needs two knots at least: one has no span to spread over.
   static constexpr S32 MinKnots = 2;

   GuiFilterCtrl();
   [[gnu::cold]] static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void preRender() override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;

   // The curve at t in [0, 1]: a uniform Catmull-Rom spline through the knots, clamped to
   // [0, 1]; 0 with fewer than two knots.
   F32 filterValue(F32 t) const;
   // Puts every knot on the diagonal.
   void identity();
   // Takes the values as the knots and their count as controlPoints; fewer than two are
   // refused with an error.
   bool setKnots(const Vector<F32>& knots);
   const Vector<F32>& getKnots() const { return mFilter; }
   S32 getDragKnot() const { return mDragKnot; }

private:
   // Resizes the knots to controlPoints on the diagonal when their count differs; whether it
   // did.
   bool followControlPoints();
   // Sets the knot under the local point's x (on press) from its y.
   void setKnotAt(const Point2I& localPoint, bool pickKnot);

   S32 mControlPoints = 7;
   Vector<F32> mFilter;
   S32 mDragKnot = 0;
};
