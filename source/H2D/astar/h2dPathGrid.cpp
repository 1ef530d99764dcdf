// The path grid: its cells built from the tiles' custom data, the routes it creates and owns,
// and the debug markers of their nodes.
#include "H2D/astar/h2dPathGrid.h"

#include "H2D/astar/h2dPathAStar.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/tiles/h2dTileGrid.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/vector/h2dShapeVector.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"

// Lays search cells over a tile layer's tiles and runs route requests across them. setTileLayer
// has to succeed first: it sizes the cells, and the conversions between world points, tiles and
// cells go through the layer it keeps. Cells are numbered by the place a tile shows in, while the
// layer numbers tiles by its own index; placeOf and indexAt convert between the two by the layer's
// wrap shift. The layer, routes and markers are held by raw pointer and watched through delete
// notifications, so an object deleted elsewhere also leaves the grid.
IMPLEMENT_CONSOLE_CLASS(pathGrid2d);

namespace
{
// Along one axis of count tiles turned round by shift: the place a tile index shows in, and the
// tile index a place shows.
S32 placeOf(S32 index, U32 shift, U32 count)
{
   // The sum is made in 64 bits, so a large shift cannot overflow it. With 10 tiles and a shift of
   // 3, tile 8 gives 11, which wraps to place 1.
   return S32(h2dWrapTileIndex(S64(index) + S64(shift), count));
}

S32 indexAt(S32 place, U32 shift, U32 count)
{
   // The inverse of placeOf: with 10 tiles and a shift of 3, place 1 gives -2, which wraps back to
   // tile 8.
   return S32(h2dWrapTileIndex(S64(place) - S64(shift), count));
}
} // namespace

pathGrid2d::~pathGrid2d()
{
   // After onRemove both lists are already empty; these calls matter for a grid destroyed without
   // having passed through it.
   deleteAllPaths();
   deleteMarkers();
}

void pathGrid2d::onRemove()
{
   deleteAllPaths();
   deleteMarkers();
   Parent::onRemove();
}

bool pathGrid2d::setTileLayer(h2dTileLayer* layer)
{
   // The old layer goes before the new one is judged, so setting the same layer again starts from
   // a clean state without a second notification or mount.
   releaseTileLayer();
   // A layer whose counts were too many for a grid has no tiles to lay cells over either.
   const bool hasTiles = layer && layer->hasGrid() && layer->getTileCountX() > 0 && layer->getTileCountY() > 0;
   if (!hasTiles)
   {
      Con::errorf("Tile Layer Size is invalid");
      mSearch.resize(0, 0);
      return false;
   }
   mLayer = layer;
   deleteNotify(layer);
   // The cells need their size first, because rebuildCells loops over getWidth and getHeight,
   // which come from the search.
   mSearch.resize(layer->getTileCountX(), layer->getTileCountY());
   rebuildCells();
   setSize(layer->getPhysics().getSize());
   mount(layer, h2dVector(0.0f, 0.0f), 0.0f, true, true, false, true);
   return true;
}

void pathGrid2d::releaseTileLayer()
{
   if (!mLayer)
      return;
   clearNotify(mLayer);
   // The grid may have been mounted on something else in the meantime; only a mount on this layer
   // is undone.
   if (getMountParent() == mLayer)
      dismount();
   mLayer = nullptr;
}

void pathGrid2d::rebuildCells()
{
   if (!mLayer)
      return;
   const U32 shiftX = mLayer->getWrapShiftX(), shiftY = mLayer->getWrapShiftY();
   for (U32 y = 0; y < getHeight(); ++y)
      for (U32 x = 0; x < getWidth(); ++x)
      {
         // No tile, or a tile without custom data, reads as 0.
         h2dTileLayer::cTileObject* tile = nullptr;
         // Each cell reads the tile that shows in its place: on a layer 10 tiles wide with a shift
         // of 3, cell 0 reads tile 7.
         const U32 tileX = U32(indexAt(S32(x), shiftX, getWidth())), tileY = U32(indexAt(S32(y), shiftY, getHeight()));
         const bool hasData = mLayer->getTileObject(tileX, tileY, tile) && tile && tile->mCustomData;
         mSearch.resetCell(S32(x), S32(y), hasData ? strToInt(tile->mCustomData) : 0);
      }
}

void pathGrid2d::followLayerCounts()
{
   if (!mLayer)
      return;
   // Counts too many for the layer to keep a grid give no cells either.
   const U32 width = mLayer->hasGrid() ? mLayer->getTileCountX() : 0;
   const U32 height = mLayer->hasGrid() ? mLayer->getTileCountY() : 0;
   // Only the counts are compared. Cells of an unchanged size are kept as they are, and new custom
   // data reaches them through rebuildCells.
   if (width == getWidth() && height == getHeight())
      return;
   mSearch.resize(width, height);
   rebuildCells();
}

bool pathGrid2d::pickTile(const h2dVector& worldPoint, h2dGridTile& tile) const
{
   S32 x = 0, y = 0;
   // The range check has to come before placeOf, which wraps and would turn an index outside the
   // cells into a valid but wrong place.
   if (!mLayer || !mLayer->pickTile(worldPoint, x, y) || !mSearch.contains(x, y))
      return false;
   tile = h2dGridTile{placeOf(x, mLayer->getWrapShiftX(), getWidth()), placeOf(y, mLayer->getWrapShiftY(), getHeight())};
   return true;
}

h2dVector pathGrid2d::tileToLocal(const h2dGridTile& tile) const
{
   if (!mLayer)
      return h2dVector(0.0f, 0.0f);
   // The layer is asked by its own tile index, so the cell's place is turned back first.
   return mLayer->getTileCentre(U32(indexAt(tile.x, mLayer->getWrapShiftX(), getWidth())),
                                U32(indexAt(tile.y, mLayer->getWrapShiftY(), getHeight())));
}

void pathGrid2d::setWeight(S32 x, S32 y, S32 weight)
{
   if (!mLayer || !mSearch.contains(x, y))
      return;
   // Callers give the layer's tile index; the search stores the weight under the place where that
   // tile shows.
   mSearch.setWeight(placeOf(x, mLayer->getWrapShiftX(), getWidth()), placeOf(y, mLayer->getWrapShiftY(), getHeight()),
                     weight);
}

h2dVector pathGrid2d::localToWorld(const h2dVector& localPoint) const
{
   return mLayer ? mLayer->getWorldPoint(localPoint) : getWorldPoint(localPoint);
}

h2dVector pathGrid2d::worldToLocal(const h2dVector& worldPoint) const
{
   return mLayer ? mLayer->getLocalPoint(worldPoint) : getLocalPoint(worldPoint);
}

// ---- Routes -------------------------------------------------------------------------------------

S32 pathGrid2d::createPath(const h2dVector& start, const h2dVector& destination, bool cutCorners, bool optimise)
{
   // Earlier markers go even when the search below then finds no route.
   if (mDebugDraw)
      deleteMarkers();
   pathAStar2d* path = new pathAStar2d(this, start, destination, mNoDiagonals);
   path->setIsChild(true);
   if (!path->registerObject())
   {
      // An object that failed to register is simply deleted; once registered, as below, it has to
      // go through deleteObject.
      delete path;
      return 0;
   }
   if (!path->calculate(start, destination, cutCorners, optimise))
   {
      path->deleteObject();
      return 0;
   }
   // Only a found route is watched and listed, so the failure exits above have neither to undo.
   deleteNotify(path);
   mPaths.push_back(path);
   return S32(path->getId());
}

S32 pathGrid2d::findPath(SimObjectId id) const
{
   for (U32 i = 0; i < mPaths.size(); ++i)
      if (mPaths[i]->getId() == id)
         return S32(i);
   return -1;
}

bool pathGrid2d::warnInvalidPath(U32 index) const
{
   // True means invalid, so callers stop on true. A negative script index arrives as a huge
   // unsigned number (-1 as 4294967295) and is caught here too.
   if (index < mPaths.size())
      return false;
   Con::warnf("pathGrid2d::getPath( index ) - Invalid Path '%d'! Currently '%d' Paths available.", S32(index),
              S32(mPaths.size()));
   return true;
}

bool pathGrid2d::deletePath(U32 index)
{
   if (warnInvalidPath(index))
      return false;
   pathAStar2d* path = mPaths[index];
   // Off the list and unwatched before it is deleted, so onDeleteNotify does not look for it
   // again.
   mPaths.erase(index);
   clearNotify(path);
   path->deleteObject();
   return true;
}

bool pathGrid2d::deletePathId(SimObjectId id)
{
   const S32 index = findPath(id);
   if (index < 0)
   {
      Con::warnf("pathGrid2d::deletePathId() - Invalid Path ID! (%d)", S32(id));
      return false;
   }
   return deletePath(U32(index));
}

void pathGrid2d::deleteAllPaths()
{
   while (!mPaths.empty())
      deletePath(mPaths.size() - 1);
}

S32 pathGrid2d::getPath(U32 index) const
{
   return warnInvalidPath(index) ? -1 : S32(mPaths[index]->getId());
}

void pathGrid2d::onDeleteNotify(SimObject* object)
{
   if (object == mLayer)
   {
      // The layer has already let the grid go from its mount.
      mLayer = nullptr;
      mSearch.resize(0, 0);
   }
   // A route deleted by a script leaves the list; so does a marker.
   const S32 index = findPath(object->getId());
   if (index >= 0)
      mPaths.erase(U32(index));
   // Erasing moves the next marker into slot i, so i steps back to visit it. At slot 0 the
   // unsigned index wraps round and the loop's increment brings it back to 0.
   for (U32 i = 0; i < mMarkers.size(); ++i)
      if (mMarkers[i] == object)
         mMarkers.erase(i--);
   Parent::onDeleteNotify(object);
}

// ---- Debug markers ------------------------------------------------------------------------------

void pathGrid2d::setDebugDraw(bool on)
{
   // Switching off removes the markers at once; switching on draws none for routes already found.
   if (mDebugDraw && !on)
      deleteMarkers();
   mDebugDraw = on;
}

void pathGrid2d::clearSymbols()
{
   if (mDebugDraw)
      deleteMarkers();
}

void pathGrid2d::deleteMarkers()
{
   while (!mMarkers.empty())
   {
      h2dSceneObject* marker = mMarkers.last();
      mMarkers.pop_back();
      clearNotify(marker);
      marker->deleteObject();
   }
}

void pathGrid2d::addMarker(const h2dVector& localPosition, F32 angle)
{
   if (!mLayer)
      return;
   h2dShapeVector* marker = new h2dShapeVector;
   marker->setIsChild(true);
   if (!marker->registerObject())
   {
      delete marker;
      return;
   }
   if (getSceneGraph())
      getSceneGraph()->addToScene(marker, false);
   const h2dVector tileSize(mLayer->getTileSizeX(), mLayer->getTileSizeY());
   // The tip is at (0, -1), towards decreasing y, which is the direction a route node's angle of 0
   // stands for.
   marker->setPolyCustom(3, "0 -1 1 1 -1 1");
   // A tile of 8 by 8 gets a marker 2 wide and 4 high.
   marker->setSize(h2dVector(tileSize.x * 0.25f, tileSize.y * 0.5f));
   marker->setLineColour(ColorF(0, 0, 255, 1));
   marker->setFillColour(ColorF(0, 0, 255, 1));
   marker->setFillMode(true);
   marker->setLineAlpha(0.5f);
   marker->setFillAlpha(0.25f);
   marker->setRotation(angle);
   marker->mount(this, localPosition, 0.0f, false, true, true, false);
   deleteNotify(marker);
   mMarkers.push_back(marker);
}
