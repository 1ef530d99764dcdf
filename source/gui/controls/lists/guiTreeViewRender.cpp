// GuiTreeViewCtrl drawing: the periodic rebuild, each row's connection lines, button, icons and
// highlighted text from the profile's bitmap array, and the drop marker while dragging.
#include <cmath>

#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "gl/glEntryPoints.h"
#include "gui/controls/lists/guiTreeViewCtrl.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "sim/simSet.h"

namespace
{
using Item = GuiTreeViewCtrl::Item;

// The counter must exceed this value, so the rebuild comes on the 31st preRender with a root,
// after which counting starts again from 0.
constexpr S32 RefreshInterval = 30;
constexpr S32 LockedIcon = 14;
constexpr S32 HiddenIcon = 11;

// The object must not be null. renderCell ensures this by leaving inspector items without an
// object undrawn before it calls renderItemIcons.
bool fieldIsTrue(SimObject* object, const char* field)
{
   const char* value = object->getDataField(StringTable::insert(field), nullptr);
   return value && strToBool(value);
}
} // namespace

void GuiTreeViewCtrl::preRender()
{
   Parent::preRender();
   if (!mRoot)
      return;
   if (++mRefreshCounter > RefreshInterval)
   {
      buildVisibleTree();
      mRefreshCounter = 0;
   }
}

void GuiTreeViewCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   dgl::setClipRect(updateRect);
   // The rest draws the drop marker, which needs a running drag and a target between two rows;
   // other drop positions get no line.
   if ((mDragMidPoint != DropAbove && mDragMidPoint != DropBelow) || !mMouseDragging || !mDragging)
      return;
   // With rows 20 high and the drag over row 4, the marker lies 80 below the offset for DropAbove
   // and 100 for DropBelow.
   const S32 y = offset.y + (mDragMidPoint == DropAbove ? mCurrentDragCell : mCurrentDragCell + 1) * mItemHeight;
   const ColorI grey(128, 128, 128, 255);
   glLineWidth(2.0f);
   dgl::drawLine(offset.x, y, offset.x + 250, y, grey);
   dgl::setBitmapModulation(ColorF(0.5f, 0.5f, 0.5f, 1.0f));
   dgl::drawRotatedSquare(Point2F(F32(offset.x + 125), F32(y)), 6.0f, F32(M_PI / 2));
   dgl::clearBitmapModulation();
   // Line width is global OpenGL state and would otherwise carry over into later drawing.
   glLineWidth(1.0f);
}

void GuiTreeViewCtrl::renderItemIcons(Item* item, S32& x, S32 y)
{
   auto drawIcon = [&](S32 index) {
      if (index <= 0 || index >= S32(IconCount) || !mIconTable[index].getEntry())
         return;
      const TextureHandle& icon = mIconTable[index];
      // The position moves by the icon's width before drawing, which leaves room for the connector
      // at the old x. With a connector and one icon both 16 wide, starting at 0, the icon lies at
      // 16; renderCell then adds the connector's 16 and the text part starts from 32.
      x += S32(icon.getWidth());
      const S32 drop = (mItemHeight - S32(icon.getHeight())) / 2;
      dgl::drawBitmap(icon, Point2I(x, y + (drop > 0 ? drop : 0)));
   };
   S32 icon = item->icon;
   if (item->isInspector())
   {
      SimObject* object = item->object;
      if (fieldIsTrue(object, "locked"))
         drawIcon(LockedIcon);
      if (fieldIsTrue(object, "hidden"))
         drawIcon(HiddenIcon);
      const bool group = dynamic_cast<SimGroup*>(object) != nullptr;
      // The instant group has its own pair, 3 open and 4 closed. Other parents use 1 for an open
      // group and 2 for a closed group or a set that is no group. Whatever is left keeps the
      // item's own icon.
      if (item == mInstantGroupItem && group)
         icon = item->isExpanded() ? 3 : 4;
      else if (item->isParent())
         icon = group && !item->isExpanded() ? 2 : (group ? 1 : 2);
   }
   else
      icon = item->isExpanded() ? item->expandedImage : item->normalImage;
   drawIcon(icon);
}

void GuiTreeViewCtrl::renderCell(Point2I offset, Point2I cell, bool, bool)
{
   if (mVisibleItems.empty() || cell.y < 0 || cell.y >= S32(mVisibleItems.size()) || !mProfile)
      return;
   Item* item = mVisibleItems[U32(cell.y)];
   if (item->isInspector() && !item->object)
      return;
   dgl::clearBitmapModulation();
   const Vector<RectI>& cells = mProfile->mBitmapArrayRects;
   auto drawCell = [&](S32 index, S32 x) -> S32 {
      // A cell missing from the profile's bitmap array is skipped and has width 0, so the rest of
      // the row moves left.
      if (index < 0 || index >= S32(cells.size()))
         return 0;
      dgl::drawBitmapSR(mProfile->mTextureHandle, Point2I(x, offset.y), cells[U32(index)]);
      return cells[U32(index)].extent.x;
   };
   if (mTreeFlags & DrawLines)
   {
      S32 x = offset.x + item->level * mTabSize;
      // The walk goes one column left per ancestor and draws a line where that ancestor has a
      // later sibling to connect to. At level 2 with tabs of 16, the parent's column is 16 and the
      // grandparent's is 0.
      for (Item* ancestor = item->parent; ancestor && x > offset.x; ancestor = ancestor->parent)
      {
         x -= mTabSize;
         if (ancestor->next)
            drawCell(11, x);
      }
   }
   S32 x = offset.x + item->level * mTabSize;
   if (item->isParent() && (item->flags & Item::HoverButton))
      drawCell(12, x);
   S32 connector;
   if (!item->isParent())
      connector = item->next ? 2 : 1;
   else
   {
      // Open parents use cells 3 to 6 and closed ones 7 to 10. A closed child with a next sibling
      // gets 7 + 2 + 1 = 10; the first top-level item skips the 2 because nothing lies above it.
      connector = item->isExpanded() ? 3 : 7;
      const bool firstTop = !item->parent && !item->previous;
      connector += (firstTop ? 0 : 2) + (item->next ? 1 : 0);
   }
   const S32 connectorWidth = drawCell(connector, x);
   renderItemIcons(item, x, offset.y);
   x += connectorWidth;

   GFont* font = mProfile->mFont;
   if (!font)
      return;
   char buffer[512];
   const char* text = item->displayText(buffer, sizeof(buffer));
   const S32 width = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(text)));
   x += mTextOffset;
   const RectI textBox(x, offset.y, width + 2 * mTextOffset, mCellSize.y);
   ColorI color = mProfile->mFontColors[0];
   if (item->isSelected())
   {
      dgl::drawRectFill(textBox, mProfile->mFillColorHL);
      color = mProfile->mFontColors[3];
   }
   else if (item->flags & Item::HoverText)
   {
      dgl::drawRectFill(textBox, mProfile->mFontColors[2]);
      color = mProfile->mFontColors[1];
   }
   // This comes after the selection and hover tests, so it replaces their text color but leaves
   // their background fill.
   if (item == mInstantGroupItem)
      color = mProfile->mFontColors[1];
   dgl::setBitmapModulation(color.toColorF());
   const S32 drop = (mItemHeight - S32(font->getHeight())) / 2;
   dgl::drawText(font, Point2I(x + 2, offset.y + (drop > 0 ? drop : 0)), reinterpret_cast<const UTF8*>(text),
                 mProfile->mFontColors, 9);
   dgl::clearBitmapModulation();
}
