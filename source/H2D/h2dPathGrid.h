// pathGrid2d: a grid of cells laid over a tile layer, one per tile, each passable or blocked and
// with an extra cost read from the tile's custom data. It creates and owns the pathAStar2d routes
// found across it and, with debug draw on, a marker shape at every node of a found route.
#pragma once

#include "H2D/h2dGridSearch.h"
#include "H2D/h2dSceneObject.h"

class pathAStar2d;

// What the grid reads from the tiles it covers: their counts and each tile's custom data as a
// number (0 when the tile or its text is missing).
class h2dPathGridTiles
{
public:
   virtual ~h2dPathGridTiles() = default;
   virtual U32 getTileCountX() const = 0;
   virtual U32 getTileCountY() const = 0;
   virtual S32 getTileCustomNumber(U32 x, U32 y) const = 0;
};

class pathGrid2d : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(pathGrid2d, h2dSceneObject);

   ~pathGrid2d() override;
   // Deletes every route and marker.
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;

   // Takes the tiles' counts and builds the cells; refuses tiles with no rows or columns.
   bool setTiles(const h2dPathGridTiles* tiles);
   bool hasTiles() const { return mTiles != nullptr; }
   const h2dPathGridTiles* getTiles() const { return mTiles; }
   U32 getWidth() const { return mSearch.getWidth(); }
   U32 getHeight() const { return mSearch.getHeight(); }
   h2dGridSearch& getSearch() { return mSearch; }

   // Opens every cell and sets its passage from its tile's custom data.
   void rebuildCells();
   // The tile under a world point; false off the grid.
   bool pickTile(const h2dVector& worldPoint, h2dGridTile& tile) const;
   // The centre of a tile in the grid's local space (-1 to +1 across the grid).
   h2dVector tileToLocal(const h2dGridTile& tile) const;

   // The new route's id, or 0 when none was found.
   S32 createPath(const h2dVector& start, const h2dVector& destination, bool cutCorners, bool optimise);
   bool deletePath(U32 index);
   bool deletePathId(SimObjectId id);
   void deleteAllPaths();
   // The id of the route at index, or -1 after a warning.
   S32 getPath(U32 index) const;
   U32 getPathCount() const { return mPaths.size(); }
   void setWeight(S32 x, S32 y, S32 weight) { mSearch.setWeight(x, y, weight); }
   bool getNoDiagonals() const { return mNoDiagonals; }
   void setDiagonalMovement(bool allowed) { mNoDiagonals = !allowed; }

   // ---- Debug markers ----------------------------------------------------------------------------
   void setDebugDraw(bool on);
   bool getDebugDraw() const { return mDebugDraw; }
   void clearSymbols();
   void deleteMarkers();
   // A triangle turned to angle (degrees) at a point of the grid's local space.
   void addMarker(const h2dVector& localPosition, F32 angle);
   U32 getMarkerCount() const { return mMarkers.size(); }

private:
   // Index of the route with that id, or -1.
   S32 findPath(SimObjectId id) const;
   bool warnInvalidPath(U32 index) const;

   const h2dPathGridTiles* mTiles = nullptr;
   h2dGridSearch mSearch;
   Vector<pathAStar2d*> mPaths;
   Vector<h2dSceneObject*> mMarkers;
   bool mDebugDraw = false;
   bool mNoDiagonals = false;
};
