// GuiTabBookCtrl: shows one of its pages (GuiTabPageCtrl children) at a time under a strip of
// tabs, one per page, along one of its four sides. Tabs that do not fit wrap into further rows
// (columns), and every full row is stretched to the book's width; clicking a tab shows its page.
#pragma once

#include "core/vector.h"
#include "gui/core/guiControl.h"
#include "sim/simObject.h"

class GuiTabPageCtrl;

class GuiTabBookCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiTabBookCtrl, GuiControl);

   enum TabPosition : S32
   {
      AlignTop = 0,
      AlignBottom = 1,
      AlignLeft = 2,
      AlignRight = 3,
   };

   // One tab: its page, the row (top and bottom tabs) or column (side tabs) it sits in, and
   // its rectangle in the book's coordinates.
   struct TabHeader
   {
      GuiTabPageCtrl* page = nullptr;
      S32 row = -1;
      S32 column = -1;
      RectI rect = RectI(0, 0, 0, 0);
   };

   GuiTabBookCtrl();
   [[gnu::cold]] static void declareFields();

   // A page taken out of the book (not only a deleted one) loses its tab.
   void removeObject(SimObject* object) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void markDirty() override;
   bool onWake() override;
   void preRender() override;
   void onChildRemoved(GuiControl* child) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   void onChildAdded(GuiControl* child) override;
   bool editorMouseDown(const GuiEventRecord& event, Point2I offset) override;

   // Places the tabs in rows (columns), spreads the full ones, and sets the strip and page
   // areas.
   void layoutTabs();
   // Shows the page, hides the others and announces it with "onTabSelected".
   void activatePage(GuiTabPageCtrl* page);
   // Shows and announces every page whose title is the name, ignoring case.
   void activatePageByName(const char* name);
   // Pages 0 to count - 1; any other index does nothing.
   void activatePageByIndex(S32 index);
   // The page whose tab holds the point (book coordinates).
   GuiTabPageCtrl* tabAt(const Point2I& point) const;
   S32 tabTextWidth(GuiTabPageCtrl* page) const;
   // A new page of "GuiTabPageProfile" named after the book's and its own id.
   GuiTabPageCtrl* addNewPage();

   const Vector<TabHeader>& getTabs() const { return mTabs; }
   GuiTabPageCtrl* getActivePage() const { return mActivePage; }
   GuiTabPageCtrl* getHoverPage() const { return mHoverPage; }
   const RectI& getPageRect() const { return mPageRect; }
   const RectI& getTabStripRect() const { return mTabStripRect; }

private:
   bool horizontalTabs() const { return mTabPosition == AlignTop || mTabPosition == AlignBottom; }
   // Widens the tabs [first, end) of a full row by equal shares of the room left in it.
   void spreadLine(U32 first, U32 end, S32 leftover);
   void renderTab(const TabHeader& tab, const Point2I& offset);
   // Shows the pages the test picks, hides the others, announcing each shown one.
   template <class Picks>
   void activateWhere(Picks picks);

   RectI mPageRect = RectI(0, 0, 0, 0);
   RectI mTabStripRect = RectI(0, 0, 0, 0);
   Vector<TabHeader> mTabs;
   SimObjectPtr<GuiTabPageCtrl> mActivePage;
   SimObjectPtr<GuiTabPageCtrl> mHoverPage;
   S32 mMinTabWidth = 64;
   S32 mTabPosition = AlignTop;
   S32 mLastTabPosition = AlignTop;
   S32 mTabHeight = 24;
   S32 mLastTabHeight = 24;
   // The text width assumed for a title that cannot be measured (no text or no font): none,
   // so such a tab is MinTabWidth long with the default margins.
   S32 mDefaultTabWidth = 0;
   S32 mLastDefaultTabWidth = 0;
   S32 mTabMargin = 7;
   bool mHasBitmapArray = false;
   const RectI* mBitmapCells = nullptr;
};
