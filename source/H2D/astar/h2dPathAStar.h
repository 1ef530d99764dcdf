// pathAStar2d: one route found by the grid path finder, from a start point to a destination tile:
// its nodes with their directions and segment lengths, and positions and directions at a
// distance along it, on straight segments or on a Catmull-Rom spline through the nodes.
#pragma once

#include "H2D/astar/h2dGridSearch.h"
#include "H2D/scene/h2dSceneObject.h"

class pathGrid2d;

class pathAStar2d : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(pathAStar2d, h2dSceneObject);

   struct RouteNode
   {
      h2dVector position; // grid-local
      F32 unused = 0.0f;
      F32 angle = 0.0f; // degrees, 0 towards decreasing y, clockwise
      F32 distance = 0.0f; // to the next node; 0 for the last
   };

   pathAStar2d() = default;
   pathAStar2d(pathGrid2d* grid, const h2dVector& start, const h2dVector& destination, bool noDiagonals);

   // Finds the route between two world points; false (with the route emptied) when there is none.
   bool calculate(const h2dVector& start, const h2dVector& destination, bool cutCorners, bool optimise);
   // Resets the search state of the grid; the found route stays.
   void clear();

   pathGrid2d* getGrid() const { return mGrid; }
   U32 getSteps() const { return mSteps; }
   F32 getDistance() const { return mDistance; }
   const Vector<RouteNode>& getNodes() const { return mNodes; }
   h2dVector getNodeWorldPosition(U32 index) const;

   // The segment at a distance along the route: its first node and the fraction along it; false
   // (after a warning) past either end or without a route.
   bool getSegmentAt(F32 distance, U32& node, F32& fraction) const;
   bool getLinearPosition(F32 distance, h2dVector& position) const;
   bool getSplinePosition(F32 distance, h2dVector& position) const;
   // Directions 10 units further on; -1 when there is none.
   S32 getLinearAngle(F32 distance) const;
   S32 getSplineAngle(F32 distance) const;

   // The direction from a to b in degrees, 0 to 360.
   static F32 angleBetween(const h2dVector& a, const h2dVector& b);

private:
   void emptyRoute();
   // The route from the destination tile back through the parents to the start point.
   void buildRoute(const h2dGridTile& start, const h2dGridTile& destination, const h2dVector& startPoint,
                   bool optimise);
   // Merges neighbouring nodes whose whole-degree directions differ by less than 5.
   void optimiseRoute();
   void addMarkers() const;
   S32 angleAt(F32 distance, bool spline) const;

   pathGrid2d* mGrid = nullptr;
   h2dVector mStart;
   h2dVector mDestination;
   U32 mSteps = 0;
   F32 mDistance = 0.0f;
   Vector<RouteNode> mNodes;
   bool mNoDiagonals = false;
};
