// GuiMenuBar: its menus and items, the look-ups by text or id, the title layout and drawing,
// the mouse over the titles, the hover timer and the accelerators of the items.
#include "gui/controls/menus/guiMenuBar.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "sim/actionMap.h"

// Keeps a bar of menus, draws their titles and turns mouse and accelerator input into script
// callbacks. Adding or clearing menus sets mLayoutDirty, and preRender then recomputes the title
// rectangles that both drawing and hit testing read. The mouse handlers track the title under the
// cursor in mHoverMenu and the pressed one in mOpenMenu, then call showMenu for the pop-up. Both
// fields are plain pointers to menus owned by mMenus, so they must not outlive them. A chosen item
// is reported to script by chooseItem.
IMPLEMENT_CONSOLE_CLASS(GuiMenuBar);

namespace
{
// Script arguments starting with a digit name ids; everything else names texts.
bool namesAnId(const char* textOrId)
{
   // The first character alone decides: "3D View" reads as an id, while "-1" and an empty string
   // read as texts, so an entry with a negative id has to be named by its text.
   return isDigitChar(U8(textOrId[0]));
}

// The first entry matched by id or, ignoring case, by text.
template <class T>
T* findByTextOrId(const std::vector<std::unique_ptr<T>>& list, const char* textOrId, bool byId)
{
   const S32 id = byId ? strToInt(textOrId) : 0;
   for (const std::unique_ptr<T>& entry : list)
      if (byId ? entry->id == id : strCompareNoCase(entry->text.c_str(), textOrId) == 0)
         return entry.get();
   return nullptr;
}

void formatNumber(char (&buffer)[16], S32 value)
{
   strFormat(buffer, sizeof(buffer), "%d", value);
}

} // namespace

S32 GuiMenuBar::textWidth(const std::string& text) const
{
   return mProfile && !mProfile->mFont.isNull() ? S32(mProfile->mFont->getStrWidth(text.c_str())) : 0;
}

S32 GuiMenuBar::fontHeight() const
{
   return mProfile && !mProfile->mFont.isNull() ? S32(mProfile->mFont->getHeight()) : 0;
}

GuiMenuBar::GuiMenuBar()
{
   setProcessTicks(false);
}

GuiMenuBar::~GuiMenuBar() = default;

void GuiMenuBar::declareFields()
{
   Parent::declareFields();
   addField("Padding", TypeS32, FieldOffset(mPadding, GuiMenuBar));
}

// ---- Menus and items ---------------------------------------------------------------------------

GuiMenuBar::Menu* GuiMenuBar::findMenu(const char* textOrId)
{
   return findByTextOrId(mMenus, textOrId, namesAnId(textOrId));
}

GuiMenuBar::MenuItem* GuiMenuBar::findItem(Menu* menu, const char* textOrId)
{
   return findByTextOrId(menu->items, textOrId, namesAnId(textOrId));
}

GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItem(Menu* menu, const char* item, const char* submenuItem)
{
   MenuItem* parent = findItem(menu, item);
   return parent ? findByTextOrId(parent->submenuItems, submenuItem, namesAnId(item)) : nullptr;
}

bool GuiMenuBar::addMenu(const char* text, S32 id)
{
   // A text such as "2D" would be taken for an id by findMenu, so it is refused before anything is
   // stored.
   if (namesAnId(text))
   {
      char idText[16];
      formatNumber(idText, id);
      Con::errorf("Cannot add menu %s (id = %s).  First character of a menu's text cannot be a digit.", text, idText);
      return false;
   }
   std::unique_ptr<Menu> menu = std::make_unique<Menu>();
   menu->text = text;
   menu->id = id;
   mMenus.push_back(std::move(menu));
   mLayoutDirty = true;
   return true;
}

GuiMenuBar::MenuItem* GuiMenuBar::addItem(ItemList& items, const char* text, S32 id, const char* accelerator,
                                          S32 checkGroup)
{
   std::unique_ptr<MenuItem> item = std::make_unique<MenuItem>();
   item->text = text;
   item->id = id;
   item->accelerator = accelerator ? accelerator : "";
   // Decided once, when the item is added: a later change of text leaves the flag as it is.
   item->enabled = text[0] != '-';
   item->checkGroup = checkGroup;
   items.push_back(std::move(item));
   // The list owns the item through its own heap block, so this pointer stays valid while the list
   // grows, until the item is erased.
   return items.back().get();
}

void GuiMenuBar::clearMenus()
{
   // The pop-up closes first, while the menus and items it shows still exist.
   cancelMenu();
   mMenus.clear();
   mOpenMenu = mHoverMenu = nullptr;
   mLayoutDirty = true;
}

// An item counts as checked when its bitmapIndex equals mCheckmarkBitmapIndex; there is no
// separate flag. Checking therefore replaces the item's own bitmap, and unchecking leaves it with
// none.
void GuiMenuBar::setItemChecked(ItemList& items, MenuItem* item, bool checked)
{
   if (!checked)
   {
      item->bitmapIndex = -1;
      return;
   }
   // Group -1 means no group, so such items are checked independently. With check mark index 4, a
   // group member showing 4 goes back to -1, while one showing bitmap 7 keeps it.
   if (item->checkGroup != -1)
      for (const std::unique_ptr<MenuItem>& other : items)
         if (other->checkGroup == item->checkGroup && other->bitmapIndex == mCheckmarkBitmapIndex)
            other->bitmapIndex = -1;
   item->bitmapIndex = mCheckmarkBitmapIndex;
}

void GuiMenuBar::setMargins(S32 horizontal, S32 vertical, S32 bitmapToText)
{
   mHorizontalMargin = horizontal;
   mVerticalMargin = vertical;
   mBitmapMargin = bitmapToText;
}

GuiMenuBar::MenuItem* GuiMenuBar::visibleItem(const ItemList& items, S32 row)
{
   // The row is counted down on visible items alone, because && stops at a hidden one. With items
   // shown, hidden, shown, row 1 drops to 0 at the first, passes the second and returns the third.
   for (const std::unique_ptr<MenuItem>& item : items)
      if (item->visible && row-- == 0)
         return item.get();
   return nullptr;
}

void GuiMenuBar::chooseItem(Menu* menu, MenuItem* item)
{
   // Tested here so that callers need not: onAcceleratorPress checks visibility and leaves the
   // enabled flag to this line.
   if (!item->enabled)
      return;
   char menuId[16], itemId[16];
   formatNumber(menuId, menu->id);
   formatNumber(itemId, item->id);
   Con::executef(this, 5, "onMenuItemSelect", menuId, menu->text.c_str(), itemId, item->text.c_str());
}

// ---- Layout and drawing ------------------------------------------------------------------------

bool GuiMenuBar::onWake()
{
   if (!Parent::onWake())
      return false;
   mMaxBitmapSize.set(0, 0);
   if (mProfile)
   {
      mProfile->buildBitmapArray();
      for (const RectI& cell : mProfile->mBitmapArrayRects)
      {
         mMaxBitmapSize.x = std::max(mMaxBitmapSize.x, cell.extent.x);
         mMaxBitmapSize.y = std::max(mMaxBitmapSize.y, cell.extent.y);
      }
   }
   return true;
}

const RectI* GuiMenuBar::bitmapCell(S32 index) const
{
   // Also catches -1, which marks a menu without a bitmap. The result points into the profile's
   // array, so use it at once.
   if (!mProfile || index < 0 || index >= S32(mProfile->mBitmapArrayRects.size()))
      return nullptr;
   return &mProfile->mBitmapArrayRects[U32(index)];
}

void GuiMenuBar::preRender()
{
   Parent::preRender();
   if (mLayoutDirty)
      layoutMenus();
}

void GuiMenuBar::layoutMenus()
{
   mLayoutDirty = false;
   S32 x = mPadding;
   const S32 height = mBounds.extent.y;
   for (const std::unique_ptr<Menu>& menu : mMenus)
   {
      if (!menu->visible)
         continue;
      const RectI* cell = bitmapCell(menu->bitmapIndex);
      const S32 cellWidth = cell ? cell->extent.x : 0;
      // Titles are packed from left to right, starting at mPadding. A text 40 wide with a
      // horizontal margin of 6 gives a title 52 wide, and the next one starts 52 further on.
      if (menu->bitmapIndex == -1)
         menu->bounds = RectI(x, 0, textWidth(menu->text) + 2 * mHorizontalMargin,
                              height - 2 * mVerticalMargin);
      else if (menu->drawBitmapOnly)
         menu->bounds = RectI(x, 0, cellWidth + 2 * mHorizontalMargin + mBitmapMargin, height + 2 * mVerticalMargin);
      else
         menu->bounds = RectI(x, 0, textWidth(menu->text) + cellWidth + 2 * mHorizontalMargin,
                              height + 2 * mVerticalMargin);
      x += menu->bounds.extent.x;
   }
   // The rectangles may have moved under the cursor. With the hover at null, the next mouse move
   // over a title counts as entering it and starts a fresh hover.
   mHoverMenu = nullptr;
   mOpenMenu = nullptr;
}

void GuiMenuBar::onRender(Point2I offset, const RectI& updateRect)
{
   // renderMenu uses mProfile without testing it, so its calls must stay inside this check.
   if (mProfile)
   {
      const RectI bar(offset, mBounds.extent);
      if (mProfile->mOpaque)
         dgl::drawRectFill(bar, mProfile->mFillColor);
      if (mProfile->mBorder)
         drawProfileBorder(bar, mProfile);
      for (const std::unique_ptr<Menu>& menu : mMenus)
         if (menu->visible)
            renderMenu(*menu, offset);
   }
   renderChildren(offset, updateRect);
}

void GuiMenuBar::renderMenu(const Menu& menu, const Point2I& offset)
{
   const bool open = &menu == mOpenMenu;
   const bool hovered = &menu == mHoverMenu && !mOpenMenu;
   const S32 textY = offset.y + menu.bounds.point.y + (menu.bounds.extent.y - fontHeight()) / 2;
   if (menu.drawBorder && (open || hovered))
   {
      const RectI box(offset + menu.bounds.point + Point2I(1, 1), menu.bounds.extent - Point2I(2, 2));
      if (open)
         drawFramedFill(box, mProfile->mBorderColorHL, mProfile->mFillColorHL);
      else
         drawFramedFill(box, mProfile->mBorderColor, mProfile->mFillColor);
   }
   const S32 x = offset.x + menu.bounds.point.x + mHorizontalMargin;
   const bool drawsText = mProfile->mFont.isNull() == false;
   if (menu.bitmapIndex == -1)
   {
      dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
      if (drawsText)
         dgl::drawText(mProfile->mFont, Point2I(x, textY), menu.text.c_str(), mProfile->mFontColors);
      return;
   }
   // A title bitmap takes three consecutive cells: normal, open, hovered. For bitmapIndex 2 these
   // are cells 6, 7 and 8. If the cell does not exist, the bitmap is left out and the text is
   // still drawn.
   const S32 state = open ? 1 : hovered ? 2 : 0;
   if (const RectI* cell = bitmapCell(3 * menu.bitmapIndex + state))
   {
      dgl::clearBitmapModulation();
      const S32 y = offset.y + menu.bounds.point.y + (menu.bounds.extent.y - cell->extent.y) / 2;
      dgl::drawBitmapSR(mProfile->mTextureHandle, Point2I(x, y), *cell);
   }
   if (!menu.drawBitmapOnly && drawsText)
   {
      dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
      dgl::drawText(mProfile->mFont, Point2I(x + mBitmapMargin, textY), menu.text.c_str(), mProfile->mFontColors);
   }
}

// ---- Mouse over the titles ---------------------------------------------------------------------

GuiMenuBar::Menu* GuiMenuBar::menuAtPoint(const Point2I& canvasPoint)
{
   const Point2I local = canvasToLocal(canvasPoint);
   for (const std::unique_ptr<Menu>& menu : mMenus)
      if (menu->visible && menu->bounds.pointInRect(local))
         return menu.get();
   return nullptr;
}

void GuiMenuBar::hoverOver(Menu* menu)
{
   if (menu)
   {
      mHoverTicks = 0;
      mHoverCounting = true;
   }
   mHoverMenu = menu;
}

void GuiMenuBar::onMouseDown(const GuiEventRecord& event)
{
   // The hover is set directly, not through hoverOver, so a press does not restart the hover
   // count. A press beside the titles sets both pointers to null.
   mHoverMenu = mOpenMenu = menuAtPoint(event.mousePoint);
   markDirty();
   showMenu();
}

void GuiMenuBar::onMouseDragged(const GuiEventRecord& event)
{
   Menu* menu = menuAtPoint(event.mousePoint);
   if (menu == mHoverMenu)
      return;
   hoverOver(menu);
   mOpenMenu = menu;
   markDirty();
   showMenu();
}

void GuiMenuBar::onMouseMove(const GuiEventRecord& event)
{
   Menu* menu = menuAtPoint(event.mousePoint);
   if (menu == mHoverMenu)
      return;
   hoverOver(menu);
   markDirty();
}

void GuiMenuBar::onMouseUp(const GuiEventRecord&)
{
   mOpenMenu = nullptr;
   markDirty();
}

void GuiMenuBar::onMouseLeave(const GuiEventRecord&)
{
   if (mHoverMenu)
      markDirty();
   mHoverMenu = nullptr;
   // Script hears "0" only after processTick has sent "1". With the limit at 30, leaving after 12
   // ticks reports nothing.
   if (mHoverCounting && mHoverTicks >= mHoverTickLimit)
      Con::executef(this, 2, "onMouseInMenu", "0");
   mHoverCounting = false;
   mHoverTicks = 0;
}

void GuiMenuBar::processTick()
{
   if (!mHoverCounting)
      return;
   mHoverTicks++;
   // Equality makes the call once per count. The ticks go on rising past the limit, which is why
   // onMouseLeave tests with >=.
   if (mHoverTicks == mHoverTickLimit)
      Con::executef(this, 2, "onMouseInMenu", "1");
}

// ---- Accelerators ------------------------------------------------------------------------------

void GuiMenuBar::registerAccelerators()
{
   Parent::registerAccelerators();
   GuiCanvas* root = getRoot();
   // Starts at 1 because 0 is the acceleratorIndex of an item without a key. The numbers run on
   // across menus: two menus with two keyed items each use 1 to 4.
   mNextAcceleratorIndex = 1;
   for (const std::unique_ptr<Menu>& menu : mMenus)
      for (const std::unique_ptr<MenuItem>& item : menu->items)
      {
         if (item->accelerator.empty())
            continue;
         // A key text the action maps cannot read still takes its index but registers no key.
         ActionMap::EventDescriptor descriptor;
         if (root && ActionMap::parseEventDescriptor(item->accelerator.c_str(), descriptor))
            root->addAccelerator(this, mNextAcceleratorIndex, descriptor.objectCode, descriptor.modifiers);
         item->acceleratorIndex = mNextAcceleratorIndex++;
      }
}

void GuiMenuBar::onAcceleratorPress(S32 index)
{
   for (const std::unique_ptr<Menu>& menu : mMenus)
   {
      if (!menu->visible)
         continue;
      for (const std::unique_ptr<MenuItem>& item : menu->items)
      {
         if (item->acceleratorIndex != index)
            continue;
         char menuId[16];
         formatNumber(menuId, menu->id);
         // Called before the item's flags are read, so a script handler can still enable, disable
         // or hide the item for this same key press. A hidden item gets this call but is not
         // chosen; a hidden menu was skipped above.
         Con::executef(this, 3, "onMenuSelect", menuId, menu->text.c_str());
         if (item->visible)
            chooseItem(menu.get(), item.get());
         return;
      }
   }
}
