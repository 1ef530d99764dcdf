// GuiEditorRuler: a mark every 10 pixels, longer every 20 and longest every 100, across the
// ruler's short side, shifted by the content position of the scroll control it follows.
#include "gui/editor/guiEditorRuler.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "sim/simBase.h"

IMPLEMENT_CONSOLE_CLASS(GuiEditorRuler);

namespace
{
constexpr S32 MarkSpacing = 10;
constexpr S32 MarkLength = 10;

// Where a mark at that coordinate starts across the ruler: longest at hundreds.
S32 markStart(S32 coordinate)
{
   if (coordinate % 100 == 0)
      return 1;
   return coordinate % 20 == 0 ? 4 : 6;
}
} // namespace

GuiEditorRuler::GuiEditorRuler()
{
   mRefCtrl = StringTable::insert("");
}

void GuiEditorRuler::declareFields()
{
   Parent::declareFields();
   addField("refCtrl", TypeString, FieldOffset(mRefCtrl, GuiEditorRuler));
}

Point2I GuiEditorRuler::scrolledContentPosition() const
{
   GuiScrollCtrl* scroll = nullptr;
   if (!mRefCtrl || !*mRefCtrl || !Sim::findObject(mRefCtrl, scroll) || scroll->empty())
      return Point2I(0, 0);
   GuiControl* content = dynamic_cast<GuiControl*>(scroll->first());
   return content ? content->getPosition() : Point2I(0, 0);
}

void GuiEditorRuler::onRender(Point2I offset, const RectI& updateRect)
{
   dgl::drawRectFill(updateRect, ColorI(255, 255, 255));
   const Point2I shift = scrolledContentPosition();
   const bool horizontal = mBounds.extent.x > mBounds.extent.y;
   if (!horizontal && mBounds.extent.y == 0)
      return;
   const S32 along = horizontal ? shift.x : shift.y;
   const S32 length = horizontal ? mBounds.extent.x : mBounds.extent.y;
   const ColorI black(0, 0, 0);
   // The first multiple of the spacing at or after -along (negative multiples included).
   S32 first = -along;
   first -= first % MarkSpacing;
   if (first < -along)
      first += MarkSpacing;
   for (S32 c = first; c + along < length; c += MarkSpacing)
   {
      const S32 start = markStart(c);
      const S32 at = c + along;
      if (horizontal)
         dgl::drawLine(offset.x + at, offset.y + start, offset.x + at, offset.y + MarkLength, black);
      else
         dgl::drawLine(offset.x + start, offset.y + at, offset.x + MarkLength, offset.y + at, black);
   }
}
