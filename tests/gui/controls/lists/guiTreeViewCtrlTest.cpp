// The tree view without a screen: item ids and their reuse, refused parents, removal that keeps
// inspected objects, the selection lists, and dragging items between sets through the mouse
// handlers (drops into a dragged item's own subtree refused whole), key navigation and Alt-arrow
// restructuring, and the script look-ups with their refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/lists/guiTreeViewCtrl.h"
#include "gui/guiTestSupport.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "sim/simSet.h"
#include "support/consoleCapture.h"

namespace
{
using Item = GuiTreeViewCtrl::Item;

// Fixture shared by the tree tests. A test builds its tree with makeTree and its objects with
// makeObject, then works either through script text (eval), through direct calls, or by handing
// events straight to the mouse and key handlers.
class GuiTreeView : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // Console variables do not belong to the fixture, so the log is emptied here. onSelect only
      // appends, which lets a test compare the order of several selections as one string.
      Con::setVariable("$log", "");
      Con::evaluate("function TestTree::onSelect(%this, %id) { $log = $log @ \"select \" @ %id @ \";\"; }"
                    "function TestTree::onDefineIcons(%this) { return true; }");
   }
   void TearDown() override
   {
      // The controls go first, so that no tree still shows the objects deleted below.
      deleteGuiObjects();
      // The entries are weak pointers that turn null when their object dies, so an object a test
      // has already deleted is skipped rather than deleted twice.
      for (SimObject* object : mObjects)
         if (object)
            object->deleteObject();
   }

   // An awake tree named TestTree inside a scroll control; its profile has a bitmap array of
   // 13 cells of 16 x 20 pixels (the tree refuses to wake without one).
   GuiTreeViewCtrl* makeTree()
   {
      GuiControlProfile* profile = makeProfile("GuiTreeTestProfile");
      // The cells lie side by side: cell i starts at x = i * 16, so the last one covers x 192 to
      // 208.
      for (S32 i = 0; i < 13; ++i)
         profile->mBitmapArrayRects.push_back(RectI(i * 16, 0, 16, 20));
      GuiScrollCtrl* scroll = makeControl<GuiScrollCtrl>(nullptr, RectI(0, 0, 300, 400), profile);
      mCanvas->addObject(scroll);
      GuiTreeViewCtrl* tree = new GuiTreeViewCtrl;
      // The profile has to be in place before the tree joins the scroll control. That control is
      // already on the canvas, so adding the tree wakes it, and the isAwake check below would fail
      // without the bitmap array.
      tree->changeProfile(profile);
      EXPECT_TRUE(tree->registerObject("TestTree"));
      tree->resize(Point2I(0, 0), Point2I(200, 20));
      scroll->addObject(tree);
      EXPECT_TRUE(tree->isAwake());
      return tree;
   }

   // Registers a new object and settles who deletes it. With a set, the object is left to that
   // set; without one, it goes into mObjects and TearDown deletes it. A null name registers it
   // unnamed.
   template <class T>
   T* makeObject(SimSet* set, const char* name = nullptr)
   {
      T* object = new T;
      EXPECT_TRUE(object->registerObject(name));
      if (set)
         set->addObject(object);
      else
         mObjects.push_back(object);
      return object;
   }

   // Wraps an expression as "return ...;" so that its value comes back as text. Numbers are
   // therefore compared as strings, such as "1" or "-1".
   static std::string eval(const std::string& statement) { return Con::evaluate(("return " + statement + ";").c_str()); }

   // Without a font the rows are one pixel wide, so the presses land at the rows' left edge.
   static GuiEventRecord at(GuiTreeViewCtrl* tree, S32 row, S32 x = 0)
   {
      GuiEventRecord event;
      // The point is in the vertical middle of the row, so rounding cannot push it into a
      // neighbour: with a row height of 20, row 2 gives y = 2 * 20 + 10 = 50. The handlers take
      // canvas points, hence the conversion.
      event.mousePoint = tree->localToCanvas(Point2I(x, row * tree->getItemHeight() + tree->getItemHeight() / 2));
      event.mouseClickCount = 1;
      return event;
   }

   // Presses on the row of the item, drags to the middle of the target's row and releases.
   static void drag(GuiTreeViewCtrl* tree, S32 itemId, S32 targetId)
   {
      // Searches the rows as they were last built, so callers must run buildVisibleTree after
      // expanding anything. An item inside a collapsed parent has no row and gives -1.
      auto rowOf = [tree](S32 id) {
         const Vector<Item*>& rows = tree->getVisibleItems();
         for (U32 row = 0; row < rows.size(); ++row)
            if (rows[row]->id == id)
               return S32(row);
         return -1;
      };
      const S32 from = rowOf(itemId), to = rowOf(targetId);
      // A failed ASSERT returns from drag only, not from the calling test. The caller's own checks
      // still run afterwards and fail as well.
      ASSERT_GE(from, 0);
      ASSERT_GE(to, 0);
      tree->onMouseDown(at(tree, from));
      tree->onMouseDragged(at(tree, to));
      tree->onMouseUp(at(tree, to));
   }

   // Holds just the objects made without a set; members of a group are not listed here.
   std::vector<SimObjectPtr<SimObject>> mObjects;
};

// Follows the free ids as a stack, last in and first out, through the script functions.
TEST_F(GuiTreeView, IdsStartAtOneAndTheMostRecentlyFreedIdIsReused)
{
   GuiTreeViewCtrl* tree = makeTree();
   EXPECT_EQ(eval("TestTree.insertItem(0, \"first\")"), "1");
   EXPECT_EQ(eval("TestTree.insertItem(0, \"second\")"), "2");
   EXPECT_EQ(eval("TestTree.insertItem(1, \"child\", \"v\")"), "3");
   // Removing item 1 takes its child 3 along, which leaves only item 2.
   EXPECT_EQ(eval("TestTree.removeItem(1)"), "1");
   EXPECT_EQ(tree->getItemCount(), 1);
   // The item is freed after its child, so its id comes back first.
   EXPECT_EQ(eval("TestTree.insertItem(0, \"again\")"), "1");
   // Id 3 was freed before id 1, so it is the second one to come back, ahead of the unused id 4.
   EXPECT_EQ(eval("TestTree.insertItem(0, \"more\")"), "3");
   EXPECT_EQ(eval("TestTree.getItemText(3)"), "more");
   // Root order follows insertion and not the id: the new item 1 was added after item 2, so it is
   // the next sibling of 2.
   EXPECT_EQ(eval("TestTree.getFirstRootItem()"), "2");
   EXPECT_EQ(eval("TestTree.getNextSibling(2)"), "1");
   EXPECT_EQ(eval("TestTree.removeItem(40000)"), "0");
}

TEST_F(GuiTreeView, OpeningWithoutASetLeavesTheTreeEmpty)
{
   GuiTreeViewCtrl* tree = makeTree();
   EXPECT_EQ(eval("TestTree.insertItem(0, \"old\")"), "1");
   // Opening a null set still clears the tree, including the item that was inserted by hand.
   tree->open(nullptr, false);
   EXPECT_EQ(tree->getItemCount(), 0);
   EXPECT_EQ(tree->getRoot(), nullptr);
}

TEST_F(GuiTreeView, InsertingUnderAMissingParentIsRefused)
{
   struct Case
   {
      const char* parent;
      const char* message;
   };
   // Ids 99 and -1 were never handed out. Id 2 was, but its item is removed before the loop, so it
   // gets past the range check and is refused by the second message.
   const Case cases[] = {
      {"99", "GuiTreeViewCtrl::insertItem: invalid parent id!"},
      {"-1", "GuiTreeViewCtrl::insertItem: invalid parent id!"},
      {"2", "GuiTreeViewCtrl::insertItem: parent item invalid!"},
   };
   GuiTreeViewCtrl* tree = makeTree();
   eval("TestTree.insertItem(0, \"a\")");
   eval("TestTree.insertItem(0, \"b\")");
   eval("TestTree.insertItem(0, \"c\")");
   eval("TestTree.removeItem(2)");
   for (const Case& c : cases)
   {
      // Each case has its own capture, so a message printed for one parent cannot satisfy the
      // check of the next.
      startConsoleCapture();
      EXPECT_EQ(eval(std::string("TestTree.insertItem(") + c.parent + ", \"x\")"), "0") << c.parent;
      EXPECT_NE(takeConsoleCapture().find(c.message), std::string::npos) << c.parent;
   }
   // Items 1 and 3 remain, so none of the refused inserts left an item behind.
   EXPECT_EQ(tree->getItemCount(), 2);
}

// Sets apart the two ways of removing: removeItem drops just the tree's entry, while
// deleteSelection deletes the object behind the selected item.
TEST_F(GuiTreeView, RemovingAnItemKeepsItsObjectAndDeletingTheSelectionDeletesIt)
{
   GuiTreeViewCtrl* tree = makeTree();
   SimGroup* group = makeObject<SimGroup>(nullptr, "TreeGroup");
   SimObject* kept = makeObject<SimObject>(group);
   SimObject* doomed = makeObject<SimObject>(group);
   // These references turn null when their object is deleted, so they can be tested after the
   // deletion, when the plain pointers could not.
   SimObjectPtr<SimObject> keptRef = kept, doomedRef = doomed;
   tree->open(group, true);
   tree->setItemExpanded(tree->getRoot()->id, true);
   tree->buildVisibleTree();
   // The three rows are the group and its two members.
   ASSERT_EQ(tree->getVisibleItems().size(), 3u);

   EXPECT_TRUE(tree->removeItem(tree->findItemByObjectId(S32(kept->getId()))));
   EXPECT_TRUE(bool(keptRef));
   EXPECT_TRUE(group->isMember(kept));

   tree->setItemSelected(tree->findItemByObjectId(S32(doomed->getId())), true);
   tree->deleteSelection();
   EXPECT_FALSE(bool(doomedRef));
   EXPECT_TRUE(tree->getSelectedIds().empty());
   tree->clearTree();
   EXPECT_TRUE(bool(keptRef));
}

TEST_F(GuiTreeView, SelectionListsFollowSelectAndDeselect)
{
   GuiTreeViewCtrl* tree = makeTree();
   for (const char* name : {"a", "b", "c"})
      tree->insertItem(0, name, "", nullptr, 0, 0);
   EXPECT_EQ(eval("TestTree.selectItem(3)"), "1");
   EXPECT_EQ(eval("TestTree.selectItem(1)"), "1");
   // The list is not in the order of selection: item 3 was selected first but is listed after item
   // 1. A space follows each id, the last one included.
   EXPECT_EQ(eval("TestTree.getSelectedItemList()"), "1 3 ");
   EXPECT_EQ(eval("TestTree.getSelectedItemsCount()"), "2");
   EXPECT_EQ(eval("TestTree.getSelectedItem()"), "1");
   // The items were inserted with a null object, so there is no object id to report and the result
   // is -1.
   EXPECT_EQ(eval("TestTree.getSelectedObject()"), "-1");
   EXPECT_EQ(Con::getVariable("$log"), std::string("select 3;select 1;"));
   // Deselecting goes through the same function with false as its second argument. It also returns
   // 1 when the item exists, while the unknown id 9 below returns 0.
   EXPECT_EQ(eval("TestTree.selectItem(3, false)"), "1");
   EXPECT_EQ(eval("TestTree.getSelectedItemList()"), "1 ");
   EXPECT_FALSE(tree->itemById(3)->isSelected());
   EXPECT_EQ(eval("TestTree.selectItem(9)"), "0");
   tree->clearSelection();
   EXPECT_EQ(eval("TestTree.getSelectedItemList()"), "");
   EXPECT_TRUE(tree->getSelectedItems().empty());
}

TEST_F(GuiTreeView, DraggingAnObjectOntoAGroupMovesItBetweenSets)
{
   GuiTreeViewCtrl* tree = makeTree();
   SimGroup* top = makeObject<SimGroup>(nullptr, "DragTop");
   SimGroup* left = makeObject<SimGroup>(top);
   SimGroup* right = makeObject<SimGroup>(top);
   SimObject* moved = makeObject<SimObject>(left);
   makeObject<SimObject>(right);
   tree->open(top, true);
   // The expanded state is set on the objects here, not on the items, and shows up as rows with
   // the build that follows: top, left, moved, right and the object in right make five.
   for (SimObject* object : {static_cast<SimObject*>(top), static_cast<SimObject*>(left), static_cast<SimObject*>(right)})
      object->setExpanded(true);
   tree->buildVisibleTree();
   ASSERT_EQ(tree->getVisibleItems().size(), 5u);

   const S32 movedItem = tree->findItemByObjectId(S32(moved->getId()));
   const S32 rightItem = tree->findItemByObjectId(S32(right->getId()));
   drag(tree, movedItem, rightItem);
   EXPECT_FALSE(left->isMember(moved));
   EXPECT_TRUE(right->isMember(moved));
   // The item keeps its id through the move, so the id looked up before the drag still finds it
   // under its new parent.
   EXPECT_EQ(tree->itemById(movedItem)->parent->id, rightItem);
}

// The rows are top 0, outer 1, inner 2 and other 3. Dropping outer on inner would make outer a
// member of its own descendant.
TEST_F(GuiTreeView, ADropIntoTheDraggedItemsOwnSubtreeMovesNothing)
{
   GuiTreeViewCtrl* tree = makeTree();
   SimGroup* top = makeObject<SimGroup>(nullptr, "DropTop");
   SimGroup* outer = makeObject<SimGroup>(top);
   SimGroup* inner = makeObject<SimGroup>(outer);
   SimObject* other = makeObject<SimObject>(top);
   tree->open(top, true);
   for (SimObject* object : {static_cast<SimObject*>(top), static_cast<SimObject*>(outer), static_cast<SimObject*>(inner)})
      object->setExpanded(true);
   tree->buildVisibleTree();

   const S32 outerItem = tree->findItemByObjectId(S32(outer->getId()));
   const S32 innerItem = tree->findItemByObjectId(S32(inner->getId()));
   // The other object is selected too: a refused drop must leave it where it was as well.
   tree->setItemSelected(tree->findItemByObjectId(S32(other->getId())), true);
   GuiEventRecord press = at(tree, 1);
   // With the control key held, the press on outer adds to the selection instead of replacing it,
   // so outer and other are dragged together.
   press.modifier = SI_LCTRL;
   tree->onMouseDown(press);
   ASSERT_EQ(tree->getSelectedItems().size(), 2u);
   const S32 innerRow = 2;
   tree->onMouseDragged(at(tree, innerRow));
   tree->onMouseUp(at(tree, innerRow));
   // Every link is checked: inner stays in outer, and outer and other both stay in top.
   EXPECT_EQ(tree->itemById(innerItem)->parent->id, outerItem);
   EXPECT_TRUE(outer->isMember(inner));
   EXPECT_TRUE(top->isMember(outer));
   EXPECT_TRUE(top->isMember(other));
}
} // namespace

namespace
{
TEST_F(GuiTreeView, ArrowKeysWalkTheVisibleItems)
{
   GuiTreeViewCtrl* tree = makeTree();
   const S32 a = tree->insertItem(0, "a", "", nullptr, 0, 0);
   const S32 a1 = tree->insertItem(a, "a1", "", nullptr, 0, 0);
   const S32 a2 = tree->insertItem(a, "a2", "", nullptr, 0, 0);
   const S32 b = tree->insertItem(0, "b", "", nullptr, 0, 0);
   tree->setItemExpanded(a, true);
   tree->buildVisibleTree();
   tree->setItemSelected(a, true);

   struct Step
   {
      U8 key;
      U8 modifier;
      S32 selected;
   };
   // The rows are a, a1, a2 and b. Down walks them in order and Up returns from b to a2. Left on
   // the childless a2 goes to its parent a, and Right on the expanded a goes to its first child
   // a1. Each step starts from the selection left by the one before, so their order matters.
   const Step walk[] = {
      {KEY_DOWN, 0, a1}, {KEY_DOWN, 0, a2}, {KEY_DOWN, 0, b}, {KEY_UP, 0, a2}, {KEY_LEFT, 0, a}, {KEY_RIGHT, 0, a1},
   };
   for (const Step& step : walk)
   {
      GuiEventRecord event;
      event.keyCode = step.key;
      event.modifier = step.modifier;
      EXPECT_TRUE(tree->onKeyDown(event)) << int(step.key);
      EXPECT_EQ(tree->getLastSelectedId(), step.selected) << int(step.key);
      // An arrow without a modifier moves the selection, so exactly one item stays selected at
      // each step.
      ASSERT_EQ(tree->getSelectedItems().size(), 1u);
   }
}

TEST_F(GuiTreeView, AltRightMovesAnObjectIntoThePreviousSiblingsSet)
{
   GuiTreeViewCtrl* tree = makeTree();
   SimGroup* top = makeObject<SimGroup>(nullptr, "AltTop");
   SimGroup* box = makeObject<SimGroup>(top);
   SimObject* loose = makeObject<SimObject>(top);
   tree->open(top, true);
   top->setExpanded(true);
   tree->buildVisibleTree();
   // The item id is looked up once and used after the move too, since restructuring keeps the
   // item.
   const S32 looseItem = tree->findItemByObjectId(S32(loose->getId()));
   tree->setItemSelected(looseItem, true);
   GuiEventRecord event;
   event.keyCode = KEY_RIGHT;
   event.modifier = SI_LALT;
   EXPECT_TRUE(tree->onKeyDown(event));
   EXPECT_TRUE(box->isMember(loose));
   EXPECT_FALSE(top->isMember(loose));
   EXPECT_EQ(tree->itemById(looseItem)->parent->id, tree->findItemByObjectId(S32(box->getId())));
   // Only the key changes; the Alt modifier is still set in the event. Alt-left takes the object
   // out of box and puts it back into the set that holds box.
   event.keyCode = KEY_LEFT;
   EXPECT_TRUE(tree->onKeyDown(event));
   EXPECT_TRUE(top->isMember(loose));
   EXPECT_FALSE(box->isMember(loose));
}

TEST_F(GuiTreeView, ScriptLookupsAndTheirRefusals)
{
   struct Case
   {
      const char* statement;
      const char* result;
      const char* message; // "" when none is expected
   };
   // The items form one chain: top is 1, mid is 2 and leaf is 3. The rows share this tree and run
   // in order: editItem renames mid to "middle", so a look-up of "mid" has to come before it.
   const Case cases[] = {
      {"TestTree.getTextToRoot(3, \"/\")", "top/mid/leaf", ""},
      {"TestTree.getTextToRoot(9, \"/\")", "", "GuiTreeViewCtrl::getTextToRoot: invalid start item id!"},
      {"TestTree.findItemByName(\"mid\")", "2", ""},
      {"TestTree.getChild(9)", "0", "GuiTreeViewCtrl::getChild: invalid item id!"},
      {"TestTree.getParent(3)", "2", ""},
      {"TestTree.getItemValue(2)", "v2", ""},
      {"TestTree.editItem(2, \"middle\", \"w\")", "1", ""},
      {"TestTree.expandItem(9)", "0", "GuiTreeViewCtrl::setItemExpanded: invalid item id!"},
      {"TestTree.findItemByObjectId(1)", "-1", ""},
   };
   makeTree();
   eval("TestTree.insertItem(0, \"top\")");
   eval("TestTree.insertItem(1, \"mid\", \"v2\")");
   eval("TestTree.insertItem(2, \"leaf\")");
   for (const Case& c : cases)
   {
      startConsoleCapture();
      EXPECT_EQ(eval(c.statement), c.result) << c.statement;
      const std::string console = takeConsoleCapture();
      // For a row with an empty message just the result is checked, not that the console stayed
      // silent.
      if (c.message[0])
      {
         EXPECT_NE(console.find(c.message), std::string::npos) << c.statement;
      }
   }
   startConsoleCapture();
   // Item 1 is the only root, so there is no earlier sibling for it to move above.
   eval("TestTree.moveItemUp(1)");
   EXPECT_NE(takeConsoleCapture().find("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!"), std::string::npos);
}

TEST_F(GuiTreeView, ExpandingChangesNoRowUntilTheNextBuild)
{
   GuiTreeViewCtrl* tree = makeTree();
   const S32 parent = tree->insertItem(0, "parent", "", nullptr, 0, 0);
   tree->insertItem(parent, "child", "", nullptr, 0, 0);
   EXPECT_EQ(tree->getVisibleItems().size(), 1u);
   EXPECT_TRUE(tree->setItemExpanded(parent, true));
   // setItemExpanded returns true and changes the item's state, but the row list stays as last
   // built. Code that needs the new rows must call buildVisibleTree first.
   EXPECT_EQ(tree->getVisibleItems().size(), 1u);
   tree->buildVisibleTree();
   EXPECT_EQ(tree->getVisibleItems().size(), 2u);
}
} // namespace

namespace
{
TEST_F(GuiTreeView, IdsStopAtTheLargestSixteenBitId)
{
   GuiTreeViewCtrl* tree = makeTree();
   // Children of a collapsed parent need no rebuild, so the store fills quickly.
   const S32 parent = tree->insertItem(0, "parent", "", nullptr, 0, 0);
   // The parent holds id 1, so pass i must return i + 1, and the last pass returns MaxItems. The
   // ASSERT stops the loop at the first wrong id instead of reporting thousands.
   for (S32 i = 1; i < GuiTreeViewCtrl::MaxItems; ++i)
      ASSERT_EQ(tree->insertItem(parent, "child", "", nullptr, 0, 0), i + 1);
   startConsoleCapture();
   // With no id left, the insert prints a message and returns 0, the same value as for a refused
   // parent, and the count stays at MaxItems.
   EXPECT_EQ(tree->insertItem(parent, "one too many", "", nullptr, 0, 0), 0);
   EXPECT_NE(takeConsoleCapture().find("GuiTreeViewCtrl::allocItem"), std::string::npos);
   EXPECT_EQ(tree->getItemCount(), GuiTreeViewCtrl::MaxItems);
   EXPECT_EQ(tree->itemById(GuiTreeViewCtrl::MaxItems + 1), nullptr);
   // A freed id is taken again once the store is full.
   EXPECT_TRUE(tree->removeItem(GuiTreeViewCtrl::MaxItems));
   EXPECT_EQ(tree->insertItem(parent, "again", "", nullptr, 0, 0), GuiTreeViewCtrl::MaxItems);
}
} // namespace
