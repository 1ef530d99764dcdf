// Tests of link points (ids, shared offsets, removal order) and of mounting: rigid and force
// mounts, refused mounts and cycles, flips, and what removal of points and parents does.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "H2D/scene/sceneGraphWithoutTileMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every test starts with an object model and one empty-handed scene graph of its own; objects made
// through addObject() join that graph unless another is named.
class Mounting : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = addSceneGraphWithoutTileMap(objects);
   }

   h2dSceneObject* addObject(h2dSceneGraph* into = nullptr)
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject);
      (into ? into : graph)->addToScene(object, true);
      return object;
   }

   // Gives the ids in stored order rather than sorted, so a test sees both which points are left
   // and where a removal moved them.
   static std::vector<S32> ids(const h2dSceneObject* object)
   {
      std::vector<S32> list;
      for (const h2dSceneObject::LinkPoint& point : object->getLinkPoints())
         list.push_back(point.id);
      return list;
   }

   // A force of zero makes the mount rigid. The result is the id of the link point used on the
   // parent, or -1 when the mount is refused.
   static S32 rigidMount(h2dSceneObject* child, h2dSceneObject* parent, const h2dVector& offset = h2dVector())
   {
      return child->mount(parent, offset, 0.0f, true, true, true, true);
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};
} // namespace

TEST_F(Mounting, LinkPointIdsReuseTheSmallestFree)
{
   h2dSceneObject* object = addObject();
   EXPECT_EQ(object->addLinkPoint(h2dVector(0.5f, 0.5f)), 1);
   // A repeated offset adds a use to the existing point instead of a second point, so two removals
   // are needed before it goes.
   EXPECT_EQ(object->addLinkPoint(h2dVector(0.5f, 0.5f)), 1) << "the same offset shares the point";
   object->removeLinkPoint(1);
   EXPECT_EQ(object->getLinkPoints().size(), 1u) << "one use is left";
   object->removeLinkPoint(1);
   EXPECT_TRUE(object->getLinkPoints().empty());

   EXPECT_EQ(object->addLinkPoint(h2dVector(-1, 0)), 1);
   EXPECT_EQ(object->addLinkPoint(h2dVector(0, -1)), 2);
   EXPECT_EQ(object->addLinkPoint(h2dVector(1, 0)), 3);
   object->removeLinkPoint(2);
   // Ids 1 and 3 are still taken, so the freed 2 is handed out again rather than 4. The stored
   // order is now 1, 3, 2.
   EXPECT_EQ(object->addLinkPoint(h2dVector(0, 1)), 2);
   object->removeLinkPoint(1);
   // Removing id 1 from 1, 3, 2 moves the last entry to the front, which gives 2, 3.
   EXPECT_EQ(ids(object), (std::vector<S32>{2, 3}));
   object->removeLinkPoint(2);
   EXPECT_EQ(object->addLinkPoint(h2dVector(0.25f, 0)), 1);
   EXPECT_EQ(ids(object), (std::vector<S32>{3, 1}));

   startConsoleCapture();
   // An unknown id is only warned about. The search text has to carry the name removeMountNode,
   // because that is what the console message says.
   object->removeLinkPoint(9);
   EXPECT_NE(takeConsoleCapture().find("h2dSceneObject::removeMountNode() - Couldn't find mount-ID (9)"),
             std::string::npos);
}

TEST_F(Mounting, RemovingTheFirstOfThreePointsMovesTheLastIntoItsPlace)
{
   h2dSceneObject* object = addObject();
   for (F32 x : {-1.0f, 0.0f, 1.0f})
      object->addLinkPoint(h2dVector(x, 0));
   // Removal does not keep the order: 1, 2, 3 becomes 3, 2. A point's index can therefore change
   // when another one goes, while its id stays, so hold on to ids and not indices.
   object->removeLinkPoint(1);
   EXPECT_EQ(ids(object), (std::vector<S32>{3, 2}));
   EXPECT_EQ(object->addLinkPoint(h2dVector(0, 1)), 1);
   EXPECT_EQ(ids(object), (std::vector<S32>{3, 2, 1}));
}

TEST_F(Mounting, LinkPointsTurnWithTheObjectAndMirrorWithItsFlips)
{
   h2dSceneObject* object = addObject();
   // The area is centred on (10, 5) with half sizes 10 and 5. Offsets count in half sizes, so 0.5
   // lies 5 units right of the centre, at x = 15.
   object->setArea(h2dVector(0, 0), h2dVector(20, 10));
   const S32 id = object->addLinkPoint(h2dVector(0.5f, 0));
   EXPECT_FLOAT_EQ(object->findLinkPoint(id)->worldPosition.x, 15.0f);
   object->setFlipX(true);
   object->updateSpatialConfig(true);
   EXPECT_NEAR(object->findLinkPoint(id)->worldPosition.x, 5.0f, 1e-4f) << "left of the centre";
   object->setFlipX(false);
   // The offset is scaled to world units before it is turned: 5 units right become 5 units down,
   // giving (10, 5 + 5). Turning first would scale by the half height instead and give y = 7.5.
   object->setRotation(90.0f);
   object->updateSpatialConfig(true);
   EXPECT_NEAR(object->findLinkPoint(id)->worldPosition.x, 10.0f, 1e-4f);
   EXPECT_NEAR(object->findLinkPoint(id)->worldPosition.y, 10.0f, 1e-4f) << "right turned down";
   EXPECT_TRUE(object->setLinkPoint(id, h2dVector(0, -1)));
   EXPECT_FALSE(object->setLinkPoint(99, h2dVector(0, -1)));
}

TEST_F(Mounting, ARigidChildFollowsItsParentInTheSameCall)
{
   h2dSceneObject* parent = addObject();
   h2dSceneObject* child = addObject();
   parent->setPosition(h2dVector(0, 0));
   const S32 id = rigidMount(child, parent, h2dVector(1, 0));
   ASSERT_GT(id, 0);
   // Offset 1 is the parent's right edge, and a new object's half width is 5, so the child lands
   // at x = 5.
   EXPECT_FLOAT_EQ(child->getPhysics().getPosition().x, 5.0f) << "sent to the link point";
   parent->setPosition(h2dVector(100, 40));
   EXPECT_FLOAT_EQ(child->getPhysics().getPosition().x, 105.0f);
   EXPECT_FLOAT_EQ(child->getPhysics().getPosition().y, 40.0f);
   EXPECT_EQ(graph->getSceneObject(1), child) << "processed right after its parent";
   // One use belongs to the point that mount() made and one to the rider riding on it. The later
   // tests of removal and dismounting build on this count of two.
   EXPECT_EQ(parent->findLinkPoint(id)->useCount, 2u);
}

TEST_F(Mounting, AForceMountCoversItsShareOfTheDistanceEachTick)
{
   h2dSceneObject* parent = addObject();
   h2dSceneObject* child = addObject();
   parent->setPosition(h2dVector(0, 0));
   child->setPosition(h2dVector(100, 0));
   ASSERT_GT(child->mount(parent, h2dVector(), 1.0f, false, false, true, false), 0);
   EXPECT_FLOAT_EQ(child->getPhysics().getPosition().x, 100.0f) << "not sent to the mount";
   graph->processTick();
   // A tick covers force times 0.032 of the distance still left, not of the starting distance: 100
   // goes to 96.8 and then to about 93.7, so the steps shrink as the child gets closer.
   EXPECT_NEAR(child->getPhysics().getPosition().x, 100.0f * (1.0f - 0.032f), 1e-3f);
   graph->processTick();
   EXPECT_NEAR(child->getPhysics().getPosition().x, 100.0f * (1.0f - 0.032f) * (1.0f - 0.032f), 1e-3f);
}

TEST_F(Mounting, RefusedMountsWarnAndLeaveTheObjectUnmounted)
{
   h2dSceneGraph* other = addSceneGraphWithoutTileMap(objects);
   h2dSceneObject* parent = addObject();
   h2dSceneObject* child = addObject();
   h2dSceneObject* elsewhere = addObject(other);
   h2dSceneObject* loose = objects.add(new h2dSceneObject);
   // Makes sure this object is in no scene, which its row in the table depends on.
   graph->removeFromScene(loose);
   const S32 point = parent->addLinkPoint(h2dVector());
   struct Case
   {
      h2dSceneObject* object;
      h2dSceneObject* parent;
      S32 id;
      std::string warning;
   };
   // Each row breaks one condition and keeps the others valid, so the expected warning can only
   // come from the check it is meant for.
   const Case cases[] = {
      {child, nullptr, point, "invalid object pointer provided!"},
      {child, parent, 42, "'42' is not in a valid mount node!"},
      {loose, parent, point, "Object '" + std::string(loose->getIdString()) + "' is not in a SceneGraph!"},
      {parent, parent, point, "Cannot mount to myself!"},
      {elsewhere, parent, point, "is not in the same SceneGraph!"},
   };
   for (const Case& c : cases)
   {
      startConsoleCapture();
      EXPECT_EQ(c.object->mountToLinkPoint(c.parent, c.id, 0.0f, true, true, true, true), -1) << c.warning;
      EXPECT_NE(takeConsoleCapture().find(c.warning), std::string::npos) << c.warning;
      EXPECT_FALSE(c.object->getIsMounted()) << c.warning;
   }
   // The one use is from addLinkPoint() above; a refused mount must not leave a use behind.
   EXPECT_EQ(parent->findLinkPoint(point)->useCount, 1u);
}

TEST_F(Mounting, AMountCycleIsRefusedAndTheObjectStaysDismounted)
{
   h2dSceneObject* a = addObject();
   h2dSceneObject* b = addObject();
   h2dSceneObject* c = addObject();
   ASSERT_GT(rigidMount(b, c), 0);
   ASSERT_GT(rigidMount(a, b), 0);
   startConsoleCapture();
   // With a on b and b on c, putting b on a would close a loop. The earlier mount is let go before
   // the refusal and is not restored, so a caller that gets -1 cannot assume the object is still
   // where it was mounted.
   EXPECT_EQ(rigidMount(b, a), -1);
   EXPECT_NE(takeConsoleCapture().find("Cannot mount to object that's mounted to me! ('" + std::string(b->getIdString()) +
                                       "')"),
             std::string::npos);
   EXPECT_FALSE(b->getIsMounted()) << "its earlier mount on c was let go";
   EXPECT_TRUE(a->getIsMounted());
   EXPECT_TRUE(c->getLinkPoints().size() == 1 && c->getLinkPoints()[0].useCount == 1)
      << "the point the mount made stays with its own use";
   EXPECT_EQ(b->getLinkPoints().size(), 1u) << "a still rides on its point of b";
   EXPECT_TRUE(a->getLinkPoints().empty()) << "the refused mount left no point on a";
}

TEST_F(Mounting, MountValuesReadAsZeroWhileUnmounted)
{
   h2dSceneObject* parent = addObject();
   h2dSceneObject* child = addObject();
   child->setMountForce(3.0f);
   // A force set while unmounted is not kept for later: the mount below starts with the 2 passed
   // to it.
   EXPECT_EQ(child->getMountForce(), 0.0f);
   child->mount(parent, h2dVector(), 2.0f, true, false, false, true);
   EXPECT_EQ(child->getMountForce(), 2.0f);
   child->setMountForce(3.0f);
   EXPECT_EQ(child->getMountForce(), 3.0f);
   EXPECT_FALSE(child->getMountOwned());
   EXPECT_TRUE(child->dismount());
   EXPECT_FALSE(child->dismount());
   EXPECT_EQ(child->getMountForce(), 0.0f);
   EXPECT_FALSE(child->getMountTrackRotation());
}

TEST_F(Mounting, RemovingALinkPointDismountsTheObjectsOnIt)
{
   h2dSceneObject* parent = addObject();
   h2dSceneObject* rider = addObject();
   h2dSceneObject* other = addObject();
   const S32 id = rigidMount(rider, parent, h2dVector(1, 0));
   rigidMount(other, parent, h2dVector(-1, 0));
   // The point has two uses, so the first removal takes one away and the rider stays. The second
   // removes the point itself and dismounts the rider.
   parent->removeLinkPoint(id);
   EXPECT_TRUE(rider->getIsMounted()) << "the rider's own use keeps the point";
   parent->removeLinkPoint(id);
   EXPECT_FALSE(rider->getIsMounted());
   EXPECT_TRUE(other->getIsMounted());
   // Unlike a single removal, this ignores use counts: the remaining point still has two uses, yet
   // one call dismounts its rider.
   parent->removeAllLinkPoints();
   EXPECT_FALSE(other->getIsMounted());
   Vector<h2dSceneObject*> children;
   parent->getMountedChildren(children);
   EXPECT_TRUE(children.empty());
}

TEST_F(Mounting, DismountingFromAPointWithNoOtherUseRemovesThePointAndLetsGoOnce)
{
   h2dSceneObject* parent = addObject();
   h2dSceneObject* rider = addObject();
   const S32 id = rigidMount(rider, parent, h2dVector(1, 0));
   parent->removeLinkPoint(id);
   ASSERT_EQ(parent->findLinkPoint(id)->useCount, 1u) << "only the rider's use is left";
   // Giving back the last use removes the point, and removing a point dismounts its riders, so the
   // two paths meet here. The rider must leave the parent's list of children exactly once.
   EXPECT_TRUE(rider->dismount());
   EXPECT_FALSE(rider->getIsMounted());
   EXPECT_TRUE(parent->getLinkPoints().empty()) << "the rider's use was the point's last";
   Vector<h2dSceneObject*> children;
   parent->getMountedChildren(children);
   EXPECT_TRUE(children.empty());
   EXPECT_GE(rigidMount(rider, parent), 0) << "the rider mounts again as a fresh child";
   parent->getMountedChildren(children);
   // A stale entry from the first mount would show up here as a second child.
   EXPECT_EQ(children.size(), 1u);
}

TEST_F(Mounting, AParentLeavingItsSceneDeletesOwnedChildrenAndLetsTheOthersGo)
{
   h2dSceneObject* parent = addObject();
   h2dSceneObject* owned = addObject();
   h2dSceneObject* free = addObject();
   // The two mounts differ only in the third flag, ownership, which decides whether the child is
   // deleted with its parent's departure or merely dismounted.
   owned->mount(parent, h2dVector(), 0.0f, true, true, true, true);
   free->mount(parent, h2dVector(), 0.0f, true, true, false, true);
   // The id is taken now because the owned object is gone after the tick, when its pointer can no
   // longer be used. Until then it is only marked as pending deletion.
   const SimObjectId ownedId = owned->getId();
   graph->removeFromScene(parent);
   EXPECT_FALSE(owned->getIsMounted());
   EXPECT_FALSE(free->getIsMounted());
   EXPECT_TRUE(owned->getPendingDeletion());
   EXPECT_FALSE(free->getPendingDeletion());
   graph->processTick();
   EXPECT_EQ(Sim::findObject(ownedId), nullptr);
   EXPECT_NE(Sim::findObject(free->getId()), nullptr);
}

TEST_F(Mounting, AChildDeletedWhileMountedLeavesItsParentClean)
{
   h2dSceneObject* parent = addObject();
   h2dSceneObject* child = addObject();
   const S32 id = rigidMount(child, parent, h2dVector(0.5f, 0.5f));
   // The child is deleted without a dismount first, so deletion itself has to give back its use of
   // the point and take it off the parent's list.
   child->deleteObject();
   EXPECT_EQ(parent->findLinkPoint(id)->useCount, 1u);
   Vector<h2dSceneObject*> children;
   parent->getMountedChildren(children);
   EXPECT_TRUE(children.empty());
   // Moving a parent also moves its rigid children in the same call, so this would reach the
   // deleted child if the parent still held it. There is nothing to compare; the call just has to
   // get through.
   parent->setPosition(h2dVector(3, 3));
}
