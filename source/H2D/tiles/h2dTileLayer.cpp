// The tile layer's grid and tiles, its owning map, pan and auto-pan, editor overlay settings and
// the LayerFile field.
#include "H2D/tiles/h2dTileLayer.h"

#include "H2D/images/h2dAnimationController.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/tiles/h2dActiveTile.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

// Holds a layer's tiles in one array of slots, where a null slot is an empty tile. Each tile
// refers to a node of the owning map, which must get the node back before the tile is deleted; the
// removal paths therefore pass through deleteTile and run while the map is alive. Panning keeps
// the values before and after a tick and blends them for drawing. Setting the layer file either
// stores the name or, once a map can be found, rebuilds the grid and loads it.
IMPLEMENT_CONSOLE_CLASS(h2dTileLayer);

h2dTileLayer::h2dTileLayer() : mLayerFile(StringTable::insert(""))
{
   setCollisionAllowed(false, true);
}

h2dTileLayer::~h2dTileLayer()
{
   // onRemove releases the tiles but leaves the slot array, which is freed here.
   deleteGrid();
}

void h2dTileLayer::declareFields()
{
   addProtectedField("LayerFile", TypeFilename, FieldOffset(mLayerFile, h2dTileLayer), &setLayerFileField,
                     &defaultProtectedGetFn);
   Parent::declareFields();
}

bool h2dTileLayer::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Brings the before, after and drawn pan to the current values, so that the first blend does
   // not slide in from another position.
   setPanPosition(mPanX, mPanY);
   return true;
}

void h2dTileLayer::onRemove()
{
   clearLayer();
   Parent::onRemove();
}

void h2dTileLayer::onDeleteNotify(SimObject* object)
{
   // The map's nodes are still alive while it is being deleted: let the tiles go first.
   if (object == mOwningMap)
   {
      clearLayer();
      mOwningMap = nullptr;
   }
   Parent::onDeleteNotify(object);
}

void h2dTileLayer::setOwningMap(h2dTileMap* map)
{
   if (map == mOwningMap)
      return;
   // The delete notice moves from the old map to the new one, since onDeleteNotify relies on it.
   // Tiles are not cleared here, and deleteTile hands nodes to whichever map is set at the time,
   // so the layer should be empty when its owner changes.
   if (mOwningMap)
      clearNotify(mOwningMap);
   mOwningMap = map;
   if (map)
      deleteNotify(map);
}

// ---- Grid -------------------------------------------------------------------------------------

void h2dTileLayer::createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   // A grid already there would lose its tiles unreleased: they go first, under the old counts.
   deleteGrid();
   mTileCountX = countX;
   mTileCountY = countY;
   mTileSizeX = sizeX;
   mTileSizeY = sizeY;
   // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass for an empty layer.
   const U64 slots = U64(countX) * U64(countY);
   if (slots == 0)
      return;
   // A refused layer keeps the new counts but has no array, which is why lookups test mTiles as
   // well as the position.
   if (slots >= MaxTileSlots)
   {
      Con::warnf("h2dTileLayer::createLayer() - Too many tiles [%u/%u]; a layer holds fewer than %u!", countX, countY,
                 U32(MaxTileSlots));
      return;
   }
   // The trailing parentheses set every slot to null, so the new layer starts empty.
   mTiles = new cTileObject*[slots]();
}

void h2dTileLayer::deleteGrid()
{
   clearLayer();
   delete[] mTiles;
   mTiles = nullptr;
}

bool h2dTileLayer::getTileObject(U32 x, U32 y, cTileObject*& tile) const
{
   // The return value tells whether the position exists, not whether it is filled: an empty slot
   // gives true with a null tile.
   tile = nullptr;
   if (!mTiles || x >= mTileCountX || y >= mTileCountY)
      return false;
   tile = slot(x, y);
   return true;
}

h2dTileLayer::cTileObject* h2dTileLayer::createTileObject(U32 x, U32 y, h2dTileMap::cRootTileNode* node)
{
   // Any tile already at the position is released first. The position must lie inside an existing
   // grid, and the new tile takes the node that deleteTile will later give back.
   clearTile(x, y);
   cTileObject* tile = new cTileObject;
   char name[32];
   strFormat(name, sizeof(name), "%d %d", S32(x), S32(y));
   h2dPhysics& body = tile->mPhysics;
   body.initialise(this, name);
   body.setAutoMassInertia(false);
   body.setImmovable(true);
   body.setSize(h2dVector(mTileSizeX, mTileSizeY));
   body.setCollisionPolyPrimitive(4);
   body.setCollisionDetection(H2D_DETECTION_POLYGON);
   tile->mScript = StringTable::insert("");
   tile->mCustomData = StringTable::insert("");
   tile->mNode = node;
   slot(x, y) = tile;
   return tile;
}

void h2dTileLayer::deleteTile(cTileObject* tile)
{
   // Tiles exist only while their map does (onDeleteNotify clears them first).
   if (mOwningMap)
      mOwningMap->releaseTileNode(tile->mNode);
   delete tile;
}

void h2dTileLayer::clearTile(U32 x, U32 y)
{
   cTileObject* tile = nullptr;
   if (!getTileObject(x, y, tile) || !tile)
      return;
   // The slot is emptied before the tile is deleted, so it never points at freed memory.
   slot(x, y) = nullptr;
   deleteTile(tile);
}

void h2dTileLayer::clearLayer()
{
   // The slot is taken by reference so that it can be emptied here; a copy would leave the grid
   // with dangling pointers.
   forEachTileSlot([this](cTileObject*& slot) {
      cTileObject* tile = slot;
      slot = nullptr;
      deleteTile(tile);
   });
}

void h2dTileLayer::resetLayer()
{
   forEachTileSlot([](cTileObject* tile) {
      tile->mScriptActioned = false;
      // The node's kind decides which cast is valid. An active node may have no tile object, so
      // that pointer is tested before the reset.
      if (tile->mNode->mKind == h2dTileMap::AnimatedNode)
         static_cast<h2dTileMap::cAnimationTileNode*>(tile->mNode)->mController->resetTime();
      else if (tile->mNode->mKind == h2dTileMap::ActiveNode)
         if (h2dActiveTile* activeTile = static_cast<h2dTileMap::cActiveTileNode*>(tile->mNode)->mActiveTile)
            activeTile->reset();
   });
}

void h2dTileLayer::resizeLayer(U32 countX, U32 countY)
{
   if (countX == 0 || countY == 0)
   {
      Con::warnf("h2dTileLayer::resizeLayer() - There must be at least a single tile in each axis!");
      return;
   }
   if (!mTiles || (countX == mTileCountX && countY == mTileCountY))
      return;
   if (U64(countX) * countY >= MaxTileSlots)
   {
      Con::warnf("h2dTileLayer::resizeLayer() - Too many tiles [%u/%u]; a layer holds fewer than %u!", countX, countY,
                 U32(MaxTileSlots));
      return;
   }
   cTileObject** grid = new cTileObject*[U64(countX) * countY]();
   for (U32 y = 0; y < mTileCountY; ++y)
      for (U32 x = 0; x < mTileCountX; ++x)
      {
         // The slot is read under the old width, so the counts may change only after the loops.
         // Going from 4 by 3 to 2 by 5, tile (1, 2) moves from index 9 to index 5, while (3, 0)
         // falls outside and is released.
         cTileObject*& old = slot(x, y);
         if (x < countX && y < countY)
            grid[x + y * countX] = old;
         else
            clearTile(x, y);
         old = nullptr;
      }
   delete[] mTiles;
   mTiles = grid;
   mTileCountX = countX;
   mTileCountY = countY;
}

void h2dTileLayer::setTileSize(F32 sizeX, F32 sizeY)
{
   mTileSizeX = sizeX;
   mTileSizeY = sizeY;
   // Each tile's body has its own copy of the size, so existing ones must be updated; later tiles
   // take the new size on creation.
   forEachTileSlot([&](cTileObject* tile) { tile->mPhysics.setSize(h2dVector(sizeX, sizeY)); });
}

bool h2dTileLayer::hasPlaceableTiles() const
{
   // Written so that NaN and infinite sizes fail too.
   return mTiles && mTileSizeX > 0.0f && mTileSizeY > 0.0f && mTileSizeX < 1e30f && mTileSizeY < 1e30f;
}

bool h2dTileLayer::checkPosition(const char* method, U32 x, U32 y) const
{
   cTileObject* tile = nullptr;
   if (getTileObject(x, y, tile))
      return true;
   Con::warnf("h2dTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, S32(x), S32(y));
   return false;
}

h2dTileLayer::cTileObject* h2dTileLayer::findTileFor(const char* method, U32 x, U32 y) const
{
   if (!checkPosition(method, x, y))
      return nullptr;
   // The position is already known to exist, so a null here means an empty slot, which gets its
   // own warning.
   cTileObject* tile = slot(x, y);
   if (!tile)
      Con::warnf("h2dTileLayer::%s() - Empty Tile Position! (%d, %d)", method, S32(x), S32(y));
   return tile;
}

// ---- Pan ----------------------------------------------------------------------------------------

void h2dTileLayer::setPanPosition(F32 panX, F32 panY)
{
   mPanX = panX;
   mPanY = panY;
   mPreTickPan[0] = mPostTickPan[0] = mRenderPan[0] = panX;
   mPreTickPan[1] = mPostTickPan[1] = mRenderPan[1] = panY;
}

void h2dTileLayer::setAutoPanPolar(F32 angle, F32 speed)
{
   // Angle 0 pans toward negative y and 90 toward positive x; 450 is first reduced to 90.
   const F32 radians = F32(F64(mFmodF(angle, 360.0f)) * M_PI_D / 180.0);
   mAutoPanX = mSinF(radians) * speed;
   mAutoPanY = -mCosF(radians) * speed;
}

void h2dTileLayer::integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   if (mNotZero(mAutoPanX))
      mPanX += elapsed * mAutoPanX;
   if (mNotZero(mAutoPanY))
      mPanY += elapsed * mAutoPanY;
   if (mCursorIconActive)
   {
      mCursorBlinkTimer -= elapsed;
      if (mCursorBlinkTimer <= 0.0f)
      {
         mCursorBlinkTimer = mCursorBlinkPeriod;
         mCursorBlinkState = !mCursorBlinkState;
      }
   }
   // The last tick's end becomes this tick's start. At pan 10 with a speed of 4 and 0.5 elapsed,
   // the start is 10 and the end 12, and drawing begins from 10.
   for (U32 axis = 0; axis < 2; ++axis)
   {
      mPreTickPan[axis] = mPostTickPan[axis];
      mPostTickPan[axis] = axis == 0 ? mPanX : mPanY;
      mRenderPan[axis] = mPreTickPan[axis];
   }
   Parent::integrateObject(sceneTime, elapsed, stats);
}

void h2dTileLayer::interpolateTick(F32 delta)
{
   // Delta is the share of the tick still to come: between 10 and 12, a delta of 0.25 gives 11.5,
   // and 0 gives 12.
   for (U32 axis = 0; axis < 2; ++axis)
      mRenderPan[axis] = mPreTickPan[axis] * delta + mPostTickPan[axis] * (1.0f - delta);
   Parent::interpolateTick(delta);
}

// ---- Editor overlays ----------------------------------------------------------------------------

void h2dTileLayer::setCursorIconActive(bool on, F32 blinkPeriod)
{
   mCursorIconActive = on;
   mCursorBlinkPeriod = blinkPeriod;
   mCursorBlinkTimer = blinkPeriod;
   mCursorBlinkState = true;
}

void h2dTileLayer::setCursorPosition(S32 x, S32 y)
{
   mCursorX = x;
   mCursorY = y;
   // A move restarts the blink in its visible half, so the cursor shows at once in its new place.
   mCursorBlinkTimer = mCursorBlinkPeriod;
   mCursorBlinkState = true;
}

bool h2dTileLayer::setTileIcons(const char* imageMapName)
{
   h2dImageMapDatablock* imageMap = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(imageMapName));
   if (!h2dIsDatablockValid(imageMap))
   {
      Con::warnf("h2dTileLayer::setTileIcons() - h2dImageMapDatablock Datablock is invalid! (%s)", imageMapName);
      return false;
   }
   // Both checks come before the assignment, so a refused image map leaves the earlier icons in
   // use.
   if (imageMap->getFrameCount() < 2)
   {
      Con::warnf("h2dTileLayer::setTileIcons() - Invalid Number of Frames available %d; require at least %d! (%s)",
                 imageMap->getFrameCount(), 2, imageMapName);
      return false;
   }
   mTileIcons = imageMap;
   return true;
}

// ---- Layer file and copies ------------------------------------------------------------------------

bool h2dTileLayer::setLayerFileField(ConsoleObject* object, const char* data)
{
   static_cast<h2dTileLayer*>(object)->setLayerFile(data);
   // False tells the console not to store the raw text in the field itself, as setLayerFile has
   // already set it.
   return false;
}

void h2dTileLayer::setLayerFile(const char* value)
{
   // A single "-" clears the stored name and leaves the tiles as they are.
   if (value[0] && strCompareNoCase(value, "-") == 0)
   {
      mLayerFile = StringTable::insert("");
      return;
   }
   h2dTileMap* map = nullptr;
   if (value[0])
   {
      // The layer's own scene comes first; the pending one serves a layer that has no scene map
      // yet.
      if (getSceneGraph() && getSceneGraph()->getGlobalTileMap())
         map = getSceneGraph()->getGlobalTileMap();
      else if (h2dSceneGraph* pending = h2dSceneGraph::getPendingSceneGraph())
         map = pending->getGlobalTileMap();
   }
   // An empty name ends here too, as no map is looked up for it. The name is stored and the grid
   // stays unchanged.
   if (!map)
   {
      mLayerFile = StringTable::insert(value);
      return;
   }
   // The file names what the layer holds: read it into a fresh one-tile layer of the map.
   const StringTableEntry file = StringTable::insert(value);
   // The old tiles must go before the layer joins another map, because their nodes belong to the
   // present owner.
   deleteGrid();
   createLayer(1, 1, 1.0f, 1.0f);
   if (getOwningMap() != map)
      map->addTileLayer(this);
   loadTileLayer(file);
}

void h2dTileLayer::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   // The target gets the file name rather than the tiles, and loads the file if it can find a map.
   // Tile changes not saved to that file are not passed on by this call.
   if (h2dTileLayer* target = dynamic_cast<h2dTileLayer*>(object))
      target->setLayerFile(mLayerFile);
}
