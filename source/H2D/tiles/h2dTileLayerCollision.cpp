// Tile layer picking and collision: the world point to tile conversion and back, the tile bodies
// other objects collide with (placed lazily, once per tick), and a convex polygon over the whole
// layer spread onto its tiles by clipping it to each tile's square.
#include "H2D/base/h2dGeometry.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/tiles/h2dTileGrid.h"
#include "H2D/tiles/h2dTileLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The polygon cut to the square from (-1, -1) to (1, 1), one side at a time (each side keeps
// the part of the polygon on its inner side), with repeated points dropped.
std::vector<Point2F> clipToTileSquare(const std::vector<Point2F>& polygon)
{
   struct Side
   {
      U32 axis;   // 0 for x, 1 for y
      F32 limit;  // the square's edge on that axis
      F32 inward; // +1 keeps values above the limit, -1 below
   };
   const Side sides[4] = {{0, -1.0f, 1.0f}, {0, 1.0f, -1.0f}, {1, -1.0f, 1.0f}, {1, 1.0f, -1.0f}};
   auto coordinate = [](const Point2F& p, U32 axis) { return axis == 0 ? p.x : p.y; };
   std::vector<Point2F> out = polygon;
   for (const Side& side : sides)
   {
      const std::vector<Point2F> in = std::move(out);
      out.clear();
      for (size_t i = 0; i < in.size(); ++i)
      {
         const Point2F& from = in[i];
         const Point2F& to = in[(i + 1) % in.size()];
         const F32 distanceFrom = (coordinate(from, side.axis) - side.limit) * side.inward;
         const F32 distanceTo = (coordinate(to, side.axis) - side.limit) * side.inward;
         if (distanceFrom >= 0.0f)
            out.push_back(from);
         if ((distanceFrom >= 0.0f) != (distanceTo >= 0.0f))
         {
            const F32 t = distanceFrom / (distanceFrom - distanceTo);
            out.push_back(Point2F(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)));
         }
      }
   }
   std::vector<Point2F> distinct;
   for (const Point2F& point : out)
   {
      const Point2F clamped(std::clamp(point.x, -1.0f, 1.0f), std::clamp(point.y, -1.0f, 1.0f));
      const bool repeated = !distinct.empty() && std::abs(distinct.back().x - clamped.x) < 1e-5f &&
                            std::abs(distinct.back().y - clamped.y) < 1e-5f;
      if (!repeated)
         distinct.push_back(clamped);
   }
   while (distinct.size() > 1 && std::abs(distinct.back().x - distinct.front().x) < 1e-5f &&
          std::abs(distinct.back().y - distinct.front().y) < 1e-5f)
      distinct.pop_back();
   return distinct;
}

// The distance along one axis from the layer's corner to where pickTile finds a tile's centre.
F64 tileCentreOffset(U32 index, U32 count, F32 tileSize, F32 pan, bool wrap)
{
   const F64 offset = (F64(index) + 0.5) * tileSize - pan;
   if (!wrap)
      return offset;
   const F64 period = F64(count) * tileSize;
   return offset - std::floor(offset / period) * period;
}

// The place along one axis, in tiles from the layer's corner, where tile 0 shows.
U32 wrapShift(U32 count, F32 tileSize, F32 pan, bool wrap)
{
   if (!wrap)
      return 0;
   return h2dWrapTileIndex(S64(std::floor(tileCentreOffset(0, count, tileSize, pan, true) / tileSize)), count);
}
} // namespace

U32 h2dTileLayer::getWrapShiftX() const
{
   return hasPlaceableTiles() ? wrapShift(mTileCountX, mTileSizeX, mPanX, mWrapX) : 0;
}

U32 h2dTileLayer::getWrapShiftY() const
{
   return hasPlaceableTiles() ? wrapShift(mTileCountY, mTileSizeY, mPanY, mWrapY) : 0;
}

bool h2dTileLayer::pickTile(const h2dVector& worldPoint, S32& tileX, S32& tileY) const
{
   if (!hasPlaceableTiles())
      return false;
   S64 wholeX = 0, wholeY = 0;
   F32 fractionX = 0, fractionY = 0;
   h2dSplitTileCell(F64(mPanX) / mTileSizeX, wholeX, fractionX);
   h2dSplitTileCell(F64(mPanY) / mTileSizeY, wholeY, fractionY);
   // The placement of the moment: a layer moved since the last tick picks where it is now.
   h2dVector corners[4];
   computeWorldCorners(corners);
   h2dVector stepX = corners[1] - corners[0], stepY = corners[3] - corners[0];
   stepX.normalise(mTileSizeX);
   stepY.normalise(mTileSizeY);
   // The point must lie on the layer itself; the pan then shifts the grid under it.
   const h2dMatrix& inverse = getPhysics().getInverseRotationMatrix();
   const h2dVector onLayer = (worldPoint - corners[0]).transform(inverse);
   const h2dVector& size = getPhysics().getSize();
   // Written so that a NaN is not picked either.
   if (!(onLayer.x >= 0.0f && onLayer.y >= 0.0f && onLayer.x < size.x && onLayer.y < size.y))
      return false;
   const h2dVector origin = corners[0] - (stepX * fractionX + stepY * fractionY);
   const h2dVector local = (worldPoint - origin).transform(inverse);
   const S64 stepsX = S64(local.x / mTileSizeX), stepsY = S64(local.y / mTileSizeY);
   const S64 columnX = wholeX + stepsX, rowY = wholeY + stepsY;
   if ((!mWrapX && (columnX < 0 || columnX >= S64(mTileCountX))) ||
       (!mWrapY && (rowY < 0 || rowY >= S64(mTileCountY))))
      return false;
   tileX = S32(h2dWrapTileIndex(S64(h2dWrapTileIndex(wholeX, mTileCountX)) + stepsX, mTileCountX));
   tileY = S32(h2dWrapTileIndex(S64(h2dWrapTileIndex(wholeY, mTileCountY)) + stepsY, mTileCountY));
   return true;
}

h2dVector h2dTileLayer::getTileCentre(U32 tileX, U32 tileY) const
{
   const h2dVector& size = getPhysics().getSize();
   if (!hasPlaceableTiles() || !(size.x > 0.0f && size.y > 0.0f))
      return h2dVector(0.0f, 0.0f);
   const F64 x = tileCentreOffset(tileX, mTileCountX, mTileSizeX, mPanX, mWrapX);
   const F64 y = tileCentreOffset(tileY, mTileCountY, mTileSizeY, mPanY, mWrapY);
   return h2dVector(F32(x / size.x * 2.0 - 1.0), F32(y / size.y * 2.0 - 1.0));
}

const Vector<h2dPhysics*>& h2dTileLayer::getCollisionPhysics(const RectF& searched)
{
   mCollision.physicsList.clear();
   if (!hasPlaceableTiles())
      return mCollision.physicsList;
   const U32 tick = mpSceneGraph ? mpSceneGraph->getTickCount() : 0;
   // Hands out the tile's body at its centre for this tick.
   auto collect = [&](U32 x, U32 y, const h2dVector& centre, F32 rotation) {
      cTileObject* tile = slot(x, y);
      if (!tile || !tile->mCollisionActive)
         return;
      if (tile->mUpdateStamp != tick)
      {
         tile->mUpdateStamp = tick;
         tile->mPhysics.setPosition(centre);
         tile->mPhysics.setRotation(rotation);
      }
      mCollision.physicsList.push_back(&tile->mPhysics);
   };

   S64 startX = 0, startY = 0;
   F32 fractionX = 0, fractionY = 0;
   if (mIsZero(getPhysics().getRotation()))
   {
      RectF area = searched;
      area.intersect(RectF(mWorldBounds[0], mWorldBounds[1], mWorldBounds[2], mWorldBounds[3]));
      h2dSplitTileCell((F64(area.point.x) - mWorldCorners[0].x + mPanX) / mTileSizeX, startX, fractionX);
      h2dSplitTileCell((F64(area.point.y) - mWorldCorners[0].y + mPanY) / mTileSizeY, startY, fractionY);
      const F32 offsetX = fractionX * mTileSizeX, offsetY = fractionY * mTileSizeY;
      const S64 columns = h2dTileStepCount((F64(area.extent.x) + offsetX) / mTileSizeX);
      const S64 rows = h2dTileStepCount((F64(area.extent.y) + offsetY) / mTileSizeY);
      const F32 firstX = area.point.x - offsetX, firstY = area.point.y - offsetY;
      const h2dTileLoop loopX = h2dTileLoopRange(startX, columns, mTileCountX, mWrapX, MaxVisibleTiles);
      const h2dTileLoop loopY = h2dTileLoopRange(startY, rows, mTileCountY, mWrapY, MaxVisibleTiles);
      for (S64 j = loopY.first; j < loopY.end; ++j)
         for (S64 i = loopX.first; i < loopX.end; ++i)
            collect(h2dWrapTileIndex(startX + i, mTileCountX), h2dWrapTileIndex(startY + j, mTileCountY),
                    h2dVector(firstX + (F32(i) + 0.5f) * mTileSizeX, firstY + (F32(j) + 0.5f) * mTileSizeY), 0.0f);
      return mCollision.physicsList;
   }

   // A turned layer: its tiles along the edges whose quads meet the area.
   h2dVector stepX = mWorldCorners[1] - mWorldCorners[0], stepY = mWorldCorners[3] - mWorldCorners[0];
   const F32 edgeX = stepX.len(), edgeY = stepY.len();
   stepX.normalise(mTileSizeX);
   stepY.normalise(mTileSizeY);
   h2dSplitTileCell(F64(mPanX) / mTileSizeX, startX, fractionX);
   h2dSplitTileCell(F64(mPanY) / mTileSizeY, startY, fractionY);
   const F32 offsetX = fractionX * mTileSizeX, offsetY = fractionY * mTileSizeY;
   const h2dVector base = mWorldCorners[0] - (stepX * fractionX + stepY * fractionY);
   const S64 columns = h2dTileStepCount((F64(edgeX) + offsetX + 0.5) / mTileSizeX) - (mIsZero(offsetX) ? 1 : 0);
   const S64 rows = h2dTileStepCount((F64(edgeY) + offsetY + 0.5) / mTileSizeY) - (mIsZero(offsetY) ? 1 : 0);
   const h2dTileLoop loopX = h2dTileLoopRange(startX, columns, mTileCountX, mWrapX, MaxVisibleTiles);
   const h2dTileLoop loopY = h2dTileLoopRange(startY, rows, mTileCountY, mWrapY, MaxVisibleTiles);
   const h2dMatrix& inverse = getPhysics().getInverseRotationMatrix();
   const h2dVector areaMin(searched.point.x, searched.point.y);
   const h2dVector areaMax(searched.point.x + searched.extent.x, searched.point.y + searched.extent.y);
   for (S64 j = loopY.first; j < loopY.end; ++j)
      for (S64 i = loopX.first; i < loopX.end; ++i)
      {
         const h2dVector origin = base + stepX * F32(i) + stepY * F32(j);
         const h2dVector c[4] = {origin, origin + stepX, origin + stepX + stepY, origin + stepY};
         bool meets = false;
         for (U32 k = 0; k < 4 && !meets; ++k)
            meets = h2dPointInBox(c[k], areaMin, areaMax) || h2dLineRectIntersect(c[k], c[(k + 1) % 4], areaMin, areaMax);
         const h2dVector boxA = c[0].transform(inverse), boxB = c[2].transform(inverse);
         const h2dVector areaCorners[4] = {areaMin, h2dVector(areaMax.x, areaMin.y), areaMax,
                                           h2dVector(areaMin.x, areaMax.y)};
         for (U32 k = 0; k < 4 && !meets; ++k)
            meets = h2dPointInBox(areaCorners[k].transform(inverse), boxA, boxB);
         if (meets)
            collect(h2dWrapTileIndex(startX + i, mTileCountX), h2dWrapTileIndex(startY + j, mTileCountY),
                    origin + (stepX + stepY) * 0.5f, getPhysics().getRotation());
      }
   return mCollision.physicsList;
}

void h2dTileLayer::setCollisionPolyCustom(U32 count, const Point2F* points)
{
   if (!mTiles)
      return;
   for (U32 x = 0; x < mTileCountX; ++x)
      for (U32 y = 0; y < mTileCountY; ++y)
      {
         std::vector<Point2F> polygon;
         for (U32 i = 0; i < count; ++i)
         {
            const F32 u = (points[i].x + 1.0f) * 0.5f, v = (points[i].y + 1.0f) * 0.5f;
            polygon.push_back(Point2F((u - F32(x) / F32(mTileCountX)) * F32(mTileCountX) * 2.0f - 1.0f,
                                      (v - F32(y) / F32(mTileCountY)) * F32(mTileCountY) * 2.0f - 1.0f));
         }
         // A tile the polygon only touches (no area on it) keeps its own polygon.
         const std::vector<Point2F> clipped = clipToTileSquare(polygon);
         if (clipped.size() < 3)
            continue;
         setTileCollisionActive(x, y, true);
         setTileCollisionPolyCustom(x, y, U32(clipped.size()), clipped.data());
      }
}
