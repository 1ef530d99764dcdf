// GuiTabBookCtrl: fields, the tab layout, the pages following the child list, activation and
// the script methods.
#include "gui/containers/guiTabBookCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiTabPageCtrl.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

// Keeps one header per page child in mTabs and derives the tab rectangles, the strip and the page
// area from that list. Those rectangles are written by layoutTabs, so a new size, title, tab
// position or added page runs it, and pages are then sized from mPageRect. A page handed to
// onChildAdded gets its header, a fresh layout, its size and then activation, while another kind
// of child is passed on to the active page or the book's parent. Activation by page, name or index
// ends in activateWhere, which sets visibility and mActivePage and calls the script.
IMPLEMENT_CONSOLE_CLASS(GuiTabBookCtrl);

namespace
{
const EnumTable::Enums TabPositionEnums[] = {
   {GuiTabBookCtrl::AlignTop, "Top"},
   {GuiTabBookCtrl::AlignBottom, "Bottom"},
   {GuiTabBookCtrl::AlignLeft, "Left"},
   {GuiTabBookCtrl::AlignRight, "Right"},
};
const EnumTable TabPositionTable = {4, TabPositionEnums};
} // namespace

GuiTabBookCtrl::GuiTabBookCtrl() : mTabs(12)
{
   mBounds.extent = Point2I(400, 300);
   mIsContainer = true;
}

void GuiTabBookCtrl::declareFields()
{
   Parent::declareFields();
   addField("TabPosition", TypeEnum, FieldOffset(mTabPosition, GuiTabBookCtrl), 1, &TabPositionTable);
   addField("TabHeight", TypeS32, FieldOffset(mTabHeight, GuiTabBookCtrl));
   addField("TabMargin", TypeS32, FieldOffset(mTabMargin, GuiTabBookCtrl));
   addField("MinTabWidth", TypeS32, FieldOffset(mMinTabWidth, GuiTabBookCtrl));
}

S32 GuiTabBookCtrl::tabTextWidth(GuiTabPageCtrl* page) const
{
   if (!page || !page->getText()[0] || !mProfile || mProfile->mFont.isNull())
      return mDefaultTabWidth;
   const char* text = page->getText();
   return S32(mProfile->mFont->getStrNWidth(reinterpret_cast<const UTF8*>(text), U32(strlen(text))));
}

// Each tab grows by one share and moves by the shares of the tabs before it, so neighbours stay
// edge to edge. A leftover of 32 over three tabs gives shares of 10 and shifts of 0, 10 and 20;
// the 2 pixels lost to integer division stay free at the end. An empty range returns before the
// division by its length.
void GuiTabBookCtrl::spreadLine(U32 first, U32 end, S32 leftover)
{
   if (end <= first)
      return;
   const S32 share = leftover / S32(end - first);
   for (U32 i = first; i < end; i++)
   {
      RectI& rect = mTabs[i].rect;
      const S32 shift = S32(i - first) * share;
      if (horizontalTabs())
         rect.point.x += shift, rect.extent.x += share;
      else
         rect.point.y += shift, rect.extent.y += share;
   }
}

void GuiTabBookCtrl::layoutTabs()
{
   if (mTabs.empty() || mTabHeight <= 0)
      return;
   const Point2I& extent = mBounds.extent;
   const bool horizontal = horizontalTabs();
   const S32 room = horizontal ? extent.x : extent.y;
   S32 line = 0;
   S32 used = 0;
   U32 lineStart = 0;
   for (U32 i = 0; i < mTabs.size(); i++)
   {
      TabHeader& tab = mTabs[i];
      // With the default margin of 7 and minimum of 64, a title 80 wide makes a tab of 94, while
      // one 40 wide would need 54 and gets 64.
      const S32 length = std::max(tabTextWidth(tab.page) + 2 * mTabMargin, mMinTabWidth);
      if (used + length > room)
      {
         spreadLine(lineStart, i, room - used);
         line++;
         used = 0;
         lineStart = i;
      }
      switch (mTabPosition)
      {
      case AlignTop: tab.rect = RectI(used, line * mTabHeight, length, mTabHeight); break;
      case AlignBottom: tab.rect = RectI(used, extent.y - (line + 1) * mTabHeight, length, mTabHeight); break;
      case AlignLeft: tab.rect = RectI(line * mTabHeight, used, mTabHeight, length); break;
      default: tab.rect = RectI(extent.x - (line + 1) * mTabHeight, used, mTabHeight, length); break;
      }
      (horizontal ? tab.row : tab.column) = line;
      used += length;
   }

   // The last line's index is zero-based, hence the 1: two lines of 24 give a strip of 48, and the
   // page area gets the rest.
   const S32 strip = (line + 1) * mTabHeight;
   switch (mTabPosition)
   {
   case AlignTop:
      mTabStripRect = RectI(0, 0, extent.x, strip);
      mPageRect = RectI(0, strip, extent.x, extent.y - strip);
      break;
   case AlignBottom:
      mTabStripRect = RectI(0, extent.y - strip, extent.x, strip);
      mPageRect = RectI(0, 0, extent.x, extent.y - strip);
      break;
   case AlignLeft:
      mTabStripRect = RectI(0, 0, strip, extent.y);
      mPageRect = RectI(strip, 0, extent.x - strip, extent.y);
      break;
   default:
      mTabStripRect = RectI(extent.x - strip, 0, strip, extent.y);
      mPageRect = RectI(0, 0, extent.x - strip, extent.y);
      break;
   }
}

GuiTabPageCtrl* GuiTabBookCtrl::tabAt(const Point2I& point) const
{
   // Under the same conditions layoutTabs returns early, so the stored rectangles may be out of
   // date and must not be matched.
   if (mTabs.empty() || mTabHeight <= 0)
      return nullptr;
   for (const TabHeader& tab : mTabs)
      if (tab.rect.pointInRect(point))
         return tab.page;
   return nullptr;
}

void GuiTabBookCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The parent class goes first because layoutTabs reads mBounds, and the pages come last because
   // they take the mPageRect it computes. Hidden pages are resized too, so showing one later needs
   // no resize.
   Parent::resize(newPosition, newExtent);
   layoutTabs();
   for (SimObject* object : *this)
      static_cast<GuiControl*>(object)->resize(mPageRect.point, mPageRect.extent);
}

void GuiTabBookCtrl::onChildResized(GuiControl* child)
{
   child->resize(mPageRect.point, mPageRect.extent);
}

void GuiTabBookCtrl::markDirty()
{
   // A changed title arrives here, since GuiTabPageCtrl::setText marks its parent dirty and tab
   // lengths depend on the titles.
   Parent::markDirty();
   layoutTabs();
}

void GuiTabBookCtrl::preRender()
{
   // The fields are registered by member offset, with no setter here to react to a change, so the
   // values are compared with those of the last pass.
   if (mTabPosition == mLastTabPosition && mTabHeight == mLastTabHeight && mDefaultTabWidth == mLastDefaultTabWidth)
      return;
   mLastTabPosition = mTabPosition;
   mLastTabHeight = mTabHeight;
   mLastDefaultTabWidth = mDefaultTabWidth;
   layoutTabs();
   // Resizing to the present bounds carries the new mPageRect to the pages, which layoutTabs does
   // not touch.
   resize(getPosition(), getExtent());
}

bool GuiTabBookCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   const S32 cells = mProfile ? mProfile->buildBitmapArray() : 0;
   mHasBitmapArray = cells != 0;
   // This points into the profile's own array, not at a copy, so it relies on that array staying
   // in place.
   mBitmapCells = mHasBitmapArray ? mProfile->mBitmapArrayRects.address() : nullptr;
   return true;
}

void GuiTabBookCtrl::onChildAdded(GuiControl* child)
{
   if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child))
   {
      TabHeader tab;
      tab.page = page;
      mTabs.push_back(tab);
      // The layout comes before the page is sized because the new tab may open another line and
      // shrink the page area.
      layoutTabs();
      page->resize(mPageRect.point, mPageRect.extent);
      activatePage(page);
      return;
   }
   Con::warnf("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page");
   removeObject(child);
   if (mActivePage)
   {
      mActivePage->addObject(child);
      return;
   }
   Con::warnf("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new child control to, placing on parent");
   if (GuiControl* parent = getParent())
      parent->addObject(child);
}

// Clears the active and hover pointers if they name the child, then lets the first remaining tab's
// page become mActivePage. Repeating the call for the same page finds no header and changes
// nothing more.
void GuiTabBookCtrl::onChildRemoved(GuiControl* child)
{
   for (U32 i = 0; i < mTabs.size(); i++)
      if (mTabs[i].page == child)
      {
         mTabs.erase(i);
         if (mActivePage == child)
            mActivePage = nullptr;
         break;
      }
   if (mHoverPage == child)
      mHoverPage = nullptr;
   if (mTabs.empty())
      mActivePage = nullptr;
   else if (!mActivePage)
      mActivePage = mTabs[0].page;
}

void GuiTabBookCtrl::removeObject(SimObject* object)
{
   // The object is still examined after this call, so the call must leave it alive.
   Parent::removeObject(object);
   if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(object))
      onChildRemoved(page);
}

template <class Picks>
void GuiTabBookCtrl::activateWhere(Picks picks)
{
   // The callback may change the pages: the list is read afresh at every step.
   for (U32 i = 0; i < mTabs.size(); i++)
   {
      GuiTabPageCtrl* page = mTabs[i].page;
      if (!picks(page))
      {
         page->setVisible(false);
         continue;
      }
      // When several titles match, the last one in tab order remains mActivePage.
      mActivePage = page;
      page->setVisible(true);
      // The title is copied because the script may rename or delete the page while the string is
      // in use.
      const std::string title = page->getText();
      Con::executef(this, 2, "onTabSelected", title.c_str());
   }
}

void GuiTabBookCtrl::activatePage(GuiTabPageCtrl* page)
{
   activateWhere([page](GuiTabPageCtrl* candidate) { return candidate == page; });
}

void GuiTabBookCtrl::activatePageByName(const char* name)
{
   activateWhere([name](GuiTabPageCtrl* candidate) { return strCompareNoCase(candidate->getText(), name) == 0; });
}

void GuiTabBookCtrl::activatePageByIndex(S32 index)
{
   // The test is made on the signed value, so -1 is refused before the cast could turn it into a
   // huge index.
   if (index >= 0 && index < S32(mTabs.size()))
      activatePage(mTabs[U32(index)].page);
}

GuiTabPageCtrl* GuiTabBookCtrl::addNewPage()
{
   GuiTabPageCtrl* page = new GuiTabPageCtrl;
   page->setField("profile", "GuiTabPageProfile");
   // Registration comes before naming and adding, so on failure the page belongs to no book yet
   // and is deleted here; the caller gets null.
   if (!page->registerObject())
   {
      delete page;
      return nullptr;
   }
   char name[64];
   snprintf(name, sizeof(name), "TabBookPage%u_%u", getId(), page->getId());
   page->assignName(name);
   addObject(page);
   return page;
}

ConsoleMethod(GuiTabBookCtrl, addPage, void, 2, 2, "() Empty")
{
   object->addNewPage();
}

// The argument counts include two leading entries, as the 2 of the argument-free addPage shows, so
// the index is argv[2].
ConsoleMethod(GuiTabBookCtrl, selectPage, void, 3, 3, "(pageIndex) Shows the page at that index.")
{
   object->activatePageByIndex(strToInt(argv[2]));
}

ConsoleMethod(GuiTabBookCtrl, selectPageName, void, 3, 3, "(pageName) Shows the page of that title.")
{
   object->activatePageByName(argv[2]);
}
