// GuiListBoxCtrl: the items, the selection (newest first), the size taken from the items or the
// parent scroll control, drawing each row with its colour box, and mouse selection.
#include "gui/controls/lists/guiListBoxCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiProfile.h"
#include "platform/event.h"
#include "platform/platformString.h"

// Keeps a column of text rows, sizes the control to fit them and tracks which are selected. The
// control owns the items in mItems; mSelection and mLastClickItem only point at them, so an item
// must leave both before it is freed. Selection is held twice, as the item's selected flag and as
// its place in mSelection, and the two must change together. Clicks and ranges reach addSelection,
// which puts the newest item first and tells the script. Drawing and hit testing both rely on the
// row height set by updateSize.
IMPLEMENT_CONSOLE_CLASS(GuiListBoxCtrl);

namespace
{
constexpr U8 ShiftKeys = SI_LSHIFT | SI_RSHIFT;
constexpr U8 CtrlKeys = SI_LCTRL | SI_RCTRL;
} // namespace

bool parseListBoxColor(const char* text, ColorF& color)
{
   char words[256];
   // Works on a copy because splitting writes into the text. Exactly three words are accepted: "1
   // 0.5 0" gives (1, 0.5, 0) with alpha 1, while two or four words return false and leave color
   // alone.
   strCopyN(words, text, sizeof(words) - 1);
   words[sizeof(words) - 1] = 0;
   F32 channels[3];
   U32 count = 0;
   for (char* word = strTokenize(words, " \t\n"); word; word = strTokenize(nullptr, " \t\n"))
   {
      if (count == 3)
         return false;
      channels[count++] = strToFloat(word);
   }
   if (count != 3)
      return false;
   color.set(channels[0], channels[1], channels[2], 1.0f);
   return true;
}

GuiListBoxCtrl::GuiListBoxCtrl()
{
   mActive = true;
}

GuiListBoxCtrl::~GuiListBoxCtrl()
{
   for (ListBoxItem* item : mItems)
      delete item;
}

void GuiListBoxCtrl::declareFields()
{
   Parent::declareFields();
   addField("AllowMultipleSelections", TypeBool, FieldOffset(mMultipleSelections, GuiListBoxCtrl));
   addField("FitParentWidth", TypeBool, FieldOffset(mFitParentWidth, GuiListBoxCtrl));
}

// ---- Layout ------------------------------------------------------------------------------------

void GuiListBoxCtrl::updateSize()
{
   if (!mProfile)
      return;
   GFont* font = mProfile->mFont;
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (mFitParentWidth && scroll)
      mItemSize.x = scroll->getContentExtent().x;
   else
   {
      // Starts at 1, so an empty list still has a width; a widest text of 94 gives 94 + 6 = 100.
      S32 widest = 1;
      for (const ListBoxItem* item : mItems)
         widest = std::max(widest, font ? S32(font->getStrWidth(reinterpret_cast<const UTF8*>(item->text))) : 1);
      mItemSize.x = widest + 6;
   }
   // Without a font the last row height stays. A font height of 14 makes rows of 16, so ten items
   // need 160.
   mItemSize.y = font ? S32(font->getHeight()) + 2 : mItemSize.y;
   resize(mBounds.point, Point2I(mItemSize.x, mItemSize.y * S32(mItems.size())));
}

void GuiListBoxCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   updateSize();
}

bool GuiListBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   updateSize();
   return true;
}

// ---- Items -------------------------------------------------------------------------------------

S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, S32 itemData, const ColorF* color)
{
   // An index out of range is moved to the nearest end: in a list of three, -5 becomes 0 and 99
   // becomes 3. A successful insert returns the position really used.
   index = std::clamp(index, 0, S32(mItems.size()));
   if (!text)
   {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   // These exact channels stand for a colour that was not given and are refused; a null pointer is
   // accepted and means no colour box.
   if (color && *color == ColorF(-1, -1, -1, 1))
   {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL color");
      return -1;
   }
   ListBoxItem* item = new ListBoxItem;
   item->text = StringTable::insert(text, true);
   item->itemData = itemData;
   if (color)
   {
      item->color = *color;
      item->hasColor = true;
   }
   mItems.insert(U32(index), item);
   updateSize();
   return index;
}

S32 GuiListBoxCtrl::addItem(const char* text, S32 itemData, const ColorF* color)
{
   return insertItem(S32(mItems.size()), text, itemData, color);
}

void GuiListBoxCtrl::deleteItem(S32 index)
{
   if (!isValidIndex(index))
   {
      Con::warnf("GuiListBoxCtrl::deleteItem - index out of range!");
      return;
   }
   ListBoxItem* item = mItems[U32(index)];
   if (!item)
   {
      Con::warnf("GuiListBoxCtrl::deleteItem - Bad Item Data!");
      return;
   }
   // Both borrowed pointers must go before the item does, or clearSelection would later write to
   // freed memory. No onUnSelect is sent.
   const S32 selected = mSelection.find_next(item);
   if (selected >= 0)
      mSelection.eraseUnordered(U32(selected));
   if (mLastClickItem == item)
      mLastClickItem = nullptr;
   mItems.erase(U32(index));
   delete item;
}

void GuiListBoxCtrl::clearItems()
{
   while (!mItems.empty())
      deleteItem(0);
   mSelection.clear();
}

S32 GuiListBoxCtrl::indexOf(const ListBoxItem* item) const
{
   for (U32 i = 0; i < mItems.size(); ++i)
      if (mItems[i] == item)
         return S32(i);
   return -1;
}

// ---- Selection ---------------------------------------------------------------------------------

void GuiListBoxCtrl::notify(const char* callback, S32 index, const ListBoxItem* item)
{
   if (!isMethod(callback))
      return;
   char text[16];
   strFormat(text, sizeof(text), "%d", index);
   Con::executef(this, 3, callback, text, item->text);
}

void GuiListBoxCtrl::addSelection(ListBoxItem* item, S32 index)
{
   if (mMultipleSelections)
   {
      if (mSelection.contains(item))
         return;
   }
   else
   {
      // In single mode, selecting the current item again returns without a callback, and an item
      // that is replaced loses its selection without onUnSelect.
      if (!mSelection.empty() && mSelection[0] == item)
         return;
      clearSelection();
   }
   item->selected = true;
   mSelection.push_front(item);
   notify("onSelect", index, item);
}

void GuiListBoxCtrl::removeSelection(ListBoxItem* item, S32 index)
{
   const S32 at = mSelection.find_next(item);
   if (at < 0)
      return;
   mSelection.erase(U32(at));
   item->selected = false;
   notify("onUnSelect", index, item);
}

void GuiListBoxCtrl::clearSelection()
{
   for (ListBoxItem* item : mSelection)
      item->selected = false;
   mSelection.clear();
}

S32 GuiListBoxCtrl::getSelectedItem() const
{
   if (mSelection.empty())
      return -1;
   // Searches in list order, so the answer is the topmost selected row and not the newest: picking
   // 1 and then 4 still gives 1.
   for (U32 i = 0; i < mItems.size(); ++i)
      if (mItems[i]->selected)
         return S32(i);
   return -1;
}

S32 GuiListBoxCtrl::findItemText(const char* text, bool caseSensitive) const
{
   if (!text || !text[0])
   {
      Con::warnf("GuiListBoxCtrl::findItemText - No Text Specified!");
      return -1;
   }
   for (U32 i = 0; i < mItems.size(); ++i)
      if ((caseSensitive ? strCompare(mItems[i]->text, text) : strCompareNoCase(mItems[i]->text, text)) == 0)
         return S32(i);
   return -1;
}

void GuiListBoxCtrl::setCurSelRange(S32 start, S32 stop)
{
   if (mItems.empty())
      return;
   const S32 last = S32(mItems.size()) - 1;
   // The ends are pulled into range before they are put in order: (7, -2) with five items becomes
   // 4 and 0, then 0 to 4.
   start = std::clamp(start, 0, last);
   stop = std::clamp(stop, 0, last);
   if (start > stop)
      std::swap(start, stop);
   // Adds to what is already selected. In single mode each step replaces the one before, so the
   // last row of the range remains.
   for (S32 i = start; i <= stop; ++i)
      addSelection(mItems[U32(i)], i);
}

// ---- Drawing -----------------------------------------------------------------------------------

void GuiListBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
      return;
   const S32 bottom = updateRect.point.y + updateRect.extent.y;
   for (U32 i = 0; i < mItems.size(); ++i)
   {
      const S32 y = offset.y + S32(i) * mItemSize.y;
      // A row that only touches the top edge is kept: with rows of 16 from 0 and an update from 32
      // to 64, row 0 is skipped, row 1 ends at 32 and is drawn, and row 4 starts at 64 and ends
      // the loop.
      if (y + mItemSize.y < updateRect.point.y)
         continue;
      if (y >= bottom)
         break;
      S32 x = offset.x + mProfile->mTextOffset.x;
      ListBoxItem* item = mItems[i];
      if (item->hasColor)
      {
         // The 7 x 7 outline covers x to x + 6 around a 5 x 5 fill. The text then starts at x + 8:
         // the shift of 6 plus the 2 added in onRenderItem.
         const Point2I centre(x + 3, y + 8);
         dgl::drawRectFill(RectI(centre.x - 2, centre.y - 2, 5, 5), item->color.toColorI());
         dgl::drawRect(RectI(centre.x - 3, centre.y - 3, 7, 7), ColorI(0, 0, 0, 255));
         x += 6;
      }
      onRenderItem(RectI(x, y, mItemSize.x, mItemSize.y), item);
   }
   dgl::setClipRect(updateRect);
}

void GuiListBoxCtrl::onRenderItem(const RectI& itemRect, ListBoxItem* item)
{
   if (item->selected)
      dgl::drawRectFill(itemRect, mProfile->mFillColor);
   dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
   drawTextInBox(itemRect.point + Point2I(2, 0), itemRect.extent, item->text);
}

// ---- Mouse -------------------------------------------------------------------------------------

void GuiListBoxCtrl::onMouseDown(const GuiEventRecord& event)
{
   const Point2I local = canvasToLocal(event.mousePoint);
   // A point above the rows would otherwise count as row 0, since -5 / 16 rounds toward zero, and
   // a row height of 0 cannot be divided by.
   if (local.y < 0 || mItemSize.y <= 0)
      return;
   const S32 index = local.y / mItemSize.y;
   if (!isValidIndex(index))
      return;
   ListBoxItem* item = mItems[U32(index)];
   if (mMultipleSelections)
   {
      if (event.modifier & CtrlKeys)
      {
         if (item->selected)
         {
            removeSelection(item, index);
            // Returns before mLastClickItem is updated, so the anchor for a later Shift click
            // stays where it was.
            return;
         }
         addSelection(item, index);
      }
      else if (event.modifier & ShiftKeys)
      {
         // The range runs from the item clicked last. Without one, as after deleteItem freed it,
         // only the clicked row is added.
         const S32 anchor = mLastClickItem ? indexOf(mLastClickItem) : -1;
         if (anchor >= 0)
            setCurSelRange(anchor, index);
         else
            addSelection(item, index);
      }
      else
      {
         if (!mSelection.empty() && mSelection[0] != item)
            clearSelection();
         addSelection(item, index);
      }
      // Compared before mLastClickItem is overwritten below, so both clicks must have hit the same
      // item.
      if (item == mLastClickItem && event.mouseClickCount == 2)
         callScriptIfDefined("onDoubleClick");
      mLastClickItem = item;
      return;
   }
   if (!mSelection.empty() && mSelection[0] != item)
      clearSelection();
   // Read before addSelection sets the flag. The first press of a double click selects the row, so
   // the second finds it selected and counts.
   const bool wasSelected = item->selected;
   addSelection(item, index);
   if (wasSelected && event.mouseClickCount == 2)
      callScriptIfDefined("onDoubleClick");
   mLastClickItem = item;
   if (wasSelected && event.mouseClickCount > 1)
      runAltCommand();
}

void GuiListBoxCtrl::onMouseDragged(const GuiEventRecord& event)
{
   Parent::onMouseDragged(event);
   callScriptIfDefined("onMouseDragged");
}
