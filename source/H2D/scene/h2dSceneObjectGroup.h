// h2dSceneObjectGroup: a scene object set with a place in a scene. A scene object or group
// belongs to at most one group; groups nest, and adding a group to a scene graph adds all its
// members with it.
#pragma once

#include "H2D/scene/h2dSceneObjectSet.h"

class h2dSceneGraph;

class h2dSceneObjectGroup : public h2dSceneObjectSet
{
public:
   DECLARE_CONSOLE_CLASS(h2dSceneObjectGroup, h2dSceneObjectSet);

   bool onAdd() override;
   void onRemove() override;
   // Takes the object out of its old group (or its scene graph's member list) and, when this
   // group is in a scene, brings it into that scene. A group cannot take itself or a group
   // that contains it.
   void addObject(SimObject* object) override;
   // Only a member of this group leaves it; it stays in its scene.
   void removeObject(SimObject* object) override;
   // Numbers the objects that carry no "mountID" by their place in the group, then writes the
   // set.
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

   // The scene graph's group forms: the group and all its members enter the graph (leaving any
   // other first), or leave it.
   void addToSceneGraph(h2dSceneGraph* graph);
   void removeFromSceneGraph(h2dSceneGraph* graph);

   h2dSceneGraph* getSceneGraph() const;
   h2dSceneObjectGroup* getParentGroup() const { return mParentGroup; }

   // The group of a scene object or of a group, or null for anything else.
   static h2dSceneObjectGroup* getGroupOf(SimObject* object);

private:
   static void setGroupOf(SimObject* object, h2dSceneObjectGroup* group);
   // Whether the group holds this one, directly or through groups nested in it.
   bool isContainedBy(SimObject* object);

   // Both clear themselves when their target is deleted.
   SimObjectPtr<SimObject> mSceneGraph;
   SimObjectPtr<h2dSceneObjectGroup> mParentGroup;
};
