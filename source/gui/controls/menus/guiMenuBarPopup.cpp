// The open menu of a GuiMenuBar: the pop-up list and its submenu, each a frame on a background
// layer pushed above the bar, the choice made when they close, and the three internal classes
// that take the pop-up's input and draw its rows.
#include "gui/controls/menus/guiMenuBar.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "dgl/dgl.h"
#include "gui/controls/menus/guiDeferredDelete.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

// Builds the controls of the open menu at each opening and turns the row selected at closing into
// a chosen item. showMenu runs the script callback, fills a list and pushes its background; the
// list's and background's handlers then call back into the bar, which closes, cancels, switches
// menus or opens a submenu. The list's selected row carries the choice, so closeMenu and
// closeSubmenu read it before they let go of the controls, and cancelMenu sets it to -1 first.
// Rows count visible items, so row numbers must be resolved through visibleItem.
IMPLEMENT_CONSOLE_CLASS(GuiMenuBackgroundCtrl);
IMPLEMENT_CONSOLE_CLASS(GuiSubmenuBackgroundCtrl);
IMPLEMENT_CONSOLE_CLASS(GuiMenuTextListCtrl);

namespace
{
// Row markers: 1 stands for "none" so that the row text never holds a zero byte.
constexpr char NoMarker = 1;
constexpr char SubmenuMarker = 2;
// Room for a row's text and its ending zero.
constexpr U32 RowBufferSize = 512;

// The length of the text cut to at most limit bytes, backing off to the start of a UTF-8
// character so that no character is split.
size_t cutAtCharacter(const std::string& text, size_t limit)
{
   if (text.size() <= limit)
      return text.size();
   // text[limit] is the first byte to be dropped. If it is a continuation byte, the cut would
   // split a character, so the length steps back to the lead byte. With a limit of 511 and a
   // two-byte character at 510 and 511, the result is 510.
   size_t length = limit;
   while (length > 0 && (U8(text[length]) & 0xC0) == 0x80)
      length--;
   return length;
}
} // namespace

// ---- Opening and closing -----------------------------------------------------------------------

void GuiMenuBar::onAction()
{
   showMenu();
}

// Packs an item as two marker characters, a tab, the text, a tab and the accelerator. renderCell
// takes the same layout apart, so the two must change together. Bitmap 0 is stored as 2, clear of
// zero and NoMarker.
std::string GuiMenuTextListCtrl::formatRow(const GuiMenuBar::MenuItem& item, bool inSubmenu)
{
   std::string row;
   row += item.bitmapIndex < 0 ? NoMarker : char(item.bitmapIndex + 2);
   row += !inSubmenu && item.isSubmenu ? SubmenuMarker : NoMarker;
   row += '\t';
   row += item.text;
   row += '\t';
   row += item.accelerator;
   row.resize(cutAtCharacter(row, RowBufferSize - 1));
   return row;
}

// Measures first, since the cell width and columns depend on the widest text and accelerator, then
// adds the rows. Hidden items get no row number: if the second of three is hidden, the third
// becomes row 1.
void GuiMenuBar::fillList(GuiMenuTextListCtrl* list, const ItemList& items, bool isSubmenu, S32 cellHeight)
{
   S32 widestText = 0;
   S32 widestAccelerator = 0;
   for (const std::unique_ptr<MenuItem>& item : items)
      if (item->visible)
      {
         widestText = std::max(widestText, textWidth(item->text));
         widestAccelerator = std::max(widestAccelerator, textWidth(item->accelerator));
      }
   // With bitmaps 16 wide, text 80 and accelerators 40, a cell is 40 + 32 + 80 + 6 = 158 wide. The
   // accelerator column starts at 16 + 80 + 5 = 101 and ends at 141, which leaves 17 pixels for
   // the submenu arrow.
   list->setCellSize(Point2I(widestAccelerator + 2 * mMaxBitmapSize.x + widestText + 6, cellHeight));
   list->setMenuColumns(mMaxBitmapSize.x, widestText);
   S32 row = 0;
   for (const std::unique_ptr<MenuItem>& item : items)
   {
      if (!item->visible)
         continue;
      list->addEntry(U32(row), GuiMenuTextListCtrl::formatRow(*item, isSubmenu).c_str());
      if (!item->enabled)
         list->setEntryActive(U32(row), false);
      row++;
   }
}

// Returns the frame unplaced and the background not yet pushed; the caller does both. The bar must
// be on a canvas, which showMenu and showSubmenu check beforehand.
GuiControl* GuiMenuBar::buildPopup(const ItemList& items, bool isSubmenu, GuiMenuBackgroundCtrl* background,
                                   S32 cellHeight)
{
   GuiCanvas* root = getRoot();
   GuiMenuTextListCtrl* list = new GuiMenuTextListCtrl;
   list->menuBar = this;
   list->isSubmenu = isSubmenu;
   list->changeProfile(mProfile);
   GuiControl* frame = new GuiControl;
   frame->changeProfile(mProfile);
   background->menuBar = this;
   background->list = list;
   list->registerObject();
   background->registerObject();
   frame->registerObject();

   fillList(list, items, isSubmenu, cellHeight);
   background->resize(Point2I(0, 0), root->getExtent());
   frame->resize(Point2I(0, 0), list->getExtent() + Point2I(6, 6));
   list->resize(Point2I(3, 3), list->getExtent());
   background->addObject(frame);
   frame->addObject(list);
   return frame;
}

// GuiMenuBackgroundCtrl::onMouseMove looks for the bar at mLayer - 1, so the offset of one layer
// must stay the same in both places. The list takes the keyboard so that Return and Escape reach
// it.
void GuiMenuBar::pushPopup(GuiMenuBackgroundCtrl* background)
{
   getRoot()->pushDialog(background, mLayer + 1);
   background->list->setFirstResponder();
}

void GuiMenuBar::showMenu()
{
   if (!mOpenMenu)
      return;
   char menuId[16];
   strFormat(menuId, sizeof(menuId), "%d", mOpenMenu->id);
   Con::executef(this, 3, "onMenuSelect", menuId, mOpenMenu->text.c_str());
   GuiCanvas* root = getRoot();
   // The callback may have changed the menus.
   if (!mOpenMenu || !visibleItem(mOpenMenu->items, 0) || !root)
   {
      mOpenMenu = nullptr;
      return;
   }
   // A list is still up, so it is closed without a choice. That clears mOpenMenu, hence the copy
   // that is put back.
   if (mBackground)
   {
      Menu* menu = mOpenMenu;
      cancelMenu();
      mOpenMenu = mHoverMenu = menu;
   }
   mBackground = new GuiMenuBackgroundCtrl;
   GuiControl* frame = buildPopup(mOpenMenu->items, false, mBackground, fontHeight() + 2);
   mItemList = mBackground->list;
   const Point2I title = localToCanvas(mOpenMenu->bounds.point);
   // On a canvas 480 high, a title at y 450 and 20 high puts the menu at 470. A frame 106 high
   // would end at 576, so it moves up to 450 - 106 = 344.
   Point2I at(title.x, title.y + mOpenMenu->bounds.extent.y);
   // Too near the bottom, the menu opens upward over the title.
   if (at.y + frame->getExtent().y > root->getExtent().y)
      at.y = title.y - frame->getExtent().y;
   frame->resize(at, frame->getExtent());
   pushPopup(mBackground);
}

void GuiMenuBar::dropBackground(GuiMenuBackgroundCtrl* background)
{
   if (GuiCanvas* root = getRoot(); root && background->getParent() == root)
      root->popDialog(background);
   // The close may come from the list's or the background's own handler, which is still
   // running: the controls go once that event is over.
   deleteAfterCurrentEvent(background);
}

// Chooses the item of the selected row, if there is one. A repeated call, such as from the release
// after the press that closed the list, finds no mBackground and stops there.
void GuiMenuBar::closeMenu()
{
   closeSubmenu();
   Menu* menu = mOpenMenu;
   mOpenMenu = nullptr;
   if (!mBackground)
      return;
   // The row is read before the members are cleared, and chooseItem comes last, so the bar no
   // longer refers to the old list when it runs.
   const S32 row = mItemList->getSelectedCell().y;
   GuiMenuBackgroundCtrl* background = mBackground;
   mBackground = nullptr;
   mItemList = nullptr;
   dropBackground(background);
   markDirty();
   if (row != -1 && menu)
      if (MenuItem* item = visibleItem(menu->items, row))
         chooseItem(menu, item);
}

void GuiMenuBar::cancelMenu()
{
   if (mSubmenuList)
      mSubmenuList->setSelectedCell(Point2I(-1, -1));
   if (mItemList)
      mItemList->setSelectedCell(Point2I(-1, -1));
   closeMenu();
}

void GuiMenuBar::onSleep()
{
   cancelMenu();
   Parent::onSleep();
}

void GuiMenuBar::switchMenu(const GuiEventRecord& event)
{
   Menu* menu = menuAtPoint(event.mousePoint);
   if (!menu || menu == mOpenMenu)
      return;
   // cancelMenu clears mOpenMenu, so the new menu is set after it and before showMenu, which reads
   // it.
   cancelMenu();
   mOpenMenu = mHoverMenu = menu;
   markDirty();
   showMenu();
}

// ---- Submenus ----------------------------------------------------------------------------------

void GuiMenuBar::itemHighlighted(S32 row, const Point2I& listOrigin, const Point2I& listExtent,
                                 const Point2I& cellSize)
{
   if (row == -1 || !mOpenMenu)
      return;
   MenuItem* item = visibleItem(mOpenMenu->items, row);
   // Moving within the row of the open submenu must not close and rebuild it.
   if (!item || item == mOpenSubmenuItem)
      return;
   closeSubmenu();
   if (item->isSubmenu && !item->submenuItems.empty())
   {
      mOpenSubmenuItem = item;
      showSubmenu(row, listOrigin, listExtent, cellSize);
   }
}

void GuiMenuBar::showSubmenu(S32 row, const Point2I& listOrigin, const Point2I& listExtent, const Point2I& cellSize)
{
   GuiCanvas* root = getRoot();
   if (!mOpenSubmenuItem || !root)
      return;
   char itemId[16];
   strFormat(itemId, sizeof(itemId), "%d", mOpenSubmenuItem->id);
   Con::executef(this, 3, "onSubmenuSelect", itemId, mOpenSubmenuItem->text.c_str());
   if (!mOpenSubmenuItem || !visibleItem(mOpenSubmenuItem->submenuItems, 0))
   {
      mOpenSubmenuItem = nullptr;
      return;
   }
   mSubmenuBackground = new GuiSubmenuBackgroundCtrl;
   GuiControl* frame =
      buildPopup(mOpenSubmenuItem->submenuItems, true, mSubmenuBackground, fontHeight() + 3);
   mSubmenuList = mSubmenuBackground->list;
   const Point2I submenuList = mSubmenuList->getExtent();
   // listOrigin is the list's corner plus 3, so x falls on the parent frame's right edge. The -6
   // aligns the rows: for a list at y 100, row 2 and cells 18 high, the frame goes to 36 + 103 - 6
   // = 133 and its list, 3 pixels in, to 136, the top of that row.
   Point2I at(listOrigin.x + listExtent.x, row * cellSize.y + listOrigin.y - 6);
   if (at.y + frame->getExtent().y > root->getExtent().y)
      at.y = at.y + cellSize.y - submenuList.y + 9;
   if (at.x + frame->getExtent().x > root->getExtent().x)
      at.x = at.x - submenuList.x - cellSize.x - 6;
   frame->resize(at, frame->getExtent());
   pushPopup(mSubmenuBackground);
}

// Does for the submenu what closeMenu does for the menu, but leaves mOpenMenu alone: the menu
// itself stays open when another row is highlighted.
void GuiMenuBar::closeSubmenu()
{
   if (!mSubmenuBackground)
      return;
   const S32 row = mSubmenuList->getSelectedCell().y;
   GuiSubmenuBackgroundCtrl* background = mSubmenuBackground;
   MenuItem* parent = mOpenSubmenuItem;
   mSubmenuBackground = nullptr;
   mSubmenuList = nullptr;
   mOpenSubmenuItem = nullptr;
   dropBackground(background);
   if (row != -1 && parent)
      if (MenuItem* item = visibleItem(parent->submenuItems, row))
         chooseItem(item->parentMenu, item);
}

// ---- Backgrounds -------------------------------------------------------------------------------

void GuiMenuBackgroundCtrl::onMouseDown(const GuiEventRecord&)
{
   if (menuBar)
      menuBar->cancelMenu();
}

// The open menu's background covers the bar, so the bar gets no mouse moves itself. This looks one
// layer down and passes the event on when the bar is there, which lets the mouse slide from title
// to title.
void GuiMenuBackgroundCtrl::onMouseMove(const GuiEventRecord& event)
{
   GuiCanvas* root = getRoot();
   if (menuBar && root && root->findHitControl(event.mousePoint, mLayer - 1) == menuBar)
      menuBar->switchMenu(event);
}

void GuiMenuBackgroundCtrl::onMouseDragged(const GuiEventRecord& event)
{
   onMouseMove(event);
}

// The background spans the canvas but counts as hit just where its frame lies. Elsewhere the mouse
// reaches the menu beneath, whose rows can still be highlighted and whose background still cancels
// on a press.
bool GuiSubmenuBackgroundCtrl::pointInControl(const Point2I& parentCoordPoint)
{
   const Point2I local = parentCoordPoint - mBounds.point;
   for (SimObject* object : *this)
      if (static_cast<GuiControl*>(object)->pointInControl(local))
         return true;
   return false;
}

// ---- The list ----------------------------------------------------------------------------------

void GuiMenuTextListCtrl::setMenuColumns(S32 bitmapWidth, S32 widestText)
{
   // The marker characters are not drawn; the text follows the bitmap, the key the text.
   mColumnOffsets.clear();
   mColumnOffsets.push_back(-1);
   mColumnOffsets.push_back(bitmapWidth + 1);
   mColumnOffsets.push_back(bitmapWidth + widestText + 5);
}

void GuiMenuTextListCtrl::setSize(Point2I size)
{
   mSize = size;
   resize(mBounds.point, gridExtent(size));
}

// The base handler sets the selected cell, which closeMenu then reads as the choice, so the order
// matters.
void GuiMenuTextListCtrl::onMouseDown(const GuiEventRecord& event)
{
   GuiArrayCtrl::onMouseDown(event);
   if (menuBar)
      menuBar->closeMenu();
}

void GuiMenuTextListCtrl::onMouseUp(const GuiEventRecord& event)
{
   onMouseDown(event);
}

bool GuiMenuTextListCtrl::onKeyDown(const GuiEventRecord& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.modifier == 0 && menuBar)
   {
      if (event.keyCode == KEY_RETURN)
      {
         menuBar->closeMenu();
         return true;
      }
      if (event.keyCode == KEY_ESCAPE)
      {
         menuBar->cancelMenu();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

void GuiMenuTextListCtrl::onCellHighlighted(Point2I cell)
{
   Parent::onCellHighlighted(cell);
   // Rows of a submenu open nothing, which limits menus to one level of nesting.
   if (isSubmenu || !menuBar)
      return;
   menuBar->itemHighlighted(cell.y, localToCanvas(Point2I(0, 0)) + Point2I(3, 3), mBounds.extent, mCellSize);
}

void GuiMenuTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (!isValidRow(cell.y) || !mProfile)
      return;
   const Entry& row = mList[U32(cell.y)];
   const char* text = row.text;
   const char* itemText = strFindChar(text, '\t');
   const char* accelerator = itemText ? strFindChar(itemText + 1, '\t') : nullptr;
   // A separator has the text "-" and no accelerator: the tabs are 2 apart and nothing follows the
   // second.
   const bool separator = accelerator && accelerator - itemText == 2 && itemText[1] == '-' && !accelerator[1];
   if (separator)
   {
      const S32 y = offset.y + mCellSize.y / 2;
      dgl::drawLine(offset.x, y, offset.x + mCellSize.x, y, ColorI(128, 128, 128, 255));
      dgl::drawLine(offset.x, y + 1, offset.x + mCellSize.x, y + 1, ColorI(255, 255, 255, 255));
   }
   else
      Parent::renderCell(offset, cell, selected, mouseOver);

   // Undoes the shift made in formatRow; NoMarker gives -1 and so no bitmap. Cells come in threes,
   // for normal, highlighted and inactive: bitmap 4 uses cells 12 to 14 and needs at least 15 in
   // the array.
   const S32 bitmap = U8(text[0]) - 2;
   const Vector<RectI>& cells = mProfile->mBitmapArrayRects;
   if (bitmap >= 0 && S32(cells.size()) >= 3 * bitmap + 3)
   {
      const S32 state = !row.active ? 2 : (selected || mouseOver) ? 1 : 0;
      const RectI& source = cells[U32(3 * bitmap + state)];
      const Point2I box = menuBar ? menuBar->getMaxBitmapSize() : source.extent;
      dgl::clearBitmapModulation();
      dgl::drawBitmapSR(mProfile->mTextureHandle, offset + Point2I((box.x - source.extent.x) / 2, (box.y - source.extent.y) / 2), source);
   }
   if (text[0] && text[1] != NoMarker)
   {
      const ColorI& color = (selected || mouseOver) ? mProfile->mFontColors[1] : mProfile->mFontColors[0];
      const S32 right = offset.x + mCellSize.x;
      const S32 y = offset.y + mCellSize.y / 2;
      dgl::drawTriangleFill(Point2I(right - 12, y - 4), Point2I(right - 4, y), Point2I(right - 12, y + 4), color);
   }
}
