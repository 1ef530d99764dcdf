// h2dPath: a scene object holding a closed ring of nodes that moves other scene objects along
// it. Each attached object travels from node to node at its own speed and direction, between
// its own start and end nodes, for a number of loops, and at the end wraps, reverses or
// restarts. Nodes are joined by straight lines, Bezier or Catmull-Rom curves, or left to the
// script callback "onUpdatePath".
#pragma once

#include "H2D/scene/h2dSceneObject.h"
#include "console/consoleTypes.h"

#include <functional>

class h2dPath : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dPath, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   enum PathType : S32
   {
      Linear,
      Bezier,
      Catmull,
      Custom
   };
   enum FollowMode : S32
   {
      Wrap,
      Reverse,
      Restart
   };

   struct Node
   {
      h2dVector position;
      F32 rotation; // degrees
      F32 weight; // distance of the Bezier control points from the node
      F32 bezierLength; // of the segment from this node to the next
      F32 catmullLength;
   };

   struct AttachedObject
   {
      SimObjectPtr<h2dSceneObject> object;
      S32 fromNode;
      S32 toNode;
      S32 startNode;
      S32 endNode; // -1: the last node
      F32 speed = 10.0f;
      S32 initialDirection;
      S32 direction; // +1 towards increasing node index, -1 back
      bool orient = true;
      S32 loopsDone = 0;
      S32 loops; // 0 or less runs for ever
      F32 distance = 0.0f; // along the current segment of a curve
      S32 followMode;
      F32 rotationOffset = 0.0f;
      SimObjectId objectId;
   };

   h2dPath();
   ~h2dPath() override;

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   void writeFields(Stream& stream, U32 tabStop) override;
   void performPostInit() override;
   void setPosition(const h2dVector& position) override;
   void setSize(const h2dVector& size) override;
   void preIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;

   // Name tables, matched without regard to case: an unknown name gives 0, an unknown value "".
   static S32 getPathTypeValue(const char* name);
   static const char* getPathTypeName(S32 type);
   static S32 getFollowModeValue(const char* name);
   static const char* getFollowModeName(S32 mode);

   void setPathType(S32 type) { mPathType = type; }
   S32 getPathType() const { return mPathType; }

   // Appends at a location below 0 or past the end, else inserts there; answers the node count.
   S32 addNode(const h2dVector& position, F32 rotation, F32 weight, S32 location);
   // Answers the node count; removing the last node detaches every object.
   S32 removeNode(S32 index);
   // Detaches every object and removes every node.
   void clear();
   U32 getNodeCount() const { return mNodes.size(); }
   const Node& getNode(U32 index) const { return mNodes[index]; }

   void attachObject(h2dSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                     S32 followMode, S32 loops, bool sendToStart);
   void detachObject(h2dSceneObject* object);
   U32 getAttachedObjectCount() const { return mObjects.size(); }
   const AttachedObject& getAttachedObject(U32 index) const { return *mObjects[index]; }
   // The record of an object on this path, or null.
   AttachedObject* findAttached(const h2dSceneObject* object) const;

   // Per-object settings: each puts the object back on its start node to run again; objects not
   // on this path are ignored.
   void setStartNode(h2dSceneObject* object, S32 node);
   void setEndNode(h2dSceneObject* object, S32 node);
   void setSpeed(h2dSceneObject* object, F32 speed);
   void setMoveForward(h2dSceneObject* object, bool forward);
   void setOrient(h2dSceneObject* object, bool orient);
   void setRotationOffset(h2dSceneObject* object, F32 offset);
   void setLoops(h2dSceneObject* object, S32 loops);
   void setFollowMode(h2dSceneObject* object, S32 mode);

private:
   S32 wrapIndex(S32 index) const;
   S32 lastNode() const { return S32(mNodes.size()) - 1; }
   bool isValidNode(S32 index) const { return index >= 0 && index < S32(mNodes.size()); }
   // The Bezier control points of the segment from node a to node b followed in direction.
   void bezierControls(S32 a, S32 b, S32 direction, h2dVector& c0, h2dVector& c1) const;
   h2dVector bezierPoint(S32 from, S32 to, S32 direction, F32 t) const;
   // The Catmull-Rom point between from and to, with the neighbours taken along direction.
   h2dVector catmullPoint(S32 from, S32 to, S32 direction, F32 t) const;
   // The stored lengths of the segments that start at the index's neighbours.
   void updateLengthsAround(S32 index);
   void updateAllLengths();
   void updateBezierLength(S32 index);
   void updateCatmullLength(S32 index);
   // Fits the object's area around the nodes without moving them.
   void updateBounds();
   // After a removal: indices that no longer name a node are brought back into range.
   void checkIndices();
   // Applies a setting to the object's record, then starts its run again.
   void changeRecord(h2dSceneObject* object, const std::function<void(AttachedObject&)>& change);
   // Moves the object onto its start node and starts its run again.
   void resetObject(AttachedObject& record);
   // Puts the object on a node, turned to its rotation when it orients.
   void placeOnNode(AttachedObject& record, S32 node);
   // Lets go of the record's object and frees the record at that index.
   void releaseRecord(U32 index, bool cancelNotice);
   // One tick of one object: arrival at its node, then its movement.
   void followPath(AttachedObject& record, F32 elapsed);
   // Arrival at the to node; true when the run is over and the object stays parked.
   bool arriveAtNode(AttachedObject& record);
   void moveObject(AttachedObject& record, F32 elapsed);
   // The debug drawing of the curves and node markers.
   void renderPath() const;

   S32 mPathModeEnum = Wrap;
   S32 mPathType = Linear;
   Vector<AttachedObject*> mObjects;
   Vector<Node> mNodes;
   bool mFinishedNotice = false;
   F32 mNodeMarkerSize = 2.0f;
};
