// A route of the grid path finder: the search between two world points, the route read back
// from the grid's cells (optionally with straight runs merged), and positions and directions
// at a distance along it.
#include "H2D/astar/h2dPathAStar.h"

#include "H2D/astar/h2dPathGrid.h"
#include "H2D/paths/h2dPathCurves.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "math/mMathFn.h"

// Turns a grid search into a list of nodes that can be queried by distance. calculate checks the
// end points, runs the search and has buildRoute follow the cells' parents back from the
// destination, pushing each node to the front. Nodes keep grid-local positions, while their angles
// and lengths are measured in world space when the route is built. The position queries find the
// segment holding a distance and interpolate along it, and the angle queries compare two such
// positions. A failed calculate leaves the route empty.
IMPLEMENT_CONSOLE_CLASS(pathAStar2d);

namespace
{
constexpr F32 RadiansToDegrees = 180.0f / 3.1415927f;
// How far ahead the direction queries look.
constexpr F32 AngleLookAhead = 10.0f;
} // namespace

pathAStar2d::pathAStar2d(pathGrid2d* grid, const h2dVector& start, const h2dVector& destination, bool noDiagonals)
   : mGrid(grid), mStart(start), mDestination(destination), mNoDiagonals(noDiagonals)
{
}

// Degrees from a to b in the range 0 to 360: 0 points towards smaller y, 90 towards larger x. From
// (0, 0) to (-1, 0), atan2(-1, 0) gives -90, which becomes 270.
F32 pathAStar2d::angleBetween(const h2dVector& a, const h2dVector& b)
{
   const F32 angle = mFmodF(mAtan2F(b.x - a.x, a.y - b.y) * RadiansToDegrees, 360.0f);
   return angle < 0.0f ? angle + 360.0f : angle;
}

void pathAStar2d::emptyRoute()
{
   mNodes.clear();
   mSteps = 0;
   mDistance = 0.0f;
}

// Works from the points passed in, not from the stored mStart and mDestination. Every failure goes
// through emptyRoute, so no earlier route survives it.
bool pathAStar2d::calculate(const h2dVector& start, const h2dVector& destination, bool cutCorners, bool optimise)
{
   if (!mGrid || !mGrid->getTileLayer())
   {
      Con::warnf("pathAStar2d::calculate() - The path has no grid with tiles!");
      emptyRoute();
      return false;
   }
   mGrid->deleteMarkers();
   mGrid->followLayerCounts();
   h2dGridTile startTile{}, destinationTile{};
   if (!mGrid->pickTile(start, startTile) || !mGrid->pickTile(destination, destinationTile))
   {
      Con::warnf("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid");
      emptyRoute();
      return false;
   }
   h2dGridSearch& search = mGrid->getSearch();
   if (!search.cell(startTile.x, startTile.y).passable || !search.cell(destinationTile.x, destinationTile.y).passable)
   {
      Con::warnf("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked");
      emptyRoute();
      return false;
   }
   // The search needs cells without parents or costs, and an earlier search leaves both behind.
   mGrid->rebuildCells();
   // A start on the destination tile is the trivial route: from the point to the tile's centre.
   if (startTile == destinationTile || search.search(startTile, destinationTile, !mNoDiagonals, cutCorners))
   {
      // When both tiles are the same, no search has run and the cells hold no parents; buildRoute
      // has a separate branch for that.
      buildRoute(startTile, destinationTile, start, optimise);
      return true;
   }
   emptyRoute();
   return false;
}

// Resets the grid's cells and, with debug drawing on, its markers. The nodes and distance of this
// route are not touched.
void pathAStar2d::clear()
{
   if (!mGrid)
      return;
   mGrid->rebuildCells();
   if (mGrid->getDebugDraw())
      mGrid->deleteMarkers();
}

// Checks neither the grid nor the index; the position queries test mGrid before they get here.
h2dVector pathAStar2d::getNodeWorldPosition(U32 index) const
{
   return mGrid->localToWorld(mNodes[index].position);
}

void pathAStar2d::buildRoute(const h2dGridTile& start, const h2dGridTile& destination, const h2dVector& startPoint,
                             bool optimise)
{
   // Also zeroes mDistance, which is summed up again below.
   emptyRoute();
   const h2dGridSearch& search = mGrid->getSearch();
   h2dGridTile current = destination;
   if (!(start == destination))
   {
      RouteNode last;
      last.position = mGrid->tileToLocal(current);
      // The last node has nothing after it to point at, so it takes the direction in which the
      // route arrives.
      last.angle = angleBetween(mGrid->localToWorld(mGrid->tileToLocal(search.parentOf(current))),
                                mGrid->localToWorld(last.position));
      mNodes.push_front(last);
      // Stops before the start tile, because the exact start point takes its place below. If the
      // destination is next to the start, the loop adds nothing.
      for (h2dGridTile parent = search.parentOf(current); !(parent == start); parent = search.parentOf(current))
      {
         current = parent;
         RouteNode node;
         node.position = mGrid->tileToLocal(current);
         const h2dVector here = mGrid->localToWorld(node.position);
         // The node pushed last is the next one along the route, as the list grows from the back.
         const h2dVector following = mGrid->localToWorld(mNodes.first().position);
         node.angle = angleBetween(here, following);
         node.distance = (following - here).len();
         mDistance += node.distance;
         mNodes.push_front(node);
      }
   }
   else
   {
      RouteNode only;
      only.position = mGrid->tileToLocal(destination);
      mNodes.push_front(only);
   }
   RouteNode first;
   first.position = mGrid->worldToLocal(startPoint);
   const h2dVector following = mGrid->localToWorld(mNodes.first().position);
   first.angle = angleBetween(startPoint, following);
   first.distance = (following - startPoint).len();
   mDistance += first.distance;
   mNodes.push_front(first);
   // Counts segments: a start point followed by three tiles makes 4 nodes and 3 steps.
   mSteps = mNodes.size() - 1;

   if (optimise && mNodes.size() >= 3)
      optimiseRoute();
   if (mGrid->getDebugDraw())
      addMarkers();
}

// Removes a node whose rounded angle is within 5 degrees of the one before it and adds its length
// to that node, so mDistance stays valid. Angles 90, 90, 180, 180 become 90, 180, 180; the last
// node is never removed.
void pathAStar2d::optimiseRoute()
{
   for (U32 r = 0; r + 2 < mNodes.size();)
   {
      const F32 here = mFloorF(mNodes[r].angle + 0.5f);
      const F32 next = mFloorF(mNodes[r + 1].angle + 0.5f);
      if (mFabsF(here - next) < 5.0f)
      {
         mNodes[r].distance += mNodes[r + 1].distance;
         // r stays where it is, so the next node is compared with the same kept angle and a whole
         // straight run collapses into one segment.
         mNodes.erase(r + 1);
      }
      else
         r += 1;
   }
   mSteps = mNodes.size() - 1;
}

void pathAStar2d::addMarkers() const
{
   for (const RouteNode& node : mNodes)
      mGrid->addMarker(node.position, node.angle);
}

// ---- Queries along the route ------------------------------------------------------------------

bool pathAStar2d::getSegmentAt(F32 distance, U32& node, F32& fraction) const
{
   // Distances outside the route are refused with a warning, not clamped.
   if (distance > mDistance)
   {
      Con::warnf("pathAStar2d::getCurrentNode( distance ) - greater than path distance");
      return false;
   }
   if (distance < 0.0f)
   {
      Con::warnf("pathAStar2d::getCurrentNode( distance ) - less than zero");
      return false;
   }
   F32 walked = 0.0f;
   for (U32 i = 0; i < mNodes.size(); ++i)
   {
      const F32 length = mNodes[i].distance;
      // A distance on a node belongs to the segment that ends there. With lengths 10 and 20,
      // distance 10 gives node 0 at fraction 1, and 15 gives node 1 at 0.25.
      if (distance <= walked + length)
      {
         node = i;
         // A segment of no length (a start on its tile's centre) is at its first node.
         fraction = length > 0.0f ? (distance - walked) / length : 0.0f;
         return true;
      }
      walked += length;
   }
   // An empty route ends here for distance 0, which passes both range checks.
   return false;
}

bool pathAStar2d::getLinearPosition(F32 distance, h2dVector& position) const
{
   U32 node = 0;
   F32 t = 0.0f;
   if (!mGrid || !getSegmentAt(distance, node, t))
      return false;
   const h2dVector from = getNodeWorldPosition(node);
   // The last node has no segment after it, so its own position is the answer.
   position = node + 1 >= mNodes.size() ? from : from + (getNodeWorldPosition(node + 1) - from) * t;
   return true;
}

bool pathAStar2d::getSplinePosition(F32 distance, h2dVector& position) const
{
   U32 node = 0;
   F32 t = 0.0f;
   if (!mGrid || !getSegmentAt(distance, node, t))
      return false;
   const U32 last = mNodes.size() - 1;
   if (node >= last)
   {
      position = getNodeWorldPosition(node);
      return true;
   }
   // The curve needs a point on either side of the segment. At the ends of the route there is
   // none, so the end node is used twice.
   const h2dVector p0 = getNodeWorldPosition(node == 0 ? 0 : node - 1);
   const h2dVector p3 = getNodeWorldPosition(node + 1 == last ? node + 1 : node + 2);
   position = h2dCatmullRomPoint(p0, getNodeWorldPosition(node), getNodeWorldPosition(node + 1), p3, t);
   return true;
}

// Answers whole degrees with the fraction cut off, or -1 when no direction can be found, which no
// real angle can be.
S32 pathAStar2d::angleAt(F32 distance, bool spline) const
{
   h2dVector here;
   h2dVector ahead;
   const auto positionAt = [&](F32 d, h2dVector& p) {
      return spline ? getSplinePosition(d, p) : getLinearPosition(d, p);
   };
   if (!positionAt(distance, here))
      return -1;
   // Within the last stretch the sample ahead lies past the end: the end itself stands in.
   if (!positionAt(distance + AngleLookAhead, ahead) && !positionAt(mDistance, ahead))
      return -1;
   if ((ahead - here).isZero())
   {
      // At the very end: the direction of the last segment.
      if (mNodes.size() < 2)
         return -1;
      // The second to last node's angle points at the last node.
      return S32(mNodes[mNodes.size() - 2].angle);
   }
   return S32(angleBetween(here, ahead));
}

S32 pathAStar2d::getLinearAngle(F32 distance) const
{
   return angleAt(distance, false);
}

S32 pathAStar2d::getSplineAngle(F32 distance) const
{
   return angleAt(distance, true);
}
