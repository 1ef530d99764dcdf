// The path's nodes (their curve lengths and the object's area around them), its name tables and
// fields, and the attached objects: attaching, detaching, per-object settings and resets.
#include "H2D/paths/h2dPath.h"

#include "H2D/paths/h2dPathCurves.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

// Keeps a closed ring of nodes and the records of the objects that travel along it. Node edits
// recompute the curve lengths of nearby segments and refit the path's area, while moving or
// resizing the path carries its nodes along. Attaching creates a heap record owned by the path,
// ties the object to the path and asks for a notice of its deletion; releasing undoes this.
// Records name nodes by index, so a removal has to bring those indices back into range. Per-object
// settings go through changeRecord, which also restarts the run.
IMPLEMENT_CONSOLE_CLASS(h2dPath);

namespace
{
const EnumTable::Enums PathTypeNames[] = {
   {h2dPath::Linear, "LINEAR"}, {h2dPath::Bezier, "BEZIER"}, {h2dPath::Catmull, "CATMULL"}, {h2dPath::Custom, "CUSTOM"}};
// The size is written by hand and bounds the searches below, so a new name needs a higher count
// too.
const EnumTable PathTypeTable = {4, PathTypeNames};
const EnumTable::Enums FollowModeNames[] = {
   {h2dPath::Wrap, "WRAP"}, {h2dPath::Reverse, "REVERSE"}, {h2dPath::Restart, "RESTART"}};
const EnumTable FollowModeTable = {3, FollowModeNames};

S32 valueOf(const EnumTable& table, const char* name)
{
   for (S32 i = 0; i < table.size; ++i)
      if (strCompareNoCase(table.table[i].label, name) == 0)
         return table.table[i].index;
   // 0 is also the value of Linear and of Wrap, so an unknown name reads as one of those.
   return 0;
}

const char* nameOf(const EnumTable& table, S32 value)
{
   for (S32 i = 0; i < table.size; ++i)
      if (table.table[i].index == value)
         return table.table[i].label;
   return "";
}

// Sides of the smallest area around the nodes, each at least this long.
constexpr F32 MinimumExtent = 4.0f;
} // namespace

S32 h2dPath::getPathTypeValue(const char* name)
{
   return valueOf(PathTypeTable, name);
}

const char* h2dPath::getPathTypeName(S32 type)
{
   return nameOf(PathTypeTable, type);
}

S32 h2dPath::getFollowModeValue(const char* name)
{
   return valueOf(FollowModeTable, name);
}

const char* h2dPath::getFollowModeName(S32 mode)
{
   return nameOf(FollowModeTable, mode);
}

void h2dPath::declareFields()
{
   addField("pathType", TypeEnum, FieldOffset(mPathType, h2dPath), 1, &PathTypeTable);
   addField("pathModeEnum", TypeEnum, FieldOffset(mPathModeEnum, h2dPath), 1, &FollowModeTable);
   Parent::declareFields();
}

h2dPath::h2dPath() = default;

h2dPath::~h2dPath()
{
   // When onRemove has already emptied both lists, this finds nothing left to do.
   clear();
}

void h2dPath::onRemove()
{
   clear();
   Parent::onRemove();
}

// ---- Nodes ------------------------------------------------------------------------------------

S32 h2dPath::wrapIndex(S32 index) const
{
   const S32 count = S32(mNodes.size());
   // The remainder keeps the sign of the index, so count is added: with 4 nodes, -1 becomes 3 and
   // 4 becomes 0. The ring must hold at least one node, or this divides by zero.
   return ((index % count) + count) % count;
}

void h2dPath::bezierControls(S32 a, S32 b, S32 direction, h2dVector& c0, h2dVector& c1) const
{
   // The side alternates from segment to segment, so a node's two control points lie on
   // opposite sides of it.
   S32 sign = (a % 2 != 0) ? -direction : direction;
   const Node& from = mNodes[a];
   // The control point lies at a right angle to the node's rotation, weight units away: with
   // rotation 0, sign 1 and weight 5 it is offset by (0, 5).
   const F32 q0 = mDegToRad(F32(sign) * 90.0f + from.rotation);
   c0 = from.position + h2dVector(mCosF(q0), mSinF(q0)) * from.weight;
   // Alternating sides only closes up on an even ring. Going forward round 3 nodes, segment 2 to 0
   // has sign 1, the same side that segment 0 to 1 uses at node 0, so the sign is flipped for the
   // arriving control point.
   if (b == 0 && mNodes.size() % 2 != 0)
      sign = -sign;
   const Node& to = mNodes[b];
   const F32 q1 = mDegToRad(F32(sign) * 90.0f + to.rotation);
   c1 = to.position + h2dVector(mCosF(q1), mSinF(q1)) * to.weight;
}

h2dVector h2dPath::bezierPoint(S32 from, S32 to, S32 direction, F32 t) const
{
   h2dVector c0, c1;
   bezierControls(from, to, direction, c0, c1);
   return h2dBezierPoint(mNodes[from].position, c0, c1, mNodes[to].position, t);
}

h2dVector h2dPath::catmullPoint(S32 from, S32 to, S32 direction, F32 t) const
{
   // The outer points are the nodes before and after the segment in the direction of travel. With
   // 4 nodes, going 3 to 0 uses 2 and 1; going back from 0 to 3 uses 1 and 2, which traces the
   // same curve.
   return h2dCatmullRomPoint(mNodes[wrapIndex(from - direction)].position, mNodes[from].position,
                             mNodes[to].position, mNodes[wrapIndex(to + direction)].position, t);
}

void h2dPath::updateBezierLength(S32 index)
{
   const S32 a = wrapIndex(index);
   const S32 b = wrapIndex(a + 1);
   // The length belongs to the lower end of the segment in ring order, and moveObject relies on
   // that when it travels backwards. Sampling evaluates the curve about a thousand times, so it is
   // done on edits and not on each tick.
   mNodes[a].bezierLength =
      h2dSampledCurveLength(mNodes[a].position, [&](F32 t) { return bezierPoint(a, b, 1, t); });
}

void h2dPath::updateCatmullLength(S32 index)
{
   const S32 a = wrapIndex(index);
   const S32 b = wrapIndex(a + 1);
   mNodes[a].catmullLength =
      h2dSampledCurveLength(mNodes[a].position, [&](F32 t) { return catmullPoint(a, b, 1, t); });
}

void h2dPath::updateLengthsAround(S32 index)
{
   // The range may leave the ring because the updaters wrap: with 4 nodes and index 0, this covers
   // the segments starting at 3, 0 and 1.
   for (S32 i = index - 1; i <= index + 1; ++i)
      updateBezierLength(i);
   for (S32 i = index - 1; i <= index + 2; ++i)
      updateCatmullLength(i);
}

void h2dPath::updateAllLengths()
{
   for (U32 i = 0; i < mNodes.size(); ++i)
   {
      updateBezierLength(S32(i));
      updateCatmullLength(S32(i));
   }
}

void h2dPath::updateBounds()
{
   h2dVector size(MinimumExtent, MinimumExtent);
   h2dVector centre;
   if (mNodes.size() == 1)
   {
      size.set(10.0f, 10.0f);
      centre = mNodes[0].position;
   }
   else if (!mNodes.empty())
   {
      h2dVector low = mNodes[0].position;
      h2dVector high = low;
      for (const Node& node : mNodes)
      {
         low.set(mMinF(low.x, node.position.x), mMinF(low.y, node.position.y));
         high.set(mMaxF(high.x, node.position.x), mMaxF(high.y, node.position.y));
      }
      // A flat or upright row of nodes still gets some area: nodes at (0, 0) and (20, 2) give a
      // size of 20 by 4 around (10, 1).
      size.set(mMaxF(high.x - low.x, MinimumExtent), mMaxF(high.y - low.y, MinimumExtent));
      centre = (low + high) * 0.5f;
   }
   // The base operations place the area without carrying the nodes along.
   h2dSceneObject::setSize(size);
   h2dSceneObject::setPosition(centre);
   updateSpatialConfig(false);
}

S32 h2dPath::addNode(const h2dVector& position, F32 rotation, F32 weight, S32 location)
{
   const Node node{position, rotation, weight, 0.0f, 0.0f};
   S32 index = location;
   if (location < 0 || location >= S32(mNodes.size()))
   {
      index = S32(mNodes.size());
      mNodes.push_back(node);
   }
   else
      mNodes.insert(U32(location), node);
   // The node must already be in the list, since the lengths are sampled from it and its new
   // neighbours.
   updateLengthsAround(index);
   updateBounds();
   return S32(mNodes.size());
}

S32 h2dPath::removeNode(S32 index)
{
   if (isValidNode(index))
   {
      mNodes.erase(U32(index));
      checkIndices();
      // checkIndices has already cleared the path in this case, and the length updates below
      // cannot wrap an index on an empty ring.
      if (mNodes.empty())
         return 0;
      updateLengthsAround(index);
      updateBounds();
   }
   return S32(mNodes.size());
}

void h2dPath::checkIndices()
{
   if (mNodes.empty())
   {
      Con::warnf("h2dPath has no nodes. Detaching all objects.");
      clear();
      return;
   }
   for (AttachedObject* record : mObjects)
   {
      if (!isValidNode(record->startNode))
         record->startNode = 0;
      // An end of -1 fails this test as well, so after a removal it becomes the fixed index of the
      // present last node.
      if (!isValidNode(record->endNode))
         record->endNode = lastNode();
      if (!isValidNode(record->fromNode))
         record->fromNode = lastNode();
      if (!isValidNode(record->toNode))
         record->toNode = lastNode();
   }
}

void h2dPath::setPosition(const h2dVector& position)
{
   // Taken before the base call replaces the old position. The stored lengths stay valid, because
   // shifting all nodes equally does not change them.
   const h2dVector change = position - getPhysics().getPosition();
   Parent::setPosition(position);
   for (Node& node : mNodes)
      node.position = node.position + change;
}

void h2dPath::setSize(const h2dVector& size)
{
   // Copied before the base call, because the scaling below needs both sizes.
   const h2dVector oldSize = getPhysics().getSize();
   const h2dVector newSize(mMaxF(size.x, MinimumExtent), mMaxF(size.y, MinimumExtent));
   Parent::setSize(newSize);
   const h2dVector& centre = getPhysics().getPosition();
   for (Node& node : mNodes)
   {
      const h2dVector offset = node.position - centre;
      // Each node keeps its relative place around the centre: when the width goes from 10 to 20, a
      // node 3 to the right of the centre ends up 6 to the right.
      node.position = centre + h2dVector(offset.x * newSize.x / oldSize.x, offset.y * newSize.y / oldSize.y);
   }
   updateAllLengths();
}

// ---- Attached objects ----------------------------------------------------------------------------

h2dPath::AttachedObject* h2dPath::findAttached(const h2dSceneObject* object) const
{
   // Without the null test, a null argument would match a record whose object is gone.
   for (AttachedObject* record : mObjects)
      if (object && record->object.getObject() == object)
         return record;
   return nullptr;
}

void h2dPath::clear()
{
   for (AttachedObject* record : mObjects)
   {
      if (h2dSceneObject* object = record->object)
      {
         clearNotify(object);
         object->getPhysics().setLinearVelocity(h2dVector());
         // attachObject turns away an object that still names a path, so this is what lets it be
         // attached again.
         object->setAttachedToPath(nullptr);
      }
      delete record;
   }
   mObjects.clear();
   mNodes.clear();
}

void h2dPath::attachObject(h2dSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                           S32 followMode, S32 loops, bool sendToStart)
{
   // A run must start and end on nodes the path has (an end of -1 names the last node).
   if (!isValidNode(startNode) || (endNode != -1 && !isValidNode(endNode)))
   {
      Con::warnf("h2dPath::attachObject - Invalid start node (%d) or end node (%d); the path has %d nodes.",
                 startNode, endNode, S32(mNodes.size()));
      return;
   }
   if (sendToStart)
      object->setPosition(mNodes[startNode].position);
   // When start and end are the same node, the first arrival already ends a loop and Reverse flips
   // the direction there. Flipping it here first cancels that: a requested 1 is stored as -1 and
   // becomes 1 again as the object leaves.
   if (startNode == endNode && followMode == Reverse)
      direction = -direction;
   if (object->getAttachedToPath())
      return;
   if (object == this)
   {
      Con::warnf("h2dPath::attachObject - Can't attach to self!");
      return;
   }

   object->setAttachedToPath(this);
   object->getPhysics().setConstantForce(h2dVector(), false);
   object->getPhysics().setLinearVelocity(h2dVector());
   // The deletion notice arrives in onDeleteNotify, which drops the record.
   deleteNotify(object);

   AttachedObject* record = new AttachedObject;
   record->object = object;
   // The first target is the start node itself, so an object attached elsewhere travels there
   // first, and its arrival chooses the next node.
   record->fromNode = record->toNode = record->startNode = startNode;
   record->endNode = endNode;
   record->speed = speed;
   record->initialDirection = record->direction = direction;
   record->orient = orient;
   record->loops = loops;
   record->followMode = followMode;
   record->objectId = object->getId();
   mObjects.push_back(record);
}

void h2dPath::releaseRecord(U32 index, bool cancelNotice)
{
   AttachedObject* record = mObjects[index];
   if (h2dSceneObject* object = record->object)
   {
      object->getPhysics().setLinearVelocity(h2dVector());
      object->setAttachedToPath(nullptr);
      // Skipped when the release comes from the deletion notice itself.
      if (cancelNotice)
         clearNotify(object);
   }
   delete record;
   // The remaining records may change places, so an index into mObjects must not be kept across
   // this call; both searching callers stop right after it.
   mObjects.eraseUnordered(index);
}

void h2dPath::detachObject(h2dSceneObject* object)
{
   for (U32 i = 0; i < mObjects.size(); ++i)
      if (mObjects[i]->object.getObject() == object)
      {
         releaseRecord(i, true);
         return;
      }
}

void h2dPath::onDeleteNotify(SimObject* object)
{
   for (U32 i = 0; i < mObjects.size(); ++i)
      if (mObjects[i]->objectId == object->getId())
      {
         releaseRecord(i, false);
         break;
      }
   Parent::onDeleteNotify(object);
}

void h2dPath::placeOnNode(AttachedObject& record, S32 node)
{
   // The caller must have made sure that the object exists and the node is valid. The record's
   // rotationOffset plays no part here; moveObject applies it once the object moves.
   record.object->setPosition(mNodes[node].position);
   if (record.orient)
      record.object->setRotation(mNodes[node].rotation);
}

void h2dPath::resetObject(AttachedObject& record)
{
   if (!record.object)
      return;
   placeOnNode(record, record.startNode);
   // With from and to both on the start node, the next tick that covers any distance counts as an
   // arrival and picks the first real segment.
   record.fromNode = record.toNode = record.startNode;
   record.distance = 0.0f;
   record.loopsDone = 0;
   record.direction = record.initialDirection;
}

void h2dPath::changeRecord(h2dSceneObject* object, const std::function<void(AttachedObject&)>& change)
{
   if (AttachedObject* record = findAttached(object))
   {
      // The change comes first because the reset reads the start node and initial direction from
      // the record.
      change(*record);
      resetObject(*record);
   }
}

void h2dPath::setStartNode(h2dSceneObject* object, S32 node)
{
   // An invalid node leaves the old start in place, but the object is still sent back to it.
   changeRecord(object, [&](AttachedObject& r) { r.startNode = isValidNode(node) ? node : r.startNode; });
}

void h2dPath::setEndNode(h2dSceneObject* object, S32 node)
{
   // -1 is not a valid node here, unlike in attachObject, so it keeps the old end.
   changeRecord(object, [&](AttachedObject& r) { r.endNode = isValidNode(node) ? node : r.endNode; });
}

void h2dPath::setSpeed(h2dSceneObject* object, F32 speed)
{
   changeRecord(object, [&](AttachedObject& r) { r.speed = speed; });
}

void h2dPath::setMoveForward(h2dSceneObject* object, bool forward)
{
   // Only the initial direction is set; the reset that follows copies it to the current one.
   changeRecord(object, [&](AttachedObject& r) { r.initialDirection = forward ? 1 : -1; });
}

void h2dPath::setOrient(h2dSceneObject* object, bool orient)
{
   changeRecord(object, [&](AttachedObject& r) { r.orient = orient; });
}

void h2dPath::setRotationOffset(h2dSceneObject* object, F32 offset)
{
   changeRecord(object, [&](AttachedObject& r) { r.rotationOffset = offset; });
}

void h2dPath::setLoops(h2dSceneObject* object, S32 loops)
{
   // The reset clears loopsDone, so loops finished before the change do not count towards the new
   // limit.
   changeRecord(object, [&](AttachedObject& r) { r.loops = loops; });
}

void h2dPath::setFollowMode(h2dSceneObject* object, S32 mode)
{
   changeRecord(object, [&](AttachedObject& r) { r.followMode = mode; });
}
