// pathGrid2d: a grid of cells laid over a tile layer, one per tile, each passable or blocked and
// with an extra cost read from the tile's custom data. It creates and owns the pathAStar2d routes
// found across it and, with debug draw on, a marker shape at every node of a found route. The
// cells lie in the order the layer shows its tiles: a wrapping layer panned round shows its last
// tile beside its first, and routes cross that seam as they cross any other tile edge.
#pragma once

#include "H2D/astar/h2dGridSearch.h"
#include "H2D/scene/h2dSceneObject.h"

class h2dTileLayer;
class pathAStar2d;

class pathGrid2d : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(pathGrid2d, h2dSceneObject);

   ~pathGrid2d() override;
   // Deletes every route and marker.
   void onRemove() override;
   // Routes and markers deleted elsewhere leave their lists; a deleted layer leaves the grid
   // without a layer and without cells.
   void onDeleteNotify(SimObject* object) override;

   // Takes the layer's tile counts and builds the cells, takes the layer's size and rides on it;
   // refuses a layer without tiles, and is then left without a layer.
   bool setTileLayer(h2dTileLayer* layer);
   h2dTileLayer* getTileLayer() const { return mLayer; }
   U32 getWidth() const { return mSearch.getWidth(); }
   U32 getHeight() const { return mSearch.getHeight(); }
   h2dGridSearch& getSearch() { return mSearch; }

   // Opens every cell and sets its passage from its tile's custom data.
   void rebuildCells();
   // A layer resized since the cells were built: the cells take its new counts and are rebuilt.
   void followLayerCounts();
   // The cell under a world point; false off the layer or off the cells.
   bool pickTile(const h2dVector& worldPoint, h2dGridTile& tile) const;
   // The centre of a cell's tile in the grid's local space (-1 to +1 across the layer).
   h2dVector tileToLocal(const h2dGridTile& tile) const;
   // The grid's local space and the world: the layer's placement while there is one (the grid
   // rides on it, but takes its rotation only from the next tick on), the grid's own after.
   h2dVector localToWorld(const h2dVector& localPoint) const;
   h2dVector worldToLocal(const h2dVector& worldPoint) const;

   // The new route's id, or 0 when none was found.
   S32 createPath(const h2dVector& start, const h2dVector& destination, bool cutCorners, bool optimise);
   bool deletePath(U32 index);
   bool deletePathId(SimObjectId id);
   void deleteAllPaths();
   // The id of the route at index, or -1 after a warning.
   S32 getPath(U32 index) const;
   U32 getPathCount() const { return mPaths.size(); }
   // The weight of the tile at (x, y); nothing outside the grid.
   void setWeight(S32 x, S32 y, S32 weight);
   bool getNoDiagonals() const { return mNoDiagonals; }
   void setDiagonalMovement(bool allowed) { mNoDiagonals = !allowed; }

   // ---- Debug markers ----------------------------------------------------------------------------
   void setDebugDraw(bool on);
   bool getDebugDraw() const { return mDebugDraw; }
   void clearSymbols();
   void deleteMarkers();
   // A triangle a quarter of a tile wide and half a tile high, turned to angle (degrees), at a
   // point of the grid's local space.
   void addMarker(const h2dVector& localPosition, F32 angle);
   U32 getMarkerCount() const { return mMarkers.size(); }

private:
   // Index of the route with that id, or -1.
   S32 findPath(SimObjectId id) const;
   bool warnInvalidPath(U32 index) const;

   // Forgets the layer: no delete notification, and no longer riding on it.
   void releaseTileLayer();

   h2dTileLayer* mLayer = nullptr;
   h2dGridSearch mSearch;
   Vector<pathAStar2d*> mPaths;
   Vector<h2dSceneObject*> mMarkers;
   bool mDebugDraw = false;
   bool mNoDiagonals = false;
};
