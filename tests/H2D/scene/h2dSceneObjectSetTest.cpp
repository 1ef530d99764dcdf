// Tests of scene object sets and groups: the set's area, moving, sizing, rotating, flipping and
// re-layering its objects together, group membership and groups entering and leaving scenes.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneObjectGroup.h"
#include "H2D/scene/h2dSceneObjectSet.h"

#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds sets and groups over square objects of side 10 and checks what happens to the members
// when the container is changed. Most tests start from addPair(), whose layout gives the round
// numbers expected later, act through script methods and then look at the members directly. The
// group tests watch two separate links: the group an object belongs to and the scene it is in.
class SceneObjectSet : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph);
   }

   // The object joins the fixture's own graph unless another is given. Its position is set after
   // that, so the spatial configuration is refreshed before a set measures it.
   h2dSceneObject* addObject(F32 x, F32 y, h2dSceneGraph* into = nullptr)
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject);
      (into ? into : graph)->addToScene(object, true);
      object->setPosition(h2dVector(x, y));
      object->updateSpatialConfig(true);
      return object;
   }

   // Two objects of size 10 at (0, 0) and (20, 0) in a new set.
   h2dSceneObjectSet* addPair()
   {
      // The pair spans x from -5 to 25 and y from -5 to 5, so the set is 30 by 10 with its centre
      // at (10, 0). Both pointers are kept in the fixture, and a second call in one test would
      // overwrite them.
      first = addObject(0.0f, 0.0f);
      second = addObject(20.0f, 0.0f);
      h2dSceneObjectSet* set = objects.add(new h2dSceneObjectSet);
      set->addObject(first);
      set->addObject(second);
      return set;
   }

   // Positions are compared with a small tolerance because turning and scaling them goes through
   // floating point.
   static void expectAt(const h2dSceneObject* object, F32 x, F32 y)
   {
      EXPECT_NEAR(object->getPhysics().getPosition().x, x, 1e-4f);
      EXPECT_NEAR(object->getPhysics().getPosition().y, y, 1e-4f);
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dSceneObject* first = nullptr;
   h2dSceneObject* second = nullptr;
};
} // namespace

TEST_F(SceneObjectSet, AreaAndCentreOfTwoObjects)
{
   h2dSceneObjectSet* set = addPair();
   EXPECT_STREQ(ObjectModel::call(set, "getSize"), "30.000000 10.000000");
   // The centre is that of the covered area. Getters of a pair print six decimals for each number,
   // while those of a single value print it short, as "10".
   EXPECT_STREQ(ObjectModel::call(set, "getPosition"), "10.000000 0.000000");
   EXPECT_STREQ(ObjectModel::call(set, "getPositionX"), "10");
   EXPECT_STREQ(ObjectModel::call(set, "getWidth"), "30");
   EXPECT_STREQ(ObjectModel::call(set, "getHeight"), "10");
}

TEST_F(SceneObjectSet, WidthStretchesTheObjectsAboutTheCentre)
{
   h2dSceneObjectSet* set = addPair();
   // Going from 30 to 60 doubles x distances from the centre at 10: the first object moves from 0
   // to 10 - 20 = -10, the second from 20 to 30. Their widths double to 20, so the set spans -20
   // to 40, while heights and y positions stay.
   ObjectModel::call(set, "setWidth", "60");
   expectAt(first, -10.0f, 0.0f);
   expectAt(second, 30.0f, 0.0f);
   EXPECT_FLOAT_EQ(first->getPhysics().getSize().x, 20.0f);
   EXPECT_FLOAT_EQ(second->getPhysics().getSize().x, 20.0f);
   EXPECT_FLOAT_EQ(first->getPhysics().getSize().y, 10.0f);
   EXPECT_STREQ(ObjectModel::call(set, "getSize"), "60.000000 10.000000");
}

TEST_F(SceneObjectSet, HeightOfObjectsOnTheirSideCrossesTheAxes)
{
   h2dSceneObjectSet* set = addPair();
   // The object is turned directly and not through the set, so the set has to measure itself again
   // before it is resized.
   first->setRotation(90.0f);
   first->updateSpatialConfig(true);
   set->updateSetArea();
   // The height goes from 10 to 20, a factor of 2. At 90 degrees the first object's own width lies
   // along the set's height, so that is the side to grow.
   ObjectModel::call(set, "setHeight", "20");
   // The turned object's width follows the set's height, the other's height does.
   EXPECT_FLOAT_EQ(first->getPhysics().getSize().x, 20.0f);
   EXPECT_FLOAT_EQ(first->getPhysics().getSize().y, 10.0f);
   EXPECT_FLOAT_EQ(second->getPhysics().getSize().x, 10.0f);
   EXPECT_FLOAT_EQ(second->getPhysics().getSize().y, 20.0f);
}

TEST_F(SceneObjectSet, RotationTurnsTheObjectsAboutTheCentre)
{
   h2dSceneObjectSet* set = addPair();
   // About the centre (10, 0) an offset (x, y) turns into (-y, x). The first object's (-10, 0)
   // becomes (0, -10), which puts it at (10, -10), and the second one ends opposite at (10, 10).
   // Each object also turns by 90 itself.
   ObjectModel::call(set, "setRotation", "90");
   expectAt(first, 10.0f, -10.0f);
   expectAt(second, 10.0f, 10.0f);
   EXPECT_FLOAT_EQ(first->getPhysics().getRotation(), 90.0f);
   EXPECT_FLOAT_EQ(second->getPhysics().getRotation(), 90.0f);
   EXPECT_STREQ(ObjectModel::call(set, "getRotation"), "90");
   // The angle is absolute: asking for 90 again changes nothing.
   ObjectModel::call(set, "setRotation", "90");
   expectAt(first, 10.0f, -10.0f);
   // A change of members starts the set's rotation again; one object gives its own.
   set->removeObject(second);
   EXPECT_STREQ(ObjectModel::call(set, "getRotation"), "90");
   set->removeObject(first);
   // An empty set reports no rotation, whatever it was turned to before.
   EXPECT_STREQ(ObjectModel::call(set, "getRotation"), "0");
}

TEST_F(SceneObjectSet, PositionMovesTheCentre)
{
   h2dSceneObjectSet* set = addPair();
   // Moving the centre from 10 to 0 shifts both objects by -10, so the distance between them stays
   // 20.
   ObjectModel::call(set, "setPositionX", "0");
   expectAt(first, -10.0f, 0.0f);
   expectAt(second, 10.0f, 0.0f);
   ObjectModel::call(set, "setPositionY", "5");
   expectAt(first, -10.0f, 5.0f);
   EXPECT_STREQ(ObjectModel::call(set, "getPosition"), "0.000000 5.000000");
}

TEST_F(SceneObjectSet, EveryFlipCallFlipsWhateverTheFlag)
{
   h2dSceneObjectSet* set = addPair();
   // The second object is lowered so that a flip in y shows. The area now spans y from -5 to 15,
   // which puts the centre at (10, 5).
   second->setPosition(h2dVector(20.0f, 10.0f));
   second->updateSpatialConfig(true);
   set->updateSetArea();
   // The argument is "false" and the set flips all the same. Positions are mirrored about the
   // centre, so x = 0 becomes 2 * 10 - 0 = 20, and the flip state of the objects is toggled too.
   ObjectModel::call(set, "setFlipX", "false");
   expectAt(first, 20.0f, 0.0f);
   expectAt(second, 0.0f, 10.0f);
   EXPECT_TRUE(first->getFlipX());
   EXPECT_STREQ(ObjectModel::call(set, "getFlipX"), "1");
   // A second call toggles back rather than setting the flag, which also returns the objects to x
   // = 0 and x = 20.
   ObjectModel::call(set, "setFlipX", "true");
   EXPECT_FALSE(first->getFlipX());
   EXPECT_STREQ(ObjectModel::call(set, "getFlipX"), "0");
   // The same holds for y, mirrored about 5: the first object goes from 0 to 10 and the second
   // from 10 to 0.
   ObjectModel::call(set, "setFlipY", "0");
   expectAt(first, 0.0f, 10.0f);
   expectAt(second, 20.0f, 0.0f);
   EXPECT_TRUE(second->getFlipY());
   EXPECT_STREQ(ObjectModel::call(set, "getFlipY"), "1");
}

TEST_F(SceneObjectSet, LayersAndGraphGroupsAreSharedOrZero)
{
   h2dSceneObjectSet* set = addPair();
   first->setLayer(2);
   second->setLayer(3);
   // Members that disagree give "0", which cannot be told apart from a layer 0 they share.
   EXPECT_STREQ(ObjectModel::call(set, "getLayer"), "0");
   ObjectModel::call(set, "setLayer", "5");
   EXPECT_STREQ(ObjectModel::call(set, "getLayer"), "5");
   EXPECT_EQ(first->getLayer(), 5u);
   EXPECT_EQ(second->getLayer(), 5u);
   ObjectModel::call(set, "setGraphGroup", "7");
   EXPECT_STREQ(ObjectModel::call(set, "getGraphGroup"), "7");
   // One member changed behind the set's back is enough to make the answer "0", so the value is
   // compared across the members when asked for.
   second->setGraphGroup(1);
   EXPECT_STREQ(ObjectModel::call(set, "getGraphGroup"), "0");
}

TEST_F(SceneObjectSet, AnEmptySetOnlyStoresItsValues)
{
   h2dSceneObjectSet* set = objects.add(new h2dSceneObjectSet);
   // Without members there is nothing to stretch and the size stays zero, but the layer set next
   // is kept and reported.
   ObjectModel::call(set, "setWidth", "50");
   ObjectModel::call(set, "setLayer", "4");
   EXPECT_STREQ(ObjectModel::call(set, "getSize"), "0.000000 0.000000");
   EXPECT_STREQ(ObjectModel::call(set, "getLayer"), "4");
}

TEST_F(SceneObjectSet, NestedSetsCountTheirObjects)
{
   h2dSceneObjectSet* inner = addPair();
   h2dSceneObjectSet* outer = objects.add(new h2dSceneObjectSet);
   h2dSceneObject* third = addObject(0.0f, 40.0f);
   // The inner set covers y from -5 to 5 and the third object from 35 to 45, so the outer height
   // is 45 + 5 = 50. The width stays 30, since the third object lies within the inner set's x
   // range.
   outer->addObject(inner);
   outer->addObject(third);
   EXPECT_STREQ(ObjectModel::call(outer, "getSize"), "30.000000 50.000000");
   // A member deleted leaves the set, which measures itself again.
   third->deleteObject();
   EXPECT_STREQ(ObjectModel::call(outer, "getSize"), "30.000000 10.000000");
}

TEST_F(SceneObjectSet, AnObjectBelongsToOneGroup)
{
   h2dSceneObjectGroup* a = objects.add(new h2dSceneObjectGroup);
   h2dSceneObjectGroup* b = objects.add(new h2dSceneObjectGroup);
   h2dSceneObject* object = addObject(0.0f, 0.0f);
   // An object outside groups is a direct member of its scene graph. Joining a group takes it off
   // that list, though getSceneGraph() still names the graph after it has been in two groups.
   EXPECT_TRUE(graph->isMember(object));
   a->addObject(object);
   EXPECT_EQ(object->getSceneObjectGroup(), a);
   EXPECT_FALSE(graph->isMember(object));
   // Adding to a second group moves the object, with no removal from the first needed beforehand.
   b->addObject(object);
   EXPECT_EQ(object->getSceneObjectGroup(), b);
   EXPECT_FALSE(a->isMember(object));
   // Only the object's own group takes it out; it stays in its scene.
   a->removeObject(object);
   EXPECT_TRUE(b->isMember(object));
   b->removeObject(object);
   EXPECT_EQ(object->getSceneObjectGroup(), nullptr);
   EXPECT_EQ(object->getSceneGraph(), graph);
   // A deleted group leaves no reference behind.
   a->addObject(object);
   a->deleteObject();
   EXPECT_EQ(object->getSceneObjectGroup(), nullptr);
}

TEST_F(SceneObjectSet, AGroupTakesNeitherItselfNorAParent)
{
   h2dSceneObjectGroup* outer = objects.add(new h2dSceneObjectGroup);
   h2dSceneObjectGroup* middle = objects.add(new h2dSceneObjectGroup);
   h2dSceneObjectGroup* inner = objects.add(new h2dSceneObjectGroup);
   outer->addObject(middle);
   middle->addObject(inner);
   EXPECT_EQ(inner->getParentGroup(), middle);
   struct Case
   {
      h2dSceneObjectGroup* group;
      h2dSceneObjectGroup* added;
      // The message carries the id of the group being added, not of the one that refuses it.
      std::string message;
   };
   // The second row adds a grandparent, so the check has to follow the whole chain of parents and
   // not just the nearest one.
   const Case cases[] = {
      {inner, inner, "h2dSceneObjectGroup::addObject - (" + std::to_string(inner->getId()) + ") can't add self!"},
      {inner, outer, "h2dSceneObjectGroup::addObject - (" + std::to_string(outer->getId()) + ") can't add parent!"},
      {middle, outer, "h2dSceneObjectGroup::addObject - (" + std::to_string(outer->getId()) + ") can't add parent!"},
   };
   for (const Case& c : cases)
   {
      startConsoleCapture();
      c.group->addObject(c.added);
      EXPECT_NE(takeConsoleCapture().find(c.message), std::string::npos) << c.message;
      EXPECT_FALSE(c.group->isMember(c.added));
   }
   // No refused call has given the outermost group a parent, so the chain still ends there.
   EXPECT_EQ(outer->getParentGroup(), nullptr);
}

TEST_F(SceneObjectSet, GroupsBringTheirMembersIntoTheirScene)
{
   h2dSceneGraph* other = objects.add(new h2dSceneGraph);
   h2dSceneObjectGroup* group = objects.add(new h2dSceneObjectGroup);
   h2dSceneObjectGroup* nested = objects.add(new h2dSceneObjectGroup);
   h2dSceneObject* member = addObject(0.0f, 0.0f);
   h2dSceneObject* nestedMember = addObject(5.0f, 0.0f);
   group->addObject(member);
   nested->addObject(nestedMember);
   group->addObject(nested);

   // Both objects start in the fixture's graph. Entering the new scene reaches down through the
   // nested group to its member.
   group->addToSceneGraph(other);
   EXPECT_EQ(group->getSceneGraph(), other);
   EXPECT_EQ(nested->getSceneGraph(), other);
   EXPECT_EQ(member->getSceneGraph(), other);
   EXPECT_EQ(nestedMember->getSceneGraph(), other);
   // Only the top group is a direct member of the scene; an object inside it is reached through
   // the group.
   EXPECT_TRUE(other->isMember(group));
   EXPECT_FALSE(other->isMember(member));

   // An object added to a group of another scene moves into that scene.
   h2dSceneObject* newcomer = addObject(9.0f, 9.0f);
   ASSERT_EQ(newcomer->getSceneGraph(), graph);
   group->addObject(newcomer);
   EXPECT_EQ(newcomer->getSceneGraph(), other);
   EXPECT_FALSE(graph->isMember(newcomer));

   // Leaving the scene clears it for nested members too but does not break up the group.
   group->removeFromSceneGraph(other);
   EXPECT_EQ(group->getSceneGraph(), nullptr);
   EXPECT_EQ(member->getSceneGraph(), nullptr);
   EXPECT_EQ(nestedMember->getSceneGraph(), nullptr);
   EXPECT_FALSE(other->isMember(group));
   EXPECT_TRUE(group->isMember(member));

   startConsoleCapture();
   // Removing the group a second time only produces a warning.
   group->removeFromSceneGraph(other);
   EXPECT_NE(takeConsoleCapture().find("h2dSceneGraph::removeFromScene() - Object '" + std::string(group->getIdString()) +
                                       "' is not in a SceneGraph!."),
             std::string::npos);
}

TEST_F(SceneObjectSet, TheGraphsScriptMethodsTakeGroupsWithTheirMembers)
{
   h2dSceneGraph* other = objects.add(new h2dSceneGraph);
   h2dSceneObjectGroup* group = objects.add(new h2dSceneObjectGroup);
   h2dSceneObject* member = addObject(0.0f, 0.0f);
   group->addObject(member);

   // The script method is given the group's id as text and carries its member along, as the direct
   // call does.
   ObjectModel::call(other, "addToScene", group->getIdString());
   EXPECT_EQ(group->getSceneGraph(), other);
   EXPECT_EQ(member->getSceneGraph(), other);

   ObjectModel::call(other, "removeFromScene", group->getIdString());
   EXPECT_EQ(group->getSceneGraph(), nullptr);
   EXPECT_EQ(member->getSceneGraph(), nullptr);

   startConsoleCapture();
   // A name that finds nothing is reported in the console and does no harm to the test's graph.
   ObjectModel::call(other, "addToScene", "noSuchObject");
   EXPECT_NE(takeConsoleCapture().find("h2dSceneGraph::addToScene - Couldn't find/Invalid object 'noSuchObject'."),
             std::string::npos);
}

TEST_F(SceneObjectSet, WritingAGroupNumbersItsObjects)
{
   h2dSceneObjectGroup* group = objects.add(new h2dSceneObjectGroup);
   h2dSceneObject* numbered = addObject(0.0f, 0.0f);
   h2dSceneObject* unnumbered = addObject(1.0f, 0.0f);
   // One object has a number before the write and the other has none, to show which of them gets a
   // new one.
   numbered->setDataField(StringTable::insert("mountID"), nullptr, "77");
   group->addObject(numbered);
   group->addObject(unnumbered);
   std::string text(8192, '\0');
   // The stream writes straight into the string's buffer, so the string must not be resized until
   // writing is finished.
   MemStream stream(U32(text.size()), text.data());
   group->write(stream, 0);
   // Writing changes the objects themselves. The number 77 is kept, and the second member, which
   // had none, gets 2 rather than 78.
   EXPECT_STREQ(numbered->getDataField(StringTable::insert("mountID"), nullptr), "77");
   EXPECT_STREQ(unnumbered->getDataField(StringTable::insert("mountID"), nullptr), "2");
   // The stream's position is the number of bytes written; cutting there drops the unused zeros at
   // the end.
   text.resize(stream.getPosition());
   EXPECT_NE(text.find("h2dSceneObjectGroup"), std::string::npos) << text;
}
