// GuiPopUpMenuCtrlEx: its field, category colours, and the input of its list.
#include "gui/controls/menus/guiPopUpCtrlEx.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

IMPLEMENT_CONSOLE_CLASS(GuiPopUpMenuCtrlEx);

void GuiPopUpMenuCtrlEx::declareFields()
{
   GuiPopUpMenuBase::declareFields();
   addField("hotTrackCallback", TypeBool, FieldOffset(mHotTrackCallback, GuiPopUpMenuCtrlEx),
            "Whether to provide a 'onHotTrackItem' callback when a list item is hovered over");
}

void GuiPopUpMenuCtrlEx::createPopUpControls()
{
   setUpPopUpControls(new GuiPopupTextListCtrlEx, new GuiPopUpBackgroundCtrlEx);
}

bool GuiPopUpMenuCtrlEx::getFontColor(ColorI& color, S32 id, bool selected, bool mouseOver) const
{
   // A false from the base means that no entry has this id, so the result of findEntry below can
   // be used without a null check.
   if (!GuiPopUpMenuBase::getFontColor(color, id, selected, mouseOver))
      return false;
   const Entry* entry = findEntry(id);
   // Scheme 0 means no scheme here, even if one was added under id 0, and an id that mSchemes
   // lacks counts the same; such a heading gets mFontColors[1] instead of the base's colour.
   bool usableScheme = false;
   for (const Scheme& scheme : mSchemes)
      usableScheme = usableScheme || (entry->scheme != 0 && scheme.id == entry->scheme);
   if (id == -1 && !usableScheme && mProfile)
      color = mProfile->mFontColors[1];
   return true;
}

void GuiPopupTextListCtrlEx::onMouseDown(const GuiEventRecord& event)
{
   // Calls GuiArrayCtrl directly, so GuiPopupTextListCtrl's own press handling is skipped.
   GuiArrayCtrl::onMouseDown(event);
}

void GuiPopupTextListCtrlEx::onMouseUp(const GuiEventRecord& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   // rowId also gives -1 outside the rows, so the cell is checked first: a release on a heading is
   // swallowed, while one outside the rows still reaches the base.
   if (isValidCell(cell) && rowId(cell.y) == -1)
      return;
   GuiPopupTextListCtrl::onMouseUp(event);
}

void GuiPopupTextListCtrlEx::onMouseMove(const GuiEventRecord& event)
{
   if (popUp && popUp->isMethod("onHotTrackItem"))
   {
      const Point2I cell = cellAt(event.mousePoint);
      char id[16];
      // The script gets -1 both over a heading and outside the rows.
      strFormat(id, sizeof(id), "%d", isValidCell(cell) ? rowId(cell.y) : -1);
      Con::executef(popUp, 2, "onHotTrackItem", id);
   }
   GuiArrayCtrl::onMouseMove(event);
}
