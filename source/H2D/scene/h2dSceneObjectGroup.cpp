// Scene object groups: membership (one group per object, nesting without loops), entering and
// leaving a scene graph with all members, and the numbering of members when written.
#include "H2D/scene/h2dSceneObjectGroup.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"

// Keeps membership in two places that must agree: the set's own member list, and a pointer in the
// scene object or nested group to the group that holds it. getGroupOf and setGroupOf hide which
// kind of member carries the pointer, and addObject and removeObject update the pointer before the
// list. Entering or leaving a scene graph walks the member list and recurses into nested groups.
// mSceneGraph is changed before the members are touched, and the removal depends on that order.
IMPLEMENT_CONSOLE_CLASS(h2dSceneObjectGroup);

h2dSceneObjectGroup* h2dSceneObject::getSceneObjectGroup() const
{
   return static_cast<h2dSceneObjectGroup*>(mSceneObjectGroup.getObject());
}

void h2dSceneObject::setSceneObjectGroup(h2dSceneObjectGroup* group)
{
   mSceneObjectGroup = group;
}

namespace
{
// Whether the object is in the graph's member list or in a set inside it.
bool isInGraphMembers(h2dSceneGraph* graph, SimObject* object)
{
   for (SimSetIterator walk(graph); *walk; ++walk)
      if (*walk == object)
         return true;
   return false;
}
} // namespace

h2dSceneObjectGroup* h2dSceneObjectGroup::getGroupOf(SimObject* object)
{
   if (h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(object))
      return sceneObject->getSceneObjectGroup();
   if (h2dSceneObjectGroup* group = dynamic_cast<h2dSceneObjectGroup*>(object))
      return group->mParentGroup;
   return nullptr;
}

void h2dSceneObjectGroup::setGroupOf(SimObject* object, h2dSceneObjectGroup* group)
{
   if (h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(object))
      sceneObject->setSceneObjectGroup(group);
   else if (h2dSceneObjectGroup* nested = dynamic_cast<h2dSceneObjectGroup*>(object))
      nested->mParentGroup = group;
}

h2dSceneGraph* h2dSceneObjectGroup::getSceneGraph() const
{
   return static_cast<h2dSceneGraph*>(mSceneGraph.getObject());
}

bool h2dSceneObjectGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Con::executef(this, 1, "onAdd");
   return true;
}

void h2dSceneObjectGroup::onRemove()
{
   Con::executef(this, 1, "onRemove");
   Parent::onRemove();
}

bool h2dSceneObjectGroup::isContainedBy(SimObject* object)
{
   SimSet* set = dynamic_cast<SimSet*>(object);
   if (!set)
      return false;
   // Called on the receiving group with the candidate member: if A holds B and B holds C,
   // C.addObject(A) walks A, finds C and is refused, which keeps the nesting free of loops.
   for (SimSetIterator walk(set); *walk; ++walk)
      if (*walk == this)
         return true;
   return false;
}

void h2dSceneObjectGroup::addObject(SimObject* object)
{
   if (object == this)
   {
      Con::errorf("h2dSceneObjectGroup::addObject - (%d) can't add self!", S32(getId()));
      return;
   }
   if (isContainedBy(object))
   {
      Con::errorf("h2dSceneObjectGroup::addObject - (%d) can't add parent!", S32(object->getId()));
      return;
   }
   h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(object);
   h2dSceneObjectGroup* nestedGroup = dynamic_cast<h2dSceneObjectGroup*>(object);
   h2dSceneObjectGroup* oldGroup = getGroupOf(object);
   if (oldGroup == this)
      return;
   // Read before the object leaves its old owner, so the test at the end still knows which scene
   // it came from.
   h2dSceneGraph* oldGraph = sceneObject ? sceneObject->getSceneGraph() : nestedGroup ? nestedGroup->getSceneGraph() : nullptr;
   if (oldGroup)
      oldGroup->removeObject(object);
   else if (oldGraph && oldGraph->isMember(object))
      oldGraph->removeObject(object);

   // Must follow the old group's removeObject, which resets this pointer to null.
   setGroupOf(object, this);
   Parent::addObject(object);

   h2dSceneGraph* graph = getSceneGraph();
   // Moving between groups of one scene, or into a group outside a scene, changes membership only.
   if (!graph || oldGraph == graph)
      return;
   if (sceneObject)
      graph->addToScene(sceneObject, true);
   else if (nestedGroup)
      nestedGroup->addToSceneGraph(graph);
}

void h2dSceneObjectGroup::removeObject(SimObject* object)
{
   if (getGroupOf(object) != this)
      return;
   // Cleared before the list changes, so a nested call for the same object stops at the guard
   // above.
   setGroupOf(object, nullptr);
   Parent::removeObject(object);
}

void h2dSceneObjectGroup::addToSceneGraph(h2dSceneGraph* graph)
{
   if (h2dSceneGraph* current = getSceneGraph(); current && current != graph)
      removeFromSceneGraph(current);
   mSceneGraph = graph;
   // A nested group whose parent is already in the graph is found through that parent, so it is
   // not listed a second time in the graph itself.
   if (!isInGraphMembers(graph, this))
      graph->addObject(this);
   // A copy: members entering the scene may change the member list.
   const Vector<SimObject*> members = mObjectList.toVector();
   for (SimObject* member : members)
   {
      if (h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(member))
         graph->addToScene(sceneObject, true);
      else if (h2dSceneObjectGroup* nested = dynamic_cast<h2dSceneObjectGroup*>(member))
         nested->addToSceneGraph(graph);
   }
}

void h2dSceneObjectGroup::removeFromSceneGraph(h2dSceneGraph* graph)
{
   if (!getSceneGraph())
   {
      Con::warnf("h2dSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", getIdString());
      return;
   }
   // Cleared first so that nested groups stay in this one: when a nested group reaches the parent
   // test at the end of its own call, this group no longer reports the graph. Only the group the
   // call started from can leave its parent.
   mSceneGraph = nullptr;
   const Vector<SimObject*> members = mObjectList.toVector();
   for (SimObject* member : members)
   {
      if (h2dSceneObject* sceneObject = dynamic_cast<h2dSceneObject*>(member))
      {
         if (sceneObject->getSceneGraph())
            sceneObject->getSceneGraph()->removeFromScene(sceneObject);
      }
      else if (h2dSceneObjectGroup* nested = dynamic_cast<h2dSceneObjectGroup*>(member))
      {
         if (nested->getSceneGraph())
            nested->removeFromSceneGraph(graph);
      }
   }
   if (graph->isMember(this))
      graph->removeObject(this);
   else if (mParentGroup && mParentGroup->getSceneGraph() == graph)
      mParentGroup->removeObject(this);
}

void h2dSceneObjectGroup::write(Stream& stream, U32 tabStop, U32 flags)
{
   static StringTableEntry mountIdName = StringTable::insert("mountID");
   Vector<h2dSceneObject*> objects;
   collectSceneObjects(objects);
   // The number is the index plus one, and an object that keeps its own value still uses up a
   // place: of three objects where the second already has 7, the result is 1, 7, 3.
   for (U32 i = 0; i < objects.size(); i++)
   {
      if (*objects[i]->getDataField(mountIdName, nullptr))
         continue;
      char number[16];
      strFormat(number, sizeof(number), "%d", S32(i + 1));
      objects[i]->setDataField(mountIdName, nullptr, number);
   }
   // Must come after the numbering, so that the base class writes the fields with their new
   // values.
   Parent::write(stream, tabStop, flags);
}
