// The path's tick: each attached object arrives at its node (counting loops, wrapping,
// reversing or restarting, with "onReachNode" and "onPathFinished"), then moves on by the
// path's type.
#include "H2D/paths/h2dPath.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "console/stringStack.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

#include <utility>

namespace
{
// Moves the attached objects along the path on each tick. preIntegrate passes the records to
// followPath, which tests whether this tick's travel would reach the target node. On arrival,
// arriveAtNode counts loops, chooses the next segment and calls the script; unless the run is
// over, moveObject then sets a velocity, sets a position or calls the script, depending on the
// path type. Script callbacks may remove records, so followPath looks the record up again after an
// arrival.
constexpr F32 RadiansToDegrees = 180.0f / 3.1415927f;

// The facing of a step of movement, in degrees.
F32 facingOf(const h2dVector& step)
{
   return -mAtan2F(step.x, step.y) * RadiansToDegrees;
}
} // namespace

void h2dPath::preIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   Parent::preIntegrate(sceneTime, elapsed, stats);
   // A callback may detach objects, so the count is read on every pass.
   for (U32 i = 0; i < mObjects.size(); ++i)
      followPath(*mObjects[i], elapsed);
}

void h2dPath::followPath(AttachedObject& record, F32 elapsed)
{
   if (!record.object || mNodes.empty())
      return;
   const F32 remaining = (mNodes[record.toNode].position - record.object->getPhysics().getPosition()).len();
   // With speed 10 and a tick of 0.032 the reach is 0.32, so a node 0.3 away counts as reached
   // without the object being placed exactly on it. The comparison is strict: at speed 0 an object
   // never arrives, even when it stands on the node.
   const bool arrived = record.speed * elapsed > remaining;
   const bool finished = arrived && arriveAtNode(record);
   // The arrival's script callback may have detached the object or cleared the path.
   if (arrived && (!mObjects.contains(&record) || !record.object))
      return;
   // A velocity left from the last straight segment would carry the object on past the end.
   if (finished)
      record.object->getPhysics().setLinearVelocity(h2dVector());
   else
      moveObject(record, elapsed);
}

bool h2dPath::arriveAtNode(AttachedObject& record)
{
   record.distance = 0.0f;
   const S32 effectiveEnd = record.endNode == -1 ? lastNode() : record.endNode;
   const SimObjectId objectId = record.objectId;
   bool finished = false;
   bool endOfLoop = false;
   if (record.toNode == effectiveEnd)
   {
      // Under Reverse each one-way pass is a loop: with start 0, end 3 and loops 2, the run goes
      // to 3 and back to 0.
      record.loopsDone += 1;
      if (record.loops > 0 && record.loopsDone >= record.loops)
      {
         finished = true;
         // A parked object can arrive again on later ticks, and the flag holds back repeated calls
         // until an arrival that does not finish a run clears it. The flag belongs to the path, so
         // all its objects share it.
         if (!mFinishedNotice)
         {
            mFinishedNotice = true;
            h2dSceneGraph::callScript(this, "onPathFinished", Con::getIntArg(S32(objectId)),
                                      Con::getIntArg(record.toNode));
         }
      }
      else
      {
         endOfLoop = true;
         switch (record.followMode)
         {
         case Wrap:
            // Wrap ignores the start node and walks on round the ring; the end node only marks
            // where a loop is counted.
            record.fromNode = record.toNode;
            record.toNode += record.direction;
            break;
         case Reverse:
            record.direction = -record.direction;
            record.fromNode = record.toNode;
            record.toNode += record.direction;
            // The way back needs its own end: start 0 and end 3 become start 3 and end 0.
            std::swap(record.startNode, record.endNode);
            break;
         case Restart:
            placeOnNode(record, record.startNode);
            record.fromNode = record.startNode;
            record.toNode = record.startNode + record.direction;
            break;
         default:
            break;
         }
      }
   }
   else
   {
      record.fromNode = record.toNode;
      record.toNode += record.direction;
   }
   // Stepping may leave the ring by one: with 4 nodes, 4 becomes 0 and -1 becomes 3.
   record.toNode = wrapIndex(record.toNode);
   if (!finished)
   {
      mFinishedNotice = false;
      // The record may go during the callback; only values read before it are used after.
      h2dSceneGraph::callScript(this, "onReachNode", Con::getIntArg(S32(objectId)), Con::getIntArg(record.fromNode),
                                endOfLoop ? "1" : "0");
   }
   return finished;
}

void h2dPath::moveObject(AttachedObject& record, F32 elapsed)
{
   h2dSceneObject* object = record.object;
   h2dPhysics& physics = object->getPhysics();
   const h2dVector& target = mNodes[record.toNode].position;
   switch (mPathType)
   {
   case Linear:
   {
      h2dVector velocity = target - physics.getPosition();
      velocity.normaliseUnit();
      physics.setLinearVelocity(velocity * record.speed);
      if (record.orient)
         object->setRotation(facingOf(physics.getPosition() - target) - record.rotationOffset);
      break;
   }
   case Bezier:
   case Catmull:
   {
      record.distance += record.speed * elapsed;
      // Lengths are stored on the lower end in ring order, so travelling back from node 3 to 2
      // reads node 2.
      const S32 lengthNode = record.direction == 1 ? record.fromNode : record.toNode;
      const F32 length = mPathType == Bezier ? mNodes[lengthNode].bezierLength : mNodes[lengthNode].catmullLength;
      // Distance 5 on a length of 20 gives t = 0.25. A segment without length goes straight to its
      // end, which also avoids dividing by zero.
      const F32 t = length > 0.0f ? mMinF(record.distance / length, 1.0f) : 1.0f;
      const h2dVector previous = physics.getPosition();
      const h2dVector position = mPathType == Bezier
                                    ? bezierPoint(record.fromNode, record.toNode, record.direction, t)
                                    : catmullPoint(record.fromNode, record.toNode, record.direction, t);
      physics.setPosition(position);
      // The step points ahead, while the Linear case measures from target to object; the added 180
      // degrees make both give the same facing.
      if (record.orient)
         object->setRotation(facingOf(position - previous) + 180.0f - record.rotationOffset);
      break;
   }
   case Custom:
   {
      char from[64];
      char to[64];
      strFormat(from, sizeof(from), "%f %f", mNodes[record.fromNode].position.x, mNodes[record.fromNode].position.y);
      strFormat(to, sizeof(to), "%f %f", target.x, target.y);
      // The object is not moved here; that is left to the script. The record is not used after the
      // call, which may remove it.
      h2dSceneGraph::callScript(this, "onUpdatePath", Con::getIntArg(S32(record.objectId)), from, to);
      break;
   }
   default:
      break;
   }
}
