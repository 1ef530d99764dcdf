// The scene object's side of collision: the custom polygon's range check, and the collision steps
// of the tick: gathering hits through the container, choosing and processing them, the script
// callback "onCollision" and the casts that look ahead without resolving anything. What the
// object collides with and how is its h2dCollisionSettings.
#include "H2D/physics/h2dCollisionPreferences.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The container calls this for each object it finds. The untyped pointer must be the address of a
// Vector of h2dSceneObject pointers, as gatherCollisionHits passes it; the cast cannot check that.
void addCandidate(h2dSceneObject* object, void* candidates)
{
   static_cast<Vector<h2dSceneObject*>*>(candidates)->push_back(object);
}

// Strictly less, as the standard algorithms require: equal times compare as neither earlier, so
// min_element keeps the first and stable_sort keeps the order found.
bool earlier(const h2dCollisionStatus& a, const h2dCollisionStatus& b)
{
   return a.mCollisionTimeReal < b.mCollisionTimeReal;
}

// "%f %f" of each point, separated by a blank.
std::string pointsText(const h2dVector* points, U32 count)
{
   std::string text;
   char pair[64];
   for (U32 i = 0; i < count; i++)
   {
      // The blank goes in front of every pair but the first, so (1,2) and (3,4) give "1.000000
      // 2.000000 3.000000 4.000000" with none at either end. A count of zero gives an empty
      // string.
      snprintf(pair, sizeof(pair), i ? " %f %f" : "%f %f", points[i].x, points[i].y);
      text += pair;
   }
   return text;
}
} // namespace

// ---- The shape and the bodies others test against ------------------------------------------------

void h2dSceneObject::setCollisionPolyCustom(U32 count, const Point2F* points)
{
   // All points are checked before any is stored: one bad coordinate refuses the whole polygon and
   // the former shape stays. The limits themselves are allowed, so 1.0 passes and 1.01 does not.
   for (U32 i = 0; i < count; i++)
      if (mFabsF(points[i].x) > 1.0f || mFabsF(points[i].y) > 1.0f)
      {
         Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    points[i].x, points[i].y);
         return;
      }
   mPhysics.setCollisionPolyCustom(count, points);
}

// The area is ignored here and the full list is returned by reference, so it must not change while
// gatherCollisionHits walks through it.
const Vector<h2dPhysics*>& h2dSceneObject::getCollisionPhysics(const RectF&)
{
   return mCollision.physicsList;
}

// ---- Gathering hits -------------------------------------------------------------------------------

void h2dSceneObject::gatherCollisionHits(F32 elapsed, bool skipPendingDeletion)
{
   // Both lists are emptied before the early return below, so without a scene graph or candidates
   // the callers see an empty hit list and not the last step's hits.
   mCollision.candidates.clear();
   mCollision.hits.clear();
   RectF sweptArea;
   if (!mpSceneGraph || !mpSceneGraph->getSceneContainer().findPotentialCollisions(this, elapsed, addCandidate,
                                                                                   &mCollision.candidates, sweptArea))
      return;
   for (h2dSceneObject* candidate : mCollision.candidates)
   {
      if (!candidate->getCollisionActiveReceive() || (skipPendingDeletion && candidate->getPendingDeletion()))
         continue;
      // Each body is tested on its own, so one candidate can add several hits.
      for (h2dPhysics* body : candidate->getCollisionPhysics(sweptArea))
      {
         h2dCollisionStatus status;
         status.mSrcObject = this;
         status.mSrcPhysics = &mPhysics;
         status.mDstObject = candidate;
         status.mDstPhysics = body;
         if (h2dPhysics::calculateCollision(elapsed, status))
            mCollision.hits.push_back(status);
      }
   }
}

void h2dSceneObject::setPhysicsActive(h2dCollisionStatus& status, bool sourceActive) const
{
   status.mSrcPhysicsActive = sourceActive;
   const h2dSceneObject* destination = status.mDstObject;
   // The other object is moved by the response only if it accepts physics, is not rigidly mounted
   // and the body that was hit is not static. All three are needed.
   status.mDstPhysicsActive = destination->getCollisionPhysicsReceive() && !destination->isRigidlyMounted() &&
                              !status.mDstPhysics->isStatic();
}

// ---- Collision steps ------------------------------------------------------------------------------

bool h2dSceneObject::checkCollisionSend(F32 elapsed, h2dCollisionStatus& status, h2dDebugStats& stats)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_checkCollisionSend);
   // The flags are cleared first, so a caller that gets false does not read a result left from an
   // earlier step.
   status.mHandled = false;
   status.mCollided = false;
   gatherCollisionHits(elapsed, false);
   stats.objectsPotentialCollisions += mCollision.candidates.size();
   if (mCollision.hits.empty())
      return false;

   // An object that sends physics and is no trigger handles only its earliest hit and returns true
   // with that hit in status. Any other object has all its hits processed, and returns false with
   // status holding no hit.
   if (getCollisionPhysicsSend() && !mIsTrigger)
   {
      // The first of the earliest hits in the order found.
      status = *std::min_element(mCollision.hits.begin(), mCollision.hits.end(), earlier);
      setPhysicsActive(status, !isRigidlyMounted() && !mPhysics.isStatic());
      processCollisionStatus(status, stats);
      mCollision.candidates.clear();
      mCollision.hits.clear();
      return true;
   }
   processAllCollisionStatus(mCollision.hits, stats);
   return false;
}

// Handles one hit in a fixed order: statistics and contact history, physical response, script
// callbacks, then onCollision on both objects. Each callback may delete an object, so the holds
// are asked again before every later step that uses one.
void h2dSceneObject::processHit(h2dCollisionStatus& status, h2dDebugStats& stats, U32 actualCollisions)
{
   stats.objectsContacts += status.mContactCount;
   if (mPhysics.getContactHistoryEnabled() && status.mCollided &&
       !h2dCollisionPreferences::contactHistorySolvedOnly)
      mPhysics.addContactHistory(status);

   // The callbacks below may delete either object: the hit holds both. A hit whose other
   // object the callbacks of an earlier hit deleted is dropped.
   const h2dTickHold source(this);
   const h2dTickHold destinationHold(status.mDstObject);
   h2dSceneObject* destination = status.mDstObject;
   if (!destinationHold.alive())
      return;
   // One active side is enough for a response, but a trigger on either side prevents it; the
   // callbacks below still run.
   if ((status.mSrcPhysicsActive || status.mDstPhysicsActive) && !mIsTrigger && !destination->getIsTrigger())
   {
      stats.objectsActualCollisions += actualCollisions;
      h2dPhysics::resolveCollision(status);
   }
   if (source.alive() && mCollision.callback)
      onScriptCollision(status);
   // The other object's script hears of the hit only if it has its callback on and the global
   // preference allows both sides to be called.
   if (destinationHold.alive() && destination->getCollisionCallback() && h2dCollisionPreferences::dualCollisionCallbacks)
   {
      h2dCollisionStatus theirs;
      // The script callback reports the status's destination as the object that was hit, so the
      // other side needs the two roles exchanged.
      h2dPhysics::swapCollisionStatus(status, theirs);
      destination->onScriptCollision(theirs);
   }
   if (source.alive())
      onCollision(status);
   if (destinationHold.alive())
      destination->onCollision(status);
}

void h2dSceneObject::processCollisionStatus(h2dCollisionStatus& status, h2dDebugStats& stats)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_processCollisionStatus);
   processHit(status, stats, 1);
}

void h2dSceneObject::processAllCollisionStatus(Vector<h2dCollisionStatus>& hits, h2dDebugStats& stats)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_processAllCollisionStatus);
   if (hits.size() > 1)
      std::stable_sort(hits.begin(), hits.end(), earlier);
   // Callbacks may start another step of this object, which refills its lists: work on a copy,
   // holding every object it names until the last hit is done.
   Vector<h2dCollisionStatus> ordered = hits;
   // The argument is this object's own hit list, so it is emptied before the first callback runs
   // and not after the last, when it might hold another step's hits.
   hits.clear();
   std::vector<h2dTickHold> holds;
   holds.reserve(ordered.size());
   for (const h2dCollisionStatus& status : ordered)
      holds.emplace_back(status.mDstObject);
   for (h2dCollisionStatus& status : ordered)
   {
      // The source never counts as active on this path, so a response depends on the destination
      // alone.
      setPhysicsActive(status, false);
      processHit(status, stats, ordered.size());
   }
}

void h2dSceneObject::onScriptCollision(const h2dCollisionStatus& status)
{
   PROFILE_SCOPE(H2D_h2dSceneObject_onScriptCollision);
   char destination[16], time[32], normal[64], contacts[16];
   // A missing object is passed to the script as id 0.
   snprintf(destination, sizeof(destination), "%d", status.mDstObject ? S32(status.mDstObject->getId()) : 0);
   snprintf(time, sizeof(time), "%f", status.mCollisionTimeReal);
   snprintf(normal, sizeof(normal), "%f %f", status.mCollisionNormal.x, status.mCollisionNormal.y);
   snprintf(contacts, sizeof(contacts), "%d", S32(status.mContactCount));
   // At most two contact points are passed on, while the contact count beside them is the full
   // one.
   const std::string points = pointsText(status.mSrcContacts, status.mContactCount < 2 ? status.mContactCount : 2);
   // A body without a name gives an empty string, so the script's argument positions stay the
   // same.
   const char* srcName = status.mSrcPhysics && status.mSrcPhysics->getName() ? status.mSrcPhysics->getName() : "";
   const char* dstName = status.mDstPhysics && status.mDstPhysics->getName() ? status.mDstPhysics->getName() : "";
   h2dSceneGraph::callScript(this, "onCollision", destination, srcName, dstName, time, normal, contacts,
                             points.c_str());
}

// Does nothing by itself; processHit calls it for both objects after the script callbacks.
void h2dSceneObject::onCollision(h2dCollisionStatus&) {}

// Looks ahead for one hit without response or callbacks. The status is written only when something
// is found, so the caller must check the result first.
bool h2dSceneObject::castCollision(F32 elapsed, h2dCollisionStatus& status)
{
   if (!mpSceneGraph)
      return false;
   // Objects waiting for deletion are left out here, unlike in the other two callers.
   gatherCollisionHits(elapsed, true);
   const bool found = !mCollision.hits.empty();
   if (found)
   {
      // Of equal times the last found is taken.
      const h2dCollisionStatus* chosen = &mCollision.hits[0];
      for (const h2dCollisionStatus& hit : mCollision.hits)
         if (hit.mCollisionTimeReal <= chosen->mCollisionTimeReal)
            chosen = &hit;
      // Copied before the lists are cleared, because the chosen pointer points into the hit list.
      status = *chosen;
   }
   mCollision.candidates.clear();
   mCollision.hits.clear();
   return found;
}

// Leaves the hits in mCollision.hits, earliest first, for the caller to read; the next gathering
// empties them. Nothing is resolved and no callback runs.
bool h2dSceneObject::castCollisionList(F32 elapsed)
{
   gatherCollisionHits(elapsed, false);
   if (mCollision.hits.size() > 1)
      std::stable_sort(mCollision.hits.begin(), mCollision.hits.end(), earlier);
   mCollision.candidates.clear();
   return !mCollision.hits.empty();
}
