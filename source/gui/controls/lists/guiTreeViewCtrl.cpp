// GuiTreeViewCtrl: fields, the item store with its free list, insertion and removal, inspector
// mode over a set of objects, the icon table, and building the visible rows.
#include "gui/controls/lists/guiTreeViewCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/memory.h"
#include "dgl/gFont.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "sim/simSet.h"

IMPLEMENT_CONSOLE_CLASS(GuiTreeViewCtrl);

namespace
{
using Item = GuiTreeViewCtrl::Item;

// The colon at the end does not add an empty sixth name: buildIconTable stops when nothing follows
// it.
const char* const DefaultIconList = "common/gui/images/default:common/gui/images/simgroup:"
                                    "common/gui/images/simgroupClosed:common/gui/images/simgroupSelected:"
                                    "common/gui/images/simgroupSelectedClosed:";

struct ClassIcon
{
   const char* className;
   S32 icon;
};

// Searched from the top by exact class name in iconForClass. A class that is not listed gets
// DefaultIcon.
const ClassIcon ClassIcons[] = {
   {"Sky", 23},           {"Sun", 25},          {"Lightning", 13},           {"Water", 28},
   {"WaterBlock", 28},    {"Terrain", 26},      {"TerrainBlock", 26},        {"AudioEmitter", 5},
   {"Precipitation", 21}, {"ParticleEmitter", 17}, {"ParticleEmitterNode", 17}, {"fxSunLight", 10},
   {"fxLight", 8},        {"fxShapeReplicator", 9}, {"fxFoliageReplicator", 7}, {"MissionArea", 16},
   {"Path", 18},          {"PathMarker", 19},   {"Marker", 19},              {"Trigger", 27},
   {"PhysicalZone", 20},  {"Camera", 6},        {"SimGroup", 1},             {"Interior", 12},
   {"InteriorInstance", 12}, {"TSStatic", 24},  {"Item", 22},
};

// Climbs the parent links, so the root counts as part of its own subtree and a null item gives
// false.
bool isInSubtree(const Item* item, const Item* root)
{
   for (; item; item = item->parent)
      if (item == root)
         return true;
   return false;
}
} // namespace

GuiTreeViewCtrl::GuiTreeViewCtrl()
{
   // One column and no rows yet; buildVisibleTree sets the row count. Editing stays off until open
   // is called with editable set.
   mSize.set(1, 0);
   mTreeFlags = DrawLines;
}

GuiTreeViewCtrl::~GuiTreeViewCtrl()
{
   clearTree();
}

void GuiTreeViewCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("TreeView");
   addField("tabSize", TypeS32, FieldOffset(mTabSize, GuiTreeViewCtrl));
   addField("textOffset", TypeS32, FieldOffset(mTextOffset, GuiTreeViewCtrl));
   addField("fullRowSelect", TypeBool, FieldOffset(mFullRowSelect, GuiTreeViewCtrl));
   addField("itemHeight", TypeS32, FieldOffset(mItemHeight, GuiTreeViewCtrl));
   addField("destroyTreeOnSleep", TypeBool, FieldOffset(mDestroyOnSleep, GuiTreeViewCtrl));
   addField("MouseDragging", TypeBool, FieldOffset(mMouseDragging, GuiTreeViewCtrl));
   addField("MultipleSelections", TypeBool, FieldOffset(mMultipleSelections, GuiTreeViewCtrl));
   addField("DeleteObjectAllowed", TypeBool, FieldOffset(mDeleteObjectAllowed, GuiTreeViewCtrl));
   addField("DragToItemAllowed", TypeBool, FieldOffset(mDragToItemAllowed, GuiTreeViewCtrl));
   endGroup("TreeView");
}

// ---- Wake and sleep ----------------------------------------------------------------------------

bool GuiTreeViewCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (!mProfile || mProfile->buildBitmapArray() <= 0)
      return false;
   // The tree is refilled on each wake when it is destroyed on sleep: the old items go first, then
   // the script's onWake can add new ones. The built-in icons are loaded only if onDefineIcons
   // does not answer true.
   if (mDestroyOnSleep)
   {
      clearTree();
      Con::executef(this, 1, "onWake");
      if (!strToBool(Con::executef(this, 1, "onDefineIcons")))
         buildIconTable(nullptr);
   }
   // Rows must fit both the text and the bitmaps, so the taller wins: a font height of 14 and a
   // first bitmap 18 high give rows of 18.
   if (mProfile->mAutoSizeHeight && !mFont.isNull())
      mItemHeight = std::max(S32(mFont->getHeight()), mProfile->mBitmapArrayRects[0].extent.y);
   return true;
}

void GuiTreeViewCtrl::onSleep()
{
   Parent::onSleep();
   if (mDestroyOnSleep)
      clearTree();
}

// ---- Item storage ------------------------------------------------------------------------------

S32 GuiTreeViewCtrl::iconForClass(const char* className)
{
   if (className)
      for (const ClassIcon& entry : ClassIcons)
         if (strCompare(entry.className, className) == 0)
            return entry.icon;
   return DefaultIcon;
}

// Prefers a released item over a new one. Such an item returns to the slot its id names, so ids
// always match slot + 1. The list is last in, first out: after removing 3 and then 5, the next
// item gets id 5 and the one after it id 3. Returns null when the store is full, which callers
// must check.
Item* GuiTreeViewCtrl::allocItem(S32 icon)
{
   Item* item = mFreeList;
   if (item)
   {
      mFreeList = item->next;
      mItems[U32(item->id - 1)] = item;
   }
   else
   {
      // Ids are 16-bit, so the store stops growing at the largest one.
      if (S32(mItems.size()) >= MaxItems)
      {
         Con::errorf("GuiTreeViewCtrl::allocItem: the tree already holds %d items!", MaxItems);
         return nullptr;
      }
      item = new Item;
      mItems.push_back(item);
      item->id = S16(mItems.size());
   }
   // A reused item still carries its old state, and its next still points into the free list, so
   // these are reset here. Text, value and object were already cleared by releaseItem.
   item->flags = 0;
   item->level = 0;
   item->parent = item->child = item->next = item->previous = nullptr;
   // An icon of 0 counts as not given and becomes DefaultIcon.
   item->icon = icon ? icon : DefaultIcon;
   item->profile = mProfile;
   item->textWidth = 0;
   item->normalImage = item->expandedImage = 0;
   ++mItemCount;
   return item;
}

// Takes the item out of its sibling chain and moves the parent's child or mRoot on to the next
// sibling when the item was first. This has to happen before next is cleared. The item's own
// parent pointer is left as it was, so whoever links it again must set it.
void GuiTreeViewCtrl::unlinkItem(Item* item)
{
   if (item->previous)
      item->previous->next = item->next;
   if (item->next)
      item->next->previous = item->previous;
   if (item->parent && item->parent->child == item)
      item->parent->child = item->next;
   if (mRoot == item)
      mRoot = item->next;
   item->next = item->previous = nullptr;
}

// Frees the item without touching its object: the object is the game's, and only
// deleteSelection deletes objects on purpose.
void GuiTreeViewCtrl::releaseItem(Item* item)
{
   item->object = nullptr;
   Memory::free(item->text);
   Memory::free(item->value);
   item->text = item->value = nullptr;
   // Must come before next is reused for the free list below, or the sibling chain would run on
   // into released items.
   unlinkItem(item);
   removeFirst(mSelectedItems, item);
   if (mInstantGroupItem == item)
      mInstantGroupItem = nullptr;
   // Emptying the slot makes look-ups by id fail and keeps clearTree from deleting the item twice,
   // once from the store and once from the free list.
   mItems[U32(item->id - 1)] = nullptr;
   item->next = mFreeList;
   mFreeList = item;
   --mItemCount;
}

// Releases the subtree from the bottom up. The loop ends because releaseItem unlinks the first
// child, which moves item->child to the next one.
void GuiTreeViewCtrl::removeChildren(Item* item)
{
   while (item->child)
   {
      Item* child = item->child;
      removeChildren(child);
      releaseItem(child);
   }
}

bool GuiTreeViewCtrl::removeItem(S32 id)
{
   // Id 0 stands for the whole tree, just as parent id 0 means the top level in insertItem.
   if (id == 0)
   {
      clearTree();
      return true;
   }
   Item* item = itemById(id);
   if (!item)
      return false;
   removeChildren(item);
   releaseItem(item);
   removeFirst(mVisibleItems, item);
   buildVisibleTree();
   return true;
}

// Deletes stored and released items alike and resets the state that points to them. No unlinking
// is needed, since nothing survives. mSelectedIds is not emptied here, so the ids outlive the
// items they were taken from.
void GuiTreeViewCtrl::clearTree()
{
   for (Item* item : mItems)
      if (item)
      {
         Memory::free(item->text);
         Memory::free(item->value);
         delete item;
      }
   while (mFreeList)
   {
      Item* next = mFreeList->next;
      delete mFreeList;
      mFreeList = next;
   }
   mItems.clear();
   mVisibleItems.clear();
   mSelectedItems.clear();
   mRoot = nullptr;
   mItemCount = 0;
   mLastSelectedId = 0;
   mInstantGroupItem = nullptr;
}

// Expects an item without siblings, as allocItem or unlinkItem leaves it. Finding the last sibling
// walks the whole chain, so the cost grows with the number of siblings.
void GuiTreeViewCtrl::appendChild(Item* parent, Item* item)
{
   item->parent = parent;
   Item* first = parent ? parent->child : mRoot;
   if (!first)
   {
      (parent ? parent->child : mRoot) = item;
      return;
   }
   Item* last = first;
   while (last->next)
      last = last->next;
   last->next = item;
   item->previous = last;
}

S32 GuiTreeViewCtrl::insertItem(S32 parentId, const char* text, const char* value, const char* iconClass,
                                S32 normalImage, S32 expandedImage)
{
   // The range is checked first because the id is used as an index just below. An id within range
   // can still name an emptied slot, which the second check catches.
   if (parentId < 0 || parentId > S32(mItems.size()))
   {
      Con::errorf("GuiTreeViewCtrl::insertItem: invalid parent id!");
      return 0;
   }
   Item* parent = parentId ? mItems[U32(parentId - 1)] : nullptr;
   if (parentId && !parent)
   {
      Con::errorf("GuiTreeViewCtrl::insertItem: parent item invalid!");
      return 0;
   }
   Item* item = allocItem(iconForClass(iconClass));
   if (!item)
      return 0;
   item->setText(text);
   item->setValue(value);
   item->setNormalImage(normalImage);
   item->setExpandedImage(expandedImage);
   appendChild(parent, item);
   // Under a collapsed parent the new item has no row, so the rows stay valid. A rebuild still
   // pending from earlier is carried out below all the same.
   if (!parent || parent->isExpanded())
      mTreeFlags |= RebuildPending;
   if (mTreeFlags & RebuildPending)
      buildVisibleTree();
   return item->id;
}

Item* GuiTreeViewCtrl::itemById(S32 id) const
{
   return id >= 1 && id <= S32(mItems.size()) ? mItems[U32(id - 1)] : nullptr;
}

// Looks only at plain items, in id order rather than tree order, and answers 0 when there is none,
// whereas findItemByObjectId answers -1.
S32 GuiTreeViewCtrl::findItemByName(const char* text) const
{
   for (const Item* item : mItems)
      if (item && !item->isInspector() && item->text && strCompare(item->text, text) == 0)
         return item->id;
   return 0;
}

S32 GuiTreeViewCtrl::findItemByObjectId(S32 objectId) const
{
   for (const Item* item : mItems)
      if (item && item->isInspector() && item->object && S32(item->object->getId()) == objectId)
         return item->id;
   return -1;
}

Item* GuiTreeViewCtrl::findChildByValue(Item* parent, const char* value) const
{
   for (Item* child = parent->child; child; child = child->next)
      if (child->value && strCompareNoCase(child->value, value) == 0)
         return child;
   return nullptr;
}

// ---- Inspector mode ----------------------------------------------------------------------------

void GuiTreeViewCtrl::open(SimSet* set, bool editable)
{
   // Old items go first, then the edit flag is set or cleared without touching the other flags,
   // and the icons are ready before the first item is added.
   clearTree();
   mTreeFlags = editable ? (mTreeFlags | EditAllowed) : (mTreeFlags & ~EditAllowed);
   if (!strToBool(Con::executef(this, 1, "onDefineIcons")))
      buildIconTable(nullptr);
   // Without a set there is nothing to inspect: the tree stays empty.
   if (set)
      addObjectItem(nullptr, set);
}

void GuiTreeViewCtrl::addObjectItem(Item* parent, SimObject* object)
{
   Item* item = allocItem(iconForClass(object->getClassName()));
   if (!item)
      return;
   item->flags |= Item::InspectorData;
   // The mark makes buildItem call buildVirtualChildren for the item, which is how the members of
   // a set get into the tree.
   if (dynamic_cast<SimSet*>(object))
      item->flags |= Item::AlwaysParent;
   item->setObject(object);
   if (parent)
      appendChild(parent, item);
   else
   {
      // A top-level object goes in front of the existing items, whereas appendChild would put it
      // last.
      item->next = mRoot;
      if (mRoot)
         mRoot->previous = item;
      mRoot = item;
   }
   if (!parent || parent->isExpanded())
      mTreeFlags |= RebuildPending;
   // When called from buildVirtualChildren during a walk this returns at once, and the walk
   // reaches the new child itself because children are visited afterwards.
   buildVisibleTree();
}

// Adds items for the set's members that have none below this item. A false result means the item
// has been released and must not be used again; true means the caller may go on, even if nothing
// was added.
bool GuiTreeViewCtrl::buildVirtualChildren(Item* item, bool force)
{
   if (!item->isInspector())
      return true;
   if (!item->object)
   {
      removeItem(item->id);
      return false;
   }
   // A collapsed set is not filled until it is expanded or the build is forced, so opening a large
   // set does not create items for everything inside it.
   if (!item->isExpanded() && !force)
      return true;
   SimSet* set = dynamic_cast<SimSet*>(item->object.getObject());
   if (!set)
      return true;
   for (U32 i = 0; i < set->size(); ++i)
   {
      SimObject* member = set->at(i);
      const S32 existing = findItemByObjectId(S32(member->getId()));
      // A member whose item already sits deeper in this subtree counts as present, so a rebuild
      // does not add it a second time.
      if (existing == -1 || !isInSubtree(itemById(existing), item))
         addObjectItem(item, member);
   }
   return true;
}

// The base tree has nothing to do here, as buildVirtualChildren fills sets during the build.
// Derived trees can override it.
bool GuiTreeViewCtrl::expandVirtualParent(Item*)
{
   return true;
}

bool GuiTreeViewCtrl::collapseVirtualParent(Item*)
{
   return true;
}

bool GuiTreeViewCtrl::buildIconTable(const char* list)
{
   const char* source = list ? list : DefaultIconList;
   char names[1024];
   // The list is copied because the splitting below writes terminators into it. Names past 1023
   // characters are cut off.
   strCopyN(names, source, sizeof(names) - 1);
   names[sizeof(names) - 1] = 0;
   if (char* tab = strFindChar(names, '\t'))
      *tab = 0;
   U32 index = 0;
   // Each colon is replaced by a terminator and the name before it loaded: "a:b:" fills slots 0
   // and 1, then stops at the empty rest. An empty name in the middle, as in "a::b", ends the list
   // too, and slots not reached keep their former textures.
   for (char* start = names; index < IconCount && *start;)
   {
      char* colon = strFindChar(start, ':');
      if (colon)
         *colon = 0;
      mIconTable[index++] = TextureHandle(start, TextureKindKeepBitmap, false);
      if (!colon)
         break;
      start = colon + 1;
   }
   return true;
}

// ---- Visible rows ------------------------------------------------------------------------------

void GuiTreeViewCtrl::buildItem(Item* item, U32 level, bool force)
{
   if (!item || !mActive || !mVisible || !mProfile)
      return;
   // The object may have been deleted since the last build, in which case the item goes instead of
   // getting a row.
   if (item->isInspector() && !item->object)
   {
      removeItem(item->id);
      return;
   }
   // Runs before the item's row is added and its children are visited, so new members appear in
   // this same walk.
   if ((item->flags & Item::AlwaysParent) && !buildVirtualChildren(item, force))
      return;
   item->level = U16(level);
   mVisibleItems.push_back(item);
   if (GFont* font = mProfile->mFont)
   {
      char buffer[512];
      S32 width = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(item->displayText(buffer, sizeof(buffer)))));
      // Reserves one tab and one row height per level, counting the item's own. At level 2 with a
      // tab of 16 and a height of 20 that is 48 + 60 = 108 pixels on top of the text.
      width += S32(level + 1) * mTabSize + S32(level + 1) * mItemHeight;
      if (!mProfile->mBitmapArrayRects.empty())
         width += mProfile->mBitmapArrayRects[0].extent.x;
      mMaxWidth = std::max(mMaxWidth, width);
   }
   if (item->isExpanded() || force)
      for (Item* child = item->child; child;)
      {
         // A child without an object removes itself while building, so step on first.
         Item* next = child->next;
         buildItem(child, level + 1, force);
         child = next;
      }
}

void GuiTreeViewCtrl::buildVisibleTree(bool force)
{
   // Reached when removing or adding items during a walk calls back here; a second walk would
   // clear mVisibleItems under the first.
   if (mTreeFlags & Building)
      return;
   // Pending is cleared at the start rather than the end, so a request raised during the walk is
   // still set afterwards.
   mTreeFlags = (mTreeFlags | Building) & ~RebuildPending;
   mMaxWidth = 0;
   mVisibleItems.clear();
   for (Item* item = mRoot; item;)
   {
      // Saved first because buildItem may release the item, after which its next belongs to the
      // free list.
      Item* next = item->next;
      buildItem(item, 0, force);
      item = next;
   }
   mCellSize.set(mMaxWidth + 1, mItemHeight);
   setSize(Point2I(1, S32(mVisibleItems.size())));
   // Needs the finished rows and runs while Building is still set, so a rebuild requested from
   // inside it returns at once.
   restoreSelectionMarks();
   mTreeFlags &= ~Building;
}

S32 GuiTreeViewCtrl::rowOf(const Item* item) const
{
   for (U32 row = 0; row < mVisibleItems.size(); ++row)
      if (mVisibleItems[row] == item)
         return S32(row);
   return -1;
}
