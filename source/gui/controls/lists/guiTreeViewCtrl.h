// GuiTreeViewCtrl: a one-column array control whose rows are the visible items of a tree. Items
// are plain (text, value, images, an icon by class name) or inspector items that stand for live
// objects, so that an opened set can be browsed and rearranged like a folder tree. The tree keeps
// its items in a store indexed by id - 1 with a free list, builds the visible rows from the
// expanded items, and keeps the selection by id so that it survives rebuilding.
#pragma once

#include "core/vector.h"
#include "dgl/textureHandle.h"
#include "gui/controls/lists/guiArrayCtrl.h"
#include "sim/simObject.h"

class GuiControlProfile;
class SimSet;

class GuiTreeViewCtrl : public GuiArrayCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiTreeViewCtrl, GuiArrayCtrl);

   static constexpr S32 MaxItems = 32767;
   static constexpr U32 IconCount = 32;
   static constexpr S32 DefaultIcon = 29;

   struct Item
   {
      enum Flag : U32
      {
         Selected = 0x1,
         Expanded = 0x2,
         HoverButton = 0x8,
         HoverText = 0x10,
         InspectorData = 0x20,
         AlwaysParent = 0x40,
      };

      U32 flags = 0;
      SimObjectPtr<GuiControlProfile> profile;
      S16 id = 0;
      U16 level = 0;
      Item* parent = nullptr;
      Item* child = nullptr;
      Item* next = nullptr;
      Item* previous = nullptr;
      S32 icon = 0;
      S32 textWidth = 0;
      U8 normalImage = 0;
      U8 expandedImage = 0;
      char* text = nullptr;
      char* value = nullptr;
      SimObjectPtr<SimObject> object;

      bool isInspector() const { return (flags & InspectorData) != 0; }
      bool isSelected() const { return (flags & Selected) != 0; }
      bool isExpanded() const;
      void setExpanded(bool expanded);
      bool isParent() const;
      // The object's id for an inspector item with an object, else the item id.
      S32 selectionId() const;
      // The text the row shows, written into the buffer for an inspector item.
      const char* displayText(char* buffer, U32 size) const;

      // Kind-checked accessors: the wrong kind prints an error and reads nothing.
      const char* getText() const;
      const char* getValue() const;
      SimObject* getObject() const;
      S32 getNormalImage() const;
      S32 getExpandedImage() const;
      void setText(const char* newText);
      void setValue(const char* newValue);
      void setObject(SimObject* newObject);
      void setNormalImage(S32 image);
      void setExpandedImage(S32 image);
      // Measures the display text in the profile's font; 0 without one.
      void refreshTextWidth();
   };

   enum TreeFlag : U32
   {
      RebuildPending = 0x1,
      EditAllowed = 0x4,
      DrawLines = 0x8,
      Building = 0x10,
   };

   // Where a drag would drop relative to the row under the mouse.
   enum DropPlace : S32
   {
      DropOnto = 0,
      DropAbove = 1,
      DropBelow = 2,
   };

   // Zones of a row found by locateItem.
   enum HitZone : U32
   {
      HitIndent = 1,
      HitButton = 2,
      HitLabel = 4,
      HitRow = 8,
   };

   GuiTreeViewCtrl();
   ~GuiTreeViewCtrl() override;

   [[gnu::cold]] static void declareFields();

   // ---- GuiControl / GuiArrayCtrl overrides -------------------------------------------------
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void preRender() override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   void onRightMouseDown(const GuiEventRecord& event) override;
   bool onKeyDown(const GuiEventRecord& event) override;

   // ---- Own virtual operations --------------------------------------------------------------
   virtual bool buildVirtualChildren(Item* item, bool force);
   virtual bool expandVirtualParent(Item* item);
   virtual bool collapseVirtualParent(Item* item);
   virtual void notifyItemSelected(Item* item);

   // ---- Item storage ------------------------------------------------------------------------
   Item* allocItem(S32 icon);
   void releaseItem(Item* item);
   bool removeItem(S32 id);
   void removeChildren(Item* item);
   void clearTree();
   S32 insertItem(S32 parentId, const char* text, const char* value, const char* iconClass, S32 normalImage,
                  S32 expandedImage);
   Item* itemById(S32 id) const;
   S32 findItemByName(const char* text) const;
   S32 findItemByObjectId(S32 objectId) const;
   Item* findChildByValue(Item* parent, const char* value) const;
   static S32 iconForClass(const char* className);

   // ---- Inspector mode ----------------------------------------------------------------------
   void open(SimSet* set, bool editable);
   void addObjectItem(Item* parent, SimObject* object);
   bool buildIconTable(const char* list);

   // ---- Selection ---------------------------------------------------------------------------
   void addSelection(S32 id);
   void removeSelection(S32 id);
   bool setItemSelected(S32 id, bool select);
   void clearSelection();
   void deleteSelection();
   void restoreSelectionMarks();
   void lockSelection(bool lock);

   // ---- Expansion, rows, editing ------------------------------------------------------------
   bool setItemExpanded(S32 id, bool expand);
   bool scrollVisible(Item* item);
   bool scrollVisibleByObjectId(S32 objectId);
   void buildVisibleTree(bool force = false);
   bool editItem(S32 id, const char* text, const char* value);
   void moveItemUp(S32 id);
   void moveItemDown(S32 id);
   const char* getTextToRoot(S32 id, const char* delimiter);

   // ---- Input helpers (used by the drag and key handling) -----------------------------------
   bool locateItem(const Point2I& canvasPoint, Item*& item, U32& zone);

   // ---- State readers -----------------------------------------------------------------------
   S32 getItemCount() const { return mItemCount; }
   Item* getRoot() const { return mRoot; }
   const Vector<Item*>& getVisibleItems() const { return mVisibleItems; }
   const Vector<Item*>& getSelectedItems() const { return mSelectedItems; }
   const Vector<S32>& getSelectedIds() const { return mSelectedIds; }
   S32 getLastSelectedId() const { return mLastSelectedId; }
   S32 getItemHeight() const { return mItemHeight; }
   U32 getTreeFlags() const { return mTreeFlags; }
   S32 getDragMidPoint() const { return mDragMidPoint; }
   Item* getInstantGroupItem() const { return mInstantGroupItem; }

protected:
   // Erases the first element equal to the value; false when there is none.
   template <class T>
   static bool removeFirst(Vector<T>& list, const T& value)
   {
      const S32 index = list.find_next(value);
      if (index < 0)
         return false;
      list.erase(U32(index));
      return true;
   }
   // Links the item as the last child of the parent, or the last top-level item.
   void appendChild(Item* parent, Item* item);
   void unlinkItem(Item* item);
   void buildItem(Item* item, U32 level, bool force);
   void markItem(Item* item);
   // Calls the script method on the tree with one number argument.
   void callWithId(const char* method, S32 id);
   // The stored item with the id, else the inspector item whose object has it.
   Item* itemOrObjectItem(S32 id) const;
   void hoverFromHit(const Point2I& canvasPoint, const Point2I& cell);
   void clearHover(const Point2I& cell);
   S32 rowOf(const Item* item) const;
   // Drag and drop and keyboard restructuring.
   void dropSelection();
   bool moveSelectedItem(Item* item, Item* target);
   void moveSetMembership(Item* item, Item* oldParent, SimSet* oldSet, bool parentChanged);
   bool navigateKey(Item* item, U8 keyCode);
   bool restructureKey(Item* item, U8 keyCode);
   void renderItemIcons(Item* item, S32& x, S32 y);

   Vector<Item*> mItems;
   Item* mFreeList = nullptr;
   S32 mItemCount = 0;
   Item* mRoot = nullptr;
   Vector<Item*> mVisibleItems;
   S32 mMaxWidth = 0;
   Vector<Item*> mSelectedItems;
   Vector<S32> mSelectedIds;
   S32 mLastSelectedId = 0;
   Item* mInstantGroupItem = nullptr;
   U32 mTreeFlags = 0;
   TextureHandle mIconTable[IconCount];

   S32 mTabSize = 16;
   S32 mTextOffset = 2;
   bool mFullRowSelect = false;
   S32 mItemHeight = 20;
   bool mDestroyOnSleep = true;
   bool mMouseDragging = true;
   bool mMultipleSelections = true;
   bool mDeleteObjectAllowed = true;
   bool mDragToItemAllowed = true;

   bool mDragging = false;
   S32 mCurrentDragCell = 0;
   S32 mPreviousDragCell = 0;
   S32 mDragMidPoint = DropOnto;
   S32 mOldDropRow = 0;
   S32 mRefreshCounter = 0;
};
