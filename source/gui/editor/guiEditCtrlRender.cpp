// GuiEditCtrl's drawing and cursors: the add set's frame, the selection's knobs with their
// guide lines, the rubber band, the grid while moving or sizing, and the sizing cursors the
// knob under the mouse asks for.
#include <algorithm>

#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "gui/core/guiCursor.h"
#include "gui/editor/guiEditCtrl.h"
#include "sim/simBase.h"

namespace
{
// Indexed by the same constants as mCursors, so the order here must match theirs; a swapped pair
// would show the wrong cursor without any error.
const char* const CursorNames[] = {"MoveCursor", "UpDownCursor", "LeftRightCursor",
                                   "DefaultCursor", "NESWCursor", "NWSECursor"};

const ColorI AddSetFrameColor(50, 101, 152);
const ColorI GridColor(50, 50, 254, 200);
const ColorI GuideToCanvasEdges(0, 255, 0, 153);
const ColorI GuideToEditorCorner(0, 255, 0, 76);
// Below this spacing (pixels) the drawn grid skips every other line.
constexpr S32 MinDrawnGridSpacing = 6;
} // namespace

// Looks up just the cursors still missing and keeps those found, so a later call can complete the
// table. One missing cursor makes the result false, though the loop still fetches the rest.
bool GuiEditCtrl::findCursors()
{
   bool all = true;
   for (S32 i = 0; i < CursorCount; i++)
   {
      if (!mCursors[i])
      {
         GuiCursor* cursor = nullptr;
         Sim::findObject(CursorNames[i], cursor);
         mCursors[i] = cursor;
      }
      all = all && mCursors[i];
   }
   return all;
}

void GuiEditCtrl::chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEventRecord& event)
{
   showCursor = true;
   GuiCursor* chosen = nullptr;
   if (mSelection.size() == 1 && findCursors())
   {
      // While sizing, the held knob decides, because the minimum size or the grid can leave the
      // knob behind the mouse.
      const S32 knob = mMouseMode == SizingSelection ? mSizingKnobs
                                                     : hitKnob(canvasToLocal(event.mousePoint), boxInEditor(mSelection[0]));
      switch (knob)
      {
      case KnobLeft:
      case KnobRight: chosen = mCursors[LeftRightCursor]; break;
      case KnobTop:
      case KnobBottom: chosen = mCursors[UpDownCursor]; break;
      // Corner knobs are two bits combined, and opposite corners share a diagonal cursor.
      case KnobLeft | KnobTop:
      case KnobRight | KnobBottom: chosen = mCursors[NWSECursor]; break;
      case KnobRight | KnobTop:
      case KnobLeft | KnobBottom: chosen = mCursors[NESWCursor]; break;
      default: break;
      }
      cursor = chosen;
   }
   // With no knob chosen, a move shows its own cursor, also when several controls are selected and
   // the block above was skipped.
   if (mMouseMode == MovingSelection && !chosen && findCursors())
      cursor = mCursors[MoveCursor];
}

// Doubles both axes at most twice, judging by x alone: 5 becomes 10, 2 becomes 8, and 1 stops at
// 4.
Point2I GuiEditCtrl::gridDrawSpacing(const Point2I& gridSnap)
{
   Point2I spacing = gridSnap;
   for (S32 doubling = 0; doubling < 2 && spacing.x < MinDrawnGridSpacing; doubling++)
      spacing = Point2I(spacing.x * 2, spacing.y * 2);
   return spacing;
}

// The frame, knobs and rubber band are drawn before the children, which can therefore cover them;
// the grid comes last and lies on top. A single selected control gets black knobs with white
// outlines, several get the reverse, and the fill turns grey when the editor is not first
// responder.
void GuiEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mActive)
   {
      if (mCurrentAddSet)
         drawAddSetFrame();
      const bool several = mSelection.size() > 1;
      const ColorI outline = several ? ColorI(0, 0, 0) : ColorI(255, 255, 255);
      const ColorI fill = !isFirstResponder() ? ColorI(128, 128, 128) : several ? ColorI(255, 255, 255) : ColorI(0, 0, 0);
      for (GuiControl* control : mSelection)
         drawSelectionKnobs(boxOnCanvas(control), outline, fill);
      if (mMouseMode == DragSelecting)
      {
         const Point2I low(std::min(mBoxAnchor.x, mLastMousePoint.x), std::min(mBoxAnchor.y, mLastMousePoint.y));
         const Point2I high(std::max(mBoxAnchor.x, mLastMousePoint.x), std::max(mBoxAnchor.y, mLastMousePoint.y));
         // The band is kept in editor coordinates, so the offset is added for drawing.
         dgl::drawRect(RectI(low + offset, high - low + Point2I(1, 1)), ColorI(255, 255, 255));
      }
   }
   renderChildren(offset, updateRect);
   if (mActive && mCurrentAddSet && mGridSnap.x && mGridSnap.y &&
       (mMouseMode == MovingSelection || mMouseMode == SizingSelection))
      drawGrid();
}

void GuiEditCtrl::drawAddSetFrame()
{
   const RectI box = boxOnCanvas(mCurrentAddSet);
   // Five rings from 5 pixels outside the add set inward, each more opaque.
   for (S32 ring = 0; ring < 5; ring++)
   {
      ColorI color = AddSetFrameColor;
      color.alpha = U8(160 + 10 * ring);
      // Growing the extent by twice the shift keeps each ring centred. Around a 100 by 50 add set
      // the first ring is 110 by 60 with alpha 160, the last 102 by 52 with alpha 200.
      const S32 grow = 5 - ring;
      dgl::drawRect(RectI(box.point - Point2I(grow, grow), box.extent + Point2I(2 * grow, 2 * grow)), color);
   }
}

// Takes a canvas box, since the guides start at the canvas's zero edges.
void GuiEditCtrl::drawSelectionKnobs(const RectI& box, const ColorI& outline, const ColorI& fill)
{
   const S32 x = box.point.x, y = box.point.y;
   const S32 r = x + box.extent.x - 1, b = y + box.extent.y - 1;
   const S32 cx = (x + r) >> 1, cy = (y + b) >> 1;

   if (x > 0 && y > 0)
   {
      dgl::drawLine(0, y, x, y, GuideToCanvasEdges);
      dgl::drawLine(x, 0, x, y, GuideToCanvasEdges);
   }
   if (x > 0 && b > 0)
      dgl::drawLine(0, b, x, b, GuideToCanvasEdges);
   if (r > 0 && y > 0)
      dgl::drawLine(r, 0, r, y, GuideToCanvasEdges);
   // The editor's bottom right corner on the canvas; guides towards it are skipped once the
   // control's edge has passed it.
   const Point2I far = localToCanvas(getExtent());
   if (x < far.x && b < far.y)
      dgl::drawLine(x, b, x, far.y, GuideToEditorCorner);
   if (r < far.x && b < far.y)
   {
      dgl::drawLine(r, b, r, far.y, GuideToEditorCorner);
      dgl::drawLine(r, b, far.x, b, GuideToEditorCorner);
   }
   if (r < far.x && y < far.y)
      dgl::drawLine(r, y, far.x, y, GuideToEditorCorner);

   // These centres must agree with those in hitKnob, or presses would miss the knobs that are
   // drawn.
   const Point2I centres[] = {Point2I(x - 4, y - 4), Point2I(x - 4, cy), Point2I(x - 4, b + 4),
                              Point2I(r + 4, y - 4), Point2I(r + 4, cy), Point2I(r + 4, b + 4),
                              Point2I(cx, y - 4),    Point2I(cx, b + 4)};
   for (const Point2I& centre : centres)
   {
      dgl::drawRectFill(RectI(centre - Point2I(3, 3), Point2I(6, 6)), fill);
      dgl::drawRect(RectI(centre - Point2I(4, 4), Point2I(8, 8)), outline);
   }
}

void GuiEditCtrl::drawGrid()
{
   const Point2I spacing = gridDrawSpacing(mGridSnap);
   const Point2I origin = mCurrentAddSet->localToCanvas(Point2I(0, 0));
   const Point2I& extent = mCurrentAddSet->getExtent();
   // A spacing of zero would divide by zero in the reserve below and keep the loops from ending.
   if (extent.x <= 0 || extent.y <= 0 || spacing.x <= 0 || spacing.y <= 0)
      return;
   Vector<F32> points;
   // Two floats per point, and an upper bound: 100 by 50 at spacing 10 reserves 100 floats, while
   // the loops start one step in and stop before the edge, giving 9 by 4 points, or 72 floats.
   points.reserve(U32(2 * (extent.y / spacing.y) * (extent.x / spacing.x)));
   for (S32 y = spacing.y; y < extent.y; y += spacing.y)
      for (S32 x = spacing.x; x < extent.x; x += spacing.x)
      {
         points.push_back(F32(origin.x + x));
         points.push_back(F32(origin.y + y));
      }
   if (points.empty())
      return;
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   // The grid colour is partly transparent, so blending must be on for its alpha to count.
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4ub(GridColor.red, GridColor.green, GridColor.blue, GridColor.alpha);
   glEnableClientState(GL_VERTEX_ARRAY);
   // OpenGL reads straight from the vector here, so points must stay unchanged until glDrawArrays
   // is done. The count is halved because each vertex takes two floats.
   glVertexPointer(2, GL_FLOAT, 0, points.address());
   glDrawArrays(GL_POINTS, 0, GLsizei(points.size() / 2));
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisable(GL_BLEND);
}
