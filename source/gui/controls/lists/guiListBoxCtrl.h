// GuiListBoxCtrl: a vertical list of text items, each with an optional colour box and an integer
// of the caller's, selected singly or many at a time (Ctrl toggles, Shift selects a range), with
// script callbacks on selection, unselection and double click. It sizes itself to its items.
#pragma once

#include "core/vector.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiListBoxCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiListBoxCtrl, GuiControl);

   struct ListBoxItem
   {
      StringTableEntry text = nullptr;
      bool selected = false;
      S32 itemData = 0;
      ColorF color;
      bool hasColor = false;
   };

   GuiListBoxCtrl();
   ~GuiListBoxCtrl() override;

   [[gnu::cold]] static void declareFields();

   // ---- GuiControl overrides ----------------------------------------------------------------
   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;

   // ---- Own virtual operation ---------------------------------------------------------------
   virtual void onRenderItem(const RectI& itemRect, ListBoxItem* item);

   // ---- Items and selection -----------------------------------------------------------------
   void updateSize();
   // The new item's index, -1 when refused (no text, or the "no colour" colour).
   S32 insertItem(S32 index, const char* text, S32 itemData, const ColorF* color = nullptr);
   S32 addItem(const char* text, S32 itemData, const ColorF* color = nullptr);
   void deleteItem(S32 index);
   void clearItems();
   void addSelection(ListBoxItem* item, S32 index);
   void removeSelection(ListBoxItem* item, S32 index);
   void clearSelection();
   S32 getSelectedItem() const;
   S32 findItemText(const char* text, bool caseSensitive) const;
   void setCurSelRange(S32 start, S32 stop);
   bool isValidIndex(S32 index) const { return index >= 0 && index < S32(mItems.size()); }

   U32 getItemCount() const { return mItems.size(); }
   ListBoxItem* getItem(S32 index) const { return mItems[U32(index)]; }
   const Vector<ListBoxItem*>& getSelection() const { return mSelection; }
   void setMultipleSelection(bool allow) { mMultipleSelections = allow; }
   const Point2I& getItemSize() const { return mItemSize; }

protected:
   S32 indexOf(const ListBoxItem* item) const;
   // Calls the script callback with the index and the item's text when the object defines it.
   void notify(const char* callback, S32 index, const ListBoxItem* item);

   Vector<ListBoxItem*> mItems;
   Vector<ListBoxItem*> mSelection;
   bool mMultipleSelections = true;
   Point2I mItemSize = Point2I(10, 20);
   bool mFitParentWidth = true;
   ListBoxItem* mLastClickItem = nullptr;
};

// Reads a colour given as three words (red, green and blue floats) with alpha 1; false when the
// text does not hold exactly three words.
bool parseListBoxColor(const char* text, ColorF& color);
