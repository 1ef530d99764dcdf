// GuiMenuBar: a horizontal bar of menus built by script calls. Each title opens its items as a
// pop-up list on a dialog layer above the bar; items carry accelerators, check marks in
// exclusive groups, enabled and visible flags and one level of submenu items. Choosing an item,
// by click, release, Return or its accelerator, calls script back on the bar.
//
// The pop-up is three internal classes: GuiMenuBackgroundCtrl covers the canvas and closes the
// menu on a click outside the list, GuiSubmenuBackgroundCtrl is its submenu variant (clicks
// outside its list fall through), and GuiMenuTextListCtrl draws the rows with their bitmaps,
// separators and submenu arrows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/lists/guiTextListCtrl.h"
#include "gui/utility/guiTickCtrl.h"

class GuiMenuBackgroundCtrl;
class GuiSubmenuBackgroundCtrl;
class GuiMenuTextListCtrl;

class GuiMenuBar : public GuiTickCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiMenuBar, GuiTickCtrl);

   struct Menu;

   struct MenuItem
   {
      std::string text;
      S32 id = 0;
      // The accelerator key text; empty when the item has none.
      std::string accelerator;
      S32 acceleratorIndex = 0;
      bool enabled = true;
      bool visible = true;
      S32 bitmapIndex = -1;
      S32 checkGroup = -1;
      bool isSubmenu = false;
      std::vector<std::unique_ptr<MenuItem>> submenuItems;
      // The menu that holds the parent item; set for submenu items only.
      Menu* parentMenu = nullptr;
   };
   using ItemList = std::vector<std::unique_ptr<MenuItem>>;

   struct Menu
   {
      std::string text;
      S32 id = 0;
      RectI bounds = RectI(0, 0, 0, 0);
      bool visible = true;
      S32 bitmapIndex = -1;
      bool drawBitmapOnly = false;
      bool drawBorder = true;
      ItemList items;
   };

   GuiMenuBar();
   ~GuiMenuBar() override;

   [[gnu::cold]] static void declareFields();

   // ---- GuiControl overrides ----------------------------------------------------------------
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void preRender() override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   void registerAccelerators() override;
   void onAcceleratorPress(S32 index) override;
   // Opens openMenu (replaces the control's command and "onAction").
   void onAction() override;
   // Counts the ticks the cursor rests over a title.
   void processTick() override;

   // ---- Menus and items ---------------------------------------------------------------------
   // An argument starting with a digit is an id, anything else a text compared ignoring case;
   // the first match wins, none gives null.
   Menu* findMenu(const char* textOrId);
   MenuItem* findItem(Menu* menu, const char* textOrId);
   // The item argument decides whether the submenu item is matched by id or by text.
   MenuItem* findSubmenuItem(Menu* menu, const char* item, const char* submenuItem);

   // False, with the digit message, for a text starting with a digit.
   bool addMenu(const char* text, S32 id);
   // Appends to the list (a menu's items or an item's submenu items); an item whose text
   // starts with a minus sign starts disabled.
   MenuItem* addItem(ItemList& items, const char* text, S32 id, const char* accelerator, S32 checkGroup);
   void clearMenus();
   // Checks the item in its list, unchecking the checked items of its group first; or unchecks.
   void setItemChecked(ItemList& items, MenuItem* item, bool checked);
   void markLayoutDirty() { mLayoutDirty = true; }
   void setMargins(S32 horizontal, S32 vertical, S32 bitmapToText);
   void setCheckmarkBitmapIndex(S32 index) { mCheckmarkBitmapIndex = index; }

   const std::vector<std::unique_ptr<Menu>>& getMenus() const { return mMenus; }
   Menu* getOpenMenu() const { return mOpenMenu; }
   Menu* getHoverMenu() const { return mHoverMenu; }
   MenuItem* getOpenSubmenuItem() const { return mOpenSubmenuItem; }
   GuiMenuTextListCtrl* getItemList() const { return mItemList; }
   GuiMenuTextListCtrl* getSubmenuList() const { return mSubmenuList; }
   GuiMenuBackgroundCtrl* getBackground() const { return mBackground; }
   const Point2I& getMaxBitmapSize() const { return mMaxBitmapSize; }
   S32 getHoverTickLimit() const { return mHoverTickLimit; }

   // ---- Menu operations ---------------------------------------------------------------------
   // The first visible menu whose title holds the canvas point.
   Menu* menuAtPoint(const Point2I& canvasPoint);
   void showMenu();
   // Closes the pop-up, choosing the list's selected row when there is one.
   void closeMenu();
   // Closes without choosing anything.
   void cancelMenu();
   void showSubmenu(S32 row, const Point2I& listOrigin, const Point2I& listExtent, const Point2I& cellSize);
   void closeSubmenu();
   void itemHighlighted(S32 row, const Point2I& listOrigin, const Point2I& listExtent, const Point2I& cellSize);
   // The cursor moved over the bar while a menu is open: opens the title under it.
   void switchMenu(const GuiEventRecord& event);
   void chooseItem(Menu* menu, MenuItem* item);

   // The row-th visible item of the list, or null.
   static MenuItem* visibleItem(const ItemList& items, S32 row);

private:
   // Builds one pop-up level inside the background: a frame holding the list of the visible
   // items. Returns the frame for the caller to place before pushPopup.
   GuiControl* buildPopup(const ItemList& items, bool isSubmenu, GuiMenuBackgroundCtrl* background, S32 cellHeight);
   // Pushes the background above the bar and gives its list the keyboard.
   void pushPopup(GuiMenuBackgroundCtrl* background);
   // Fills the list with one row per visible item and sets its cells and columns.
   void fillList(GuiMenuTextListCtrl* list, const ItemList& items, bool isSubmenu, S32 cellHeight);
   // Pops and deletes (once the current event is over) a background and what it holds.
   void dropBackground(GuiMenuBackgroundCtrl* background);
   void layoutMenus();
   void renderMenu(const Menu& menu, const Point2I& offset);
   // The bitmap cell, or null when the profile has no such cell.
   const RectI* bitmapCell(S32 index) const;
   // Text width and line height in the profile's font; 0 without a font.
   S32 textWidth(const std::string& text) const;
   S32 fontHeight() const;
   // Moves the hover to the menu (a new one restarts the hover count).
   void hoverOver(Menu* menu);

   GuiMenuBackgroundCtrl* mBackground = nullptr;
   GuiMenuTextListCtrl* mItemList = nullptr;
   GuiSubmenuBackgroundCtrl* mSubmenuBackground = nullptr;
   GuiMenuTextListCtrl* mSubmenuList = nullptr;
   std::vector<std::unique_ptr<Menu>> mMenus;
   Menu* mOpenMenu = nullptr;
   Menu* mHoverMenu = nullptr;
   MenuItem* mOpenSubmenuItem = nullptr;
   bool mLayoutDirty = true;
   S32 mNextAcceleratorIndex = 0;
   Point2I mMaxBitmapSize = Point2I(0, 0);
   S32 mCheckmarkBitmapIndex = 0;
   S32 mPadding = 0;
   S32 mHorizontalMargin = 6;
   S32 mVerticalMargin = 1;
   S32 mBitmapMargin = 2;
   S32 mHoverTicks = 0;
   bool mHoverCounting = false;
   S32 mHoverTickLimit = 30;
};

// Covers the whole canvas while a menu is open; a click outside the list closes the menu
// without a choice, and moving over another title of the bar switches to it.
class GuiMenuBackgroundCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiMenuBackgroundCtrl, GuiControl);

   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;

   GuiMenuBar* menuBar = nullptr;
   GuiMenuTextListCtrl* list = nullptr;
};

// The submenu's background: hit only where its list frame is, so other clicks reach the
// main menu's background below.
class GuiSubmenuBackgroundCtrl : public GuiMenuBackgroundCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiSubmenuBackgroundCtrl, GuiMenuBackgroundCtrl);

   bool pointInControl(const Point2I& parentCoordPoint) override;
};

// The rows of an open menu or submenu. Row text is "<bitmap char><submenu char>\t<text>\t<key>".
class GuiMenuTextListCtrl : public GuiTextListCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiMenuTextListCtrl, GuiTextListCtrl);

   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   bool onKeyDown(const GuiEventRecord& event) override;
   void onCellHighlighted(Point2I cell) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   // The row text of an item: its bitmap and submenu characters, text and accelerator, cut to
   // fit the 512-byte row without splitting a character.
   static std::string formatRow(const GuiMenuBar::MenuItem& item, bool inSubmenu);
   // Columns: the markers hidden, the text after the bitmap box, the key after the text.
   void setMenuColumns(S32 bitmapWidth, S32 widestText);
   // The menu sets the cell size itself; the list does not measure its rows.
   void setSize(Point2I size) override;

   GuiMenuBar* menuBar = nullptr;
   bool isSubmenu = false;
};
