// GuiTabBookCtrl drawing and mouse input: the background, each tab from the profile's bar
// cells (or colour fills) with its title, the pages, and tab presses and hovering.
#include "gui/containers/guiTabBookCtrl.h"

#include <cstring>

#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/containers/guiTabPageCtrl.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"
#include "gui/editor/guiEditCtrl.h"

namespace
{
// Where a title starts along a tab of that length by the justify; at the start when it does
// not fit.
S32 titleAlong(S32 length, S32 textWidth, S32 justify)
{
   // For a tab of 100 and a title of 60, right justify starts at 40 and centring at 20; a title of
   // 120 starts at 0 whatever the justify.
   if (length < textWidth || justify == GuiControlProfile::LeftJustify)
      return 0;
   return justify == GuiControlProfile::RightJustify ? length - textWidth : (length - textWidth) / 2;
}
} // namespace

void GuiTabBookCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Without a profile there are no colours, cells or font to draw with, so only the children
   // appear.
   if (!mProfile)
   {
      renderChildren(offset, updateRect);
      return;
   }
   // The caller's modulation is put aside so that it does not tint the book's own drawing, and is
   // put back after the children.
   ColorI savedModulation;
   dgl::getBitmapModulation(&savedModulation);
   dgl::clearBitmapModulation();
   const RectI bounds(offset, mBounds.extent);
   if (mHasBitmapArray && mProfile->mBitmapArrayRects.size() >= 20)
      drawNineCellFrameAt(bounds, 19, mProfile);
   else
      dgl::drawRectFill(bounds, mProfile->mFillColor);
   // Tabs go over the background and before the children, so a page overlapping the strip would
   // cover them.
   for (const TabHeader& tab : mTabs)
      renderTab(tab, offset);
   renderChildren(offset, updateRect);
   dgl::setBitmapModulation(savedModulation.toColorF());
}

void GuiTabBookCtrl::renderTab(const TabHeader& tab, const Point2I& offset)
{
   ColorI savedModulation;
   dgl::getBitmapModulation(&savedModulation);
   const RectI rect(tab.rect.point + offset, tab.rect.extent);
   const bool active = tab.page == mActivePage;
   const bool hover = !active && tab.page == mHoverPage;
   if (mHasBitmapArray && mProfile->mBitmapArrayRects.size() > 8)
   {
      // The states are 1 active, 2 normal and 3 hovered, and side tabs add 3: a hovered side tab
      // draws state 6.
      const S32 state = (active ? 1 : hover ? 3 : 2) + (horizontalTabs() ? 0 : 3);
      drawThreeCellBar(rect, state, mProfile);
   }
   else
      dgl::drawRectFill(rect, active ? mProfile->mFillColor : hover ? mProfile->mFillColorHL : mProfile->mFillColorNA);

   if (!mProfile->mFont.isNull())
   {
      GFont* font = mProfile->mFont;
      const char* text = tab.page->getText();
      const S32 textWidth = S32(font->getStrNWidth(reinterpret_cast<const UTF8*>(text), U32(strlen(text))));
      const S32 fontHeight = S32(font->getHeight());
      const Point2I& textOffset = mProfile->mTextOffset;
      dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
      Point2I at;
      F32 angle = 0.0f;
      if (horizontalTabs())
         at = Point2I(rect.point.x + textOffset.x + titleAlong(rect.extent.x, textWidth, mProfile->mAlignment),
                      rect.point.y + textOffset.y + (rect.extent.y - fontHeight) / 2);
      else
      {
         // The turned title's height runs leftwards from this point, so x includes one font
         // height. A tab 24 wide with a font 14 high gives 14 + 5 = 19, leaving 5 on either side.
         at = Point2I(rect.point.x + textOffset.x + fontHeight + (rect.extent.x - fontHeight) / 2,
                      rect.point.y + textOffset.y + titleAlong(rect.extent.y, textWidth, mProfile->mAlignment));
         angle = -90.0f;
      }
      dgl::drawText(font, at, reinterpret_cast<const UTF8*>(text), mProfile->mFontColors, 9, angle);
   }
   // Undoes the font colour set for the title, which would otherwise tint the next tab's cells.
   dgl::setBitmapModulation(savedModulation.toColorF());
}

void GuiTabBookCtrl::onMouseDown(const GuiEventRecord& event)
{
   // Tab rectangles are kept in book coordinates, so the canvas point is converted first. The
   // strip can have free room after its last tab; there tabAt returns null and the press does
   // nothing.
   const Point2I local = canvasToLocal(event.mousePoint);
   if (!mTabStripRect.pointInRect(local))
      return;
   if (GuiTabPageCtrl* page = tabAt(local))
      activatePage(page);
}

void GuiTabBookCtrl::onMouseMove(const GuiEventRecord& event)
{
   const Point2I local = canvasToLocal(event.mousePoint);
   // Over a free part of the strip tabAt returns null, which also clears the hover.
   if (mTabStripRect.pointInRect(local))
      mHoverPage = tabAt(local);
   Parent::onMouseMove(event);
}

void GuiTabBookCtrl::onMouseLeave(const GuiEventRecord&)
{
   mHoverPage = nullptr;
}

bool GuiTabBookCtrl::editorMouseDown(const GuiEventRecord& event, Point2I)
{
   // Activation comes before the editor's selection below, so a press on a tab selects the page
   // just shown. A press elsewhere still selects the active page when this book is the current add
   // set, but returns false.
   GuiTabPageCtrl* page = tabAt(canvasToLocal(event.mousePoint));
   if (page)
      activatePage(page);
   // A book being edited hands the editor its active page to select.
   GuiEditCtrl* editor = GuiEditCtrl::getAwakeEditor();
   if (editor && editor->getCurrentAddSet() == this && mActivePage)
      editor->selectOnly(mActivePage);
   return page != nullptr;
}
