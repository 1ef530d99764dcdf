// The tile layer's "2DTL" level of the object stream (its grid, wrap, pan and every tile with its
// node, body and properties) and the tile-layer files made of it.
#include "H2D/base/h2dObjectFile.h"
#include "H2D/base/h2dObjectStream.h"
#include "H2D/images/h2dAnimationController.h"
#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/tiles/h2dActiveTile.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "console/console.h"
#include "console/library/scriptPathExpansion.h"

#include <cmath>

namespace
{
// Version 3 tile records carry a custom data string that version 2 records lack; readTile reads it
// only from 3 on.
constexpr h2dStreamVersion Versions[] = {{2, true}, {3, false}};
constexpr h2dStreamLevel Level{"h2dTileLayer", h2dStreamHeaderId("2DTL"), Versions};
} // namespace

// Reads and writes the layer's fields and tiles; the layer's private parts are its friends'.
struct h2dTileLayerStreamIo
{
   // Writes a present byte and, for a tile, its kind, the node's own data, the body, two strings
   // and four flags. readTile takes them in exactly this order, so a change here needs the same
   // change there and a new version.
   static bool writeTile(Stream& stream, h2dTileLayer::cTileObject* tile, U32 serialiseKey, U32 serialiseId)
   {
      // A tile whose active object was deleted from script shows nothing and is saved as empty.
      const h2dActiveTile* activeTile = tile && tile->mNode->mKind == h2dTileMap::ActiveNode
                                           ? static_cast<h2dTileMap::cActiveTileNode*>(tile->mNode)->mActiveTile
                                           : nullptr;
      // Has to come before the present byte: once that says 1 a full record must follow, and the
      // active branch below would use the null object.
      if (tile && tile->mNode->mKind == h2dTileMap::ActiveNode && !activeTile)
         tile = nullptr;
      if (!stream.write(U8(tile ? 1 : 0)))
         return false;
      // For an empty slot the single 0 byte is the whole record.
      if (!tile)
         return true;
      h2dTileMap::cRootTileNode* node = tile->mNode;
      if (!stream.write(node->mKind))
         return false;
      switch (node->mKind)
      {
      case h2dTileMap::StaticNode:
      {
         const h2dTileMap::cStaticTileNode* staticNode = static_cast<h2dTileMap::cStaticTileNode*>(node);
         // An image map that is gone or not valid is written as an empty name.
         stream.writeString(h2dTileMap::datablockName(staticNode->mImageMap.getValidImageMap()));
         if (!stream.write(staticNode->mFrame))
            return false;
         break;
      }
      case h2dTileMap::AnimatedNode:
      {
         const h2dAnimationController* controller = static_cast<h2dTileMap::cAnimationTileNode*>(node)->mController;
         const h2dAnimationDatablock* animation = controller->getAnimation();
         stream.writeString(h2dTileMap::datablockName(animation));
         // A node used by one tile alone is written as 1, a shared one as 0. The reader hands this
         // to setAnimatedTile as its unique argument, so a node with a use count of 2 is not asked
         // for as a unique one.
         if (!stream.write(U8(node->mUseCount <= 1 ? 1 : 0)))
            return false;
         break;
      }
      case h2dTileMap::ActiveNode:
      {
         h2dActiveTile* object = static_cast<h2dTileMap::cActiveTileNode*>(node)->mActiveTile;
         // Both names go ahead of the object's own data, because the reader has to create the
         // object before it can load anything into it.
         stream.writeString(object->getClassName());
         const h2dActiveTileDatablock* datablock = object->getDatablock();
         stream.writeString(h2dTileMap::datablockName(datablock));
         if (!object->saveStream(stream, serialiseKey, serialiseId))
            return false;
         break;
      }
      }
      if (!tile->mPhysics.saveStream(stream, serialiseKey))
         return false;
      stream.writeString(tile->mCustomData);
      stream.writeString(tile->mScript);
      // The string writes above are not tested one by one; the stream's status is checked here for
      // all of them before the flags are written.
      return stream.getStatus() == Stream::Ok && stream.write(U8(tile->mScriptActioned)) &&
             stream.write(U8(tile->mCollisionActive)) && stream.write(U8(tile->mFlipX)) &&
             stream.write(U8(tile->mFlipY));
   }

   // Reads one tile record of a present slot into the layer.
   static bool readTile(Stream& stream, h2dTileLayer& layer, U32 x, U32 y, U32 version, h2dSceneGraph* graph,
                        const Vector<h2dSceneObject*>& loadedObjects, bool copying)
   {
      U32 kind = 0;
      if (!stream.read(&kind))
         return false;
      // Set by each branch only if the data was read and the layer accepted the tile; otherwise
      // the whole load is given up.
      bool placed = false;
      switch (kind)
      {
      case h2dTileMap::StaticNode:
      {
         const StringTableEntry name = stream.readSTString();
         U32 frame = 0;
         // The order of the tests matters: the tile is set only after the name and frame have both
         // been read.
         placed = stream.getStatus() == Stream::Ok && stream.read(&frame) && layer.setStaticTile(x, y, name, frame);
         break;
      }
      case h2dTileMap::AnimatedNode:
      {
         const StringTableEntry name = stream.readSTString();
         U8 unique = 0;
         placed = stream.getStatus() == Stream::Ok && stream.read(&unique) &&
                  layer.setAnimatedTile(x, y, name, unique != 0);
         break;
      }
      case h2dTileMap::ActiveNode:
      {
         const StringTableEntry className = stream.readSTString();
         const StringTableEntry datablockName = stream.readSTString();
         // A result of 0 means no active tile was made. The object's data would follow in the
         // stream with nothing to read it, so the load stops.
         if (stream.getStatus() != Stream::Ok || layer.setActiveTile(x, y, className, datablockName) == 0)
            return false;
         h2dActiveTile* object = static_cast<h2dTileMap::cActiveTileNode*>(layer.slot(x, y)->mNode)->mActiveTile;
         placed = object->loadStream(stream, graph, loadedObjects, copying);
         break;
      }
      default:
         // No tile can hold what follows: the record cannot be read on.
         Con::warnf("h2dTileLayer::loadStream() - Invalid Tile Node Type %d! (%d, %d)", S32(kind), S32(x), S32(y));
         return false;
      }
      if (!placed)
         return false;
      // Looked up only now, since the slot is filled by the set call in the branch above.
      h2dTileLayer::cTileObject* tile = layer.slot(x, y);
      if (!tile->mPhysics.loadStream(stream))
         return false;
      // A version 2 record goes straight from the body to the script string; reading custom data
      // from it would take the script in its place.
      if (version >= 3)
         tile->mCustomData = stream.readSTString(true);
      tile->mScript = stream.readSTString(true);
      U8 flags[4] = {};
      if (stream.getStatus() != Stream::Ok || !stream.read(&flags[0]) || !stream.read(&flags[1]) ||
          !stream.read(&flags[2]) || !stream.read(&flags[3]))
         return false;
      // The flags come in the order they were written: script reported, collision, flip X, flip Y.
      // A tile saved after its script was reported is thus loaded as already reported.
      tile->mScriptActioned = flags[0] != 0;
      tile->mCollisionActive = flags[1] != 0;
      tile->mFlipX = flags[2] != 0;
      tile->mFlipY = flags[3] != 0;
      return true;
   }
};

bool h2dTileLayer::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // A layer already written under this key adds nothing and counts as saved, so it does not
   // appear twice in one pass.
   if (serialiseKey == getLastSerialiseKey())
      return true;
   if (!Parent::saveStream(stream, serialiseKey, serialiseId) || !Level.writeHeader(stream, Level.currentVersion()))
      return false;
   // Counts come first because the loader needs them to tell how many tile records follow. These
   // fields and their types must match the reads in loadStream.
   if (!stream.write(mTileCountX) || !stream.write(mTileCountY) || !stream.write(mTileSizeX) ||
       !stream.write(mTileSizeY) || !stream.write(U8(mWrapX)) || !stream.write(U8(mWrapY)) || !stream.write(mPanX) ||
       !stream.write(mPanY) || !stream.write(mAutoPanX) || !stream.write(mAutoPanY))
      return false;
   if (!mTiles)
      return true;
   // Goes column by column: a 2 by 3 layer writes (0, 0), (0, 1), (0, 2), then (1, 0). The loader
   // loops the same way, since the records do not hold their position.
   for (U32 x = 0; x < mTileCountX; ++x)
      for (U32 y = 0; y < mTileCountY; ++y)
         if (!h2dTileLayerStreamIo::writeTile(stream, slot(x, y), serialiseKey, serialiseId))
            return false;
   return true;
}

bool h2dTileLayer::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                              bool copying)
{
   U32 version = 0;
   if (!Parent::loadStream(stream, graph, loadedObjects, copying) || !Level.readHeader(stream, version))
      return false;
   // Everything is read into locals first, so the layer's grid is not replaced until the counts
   // and sizes have been checked.
   U32 countX = 0, countY = 0;
   F32 sizeX = 0.0f, sizeY = 0.0f, panX = 0.0f, panY = 0.0f, autoPanX = 0.0f, autoPanY = 0.0f;
   U8 wrapX = 0, wrapY = 0;
   if (!stream.read(&countX) || !stream.read(&countY) || !stream.read(&sizeX) || !stream.read(&sizeY) ||
       !stream.read(&wrapX) || !stream.read(&wrapY) || !stream.read(&panX) || !stream.read(&panY) ||
       !stream.read(&autoPanX) || !stream.read(&autoPanY))
      return false;
   // Both counts must be nonzero for there to be slots: 0 by 500 has none. The product below is
   // taken in 64 bits, as 70000 by 70000 is 4,900,000,000 and would not fit in 32.
   const bool hasSlots = countX != 0 && countY != 0;
   // Each slot takes at least its present byte.
   if (hasSlots && !h2dStreamCountFits(stream, "h2dTileLayer::loadStream()", "tiles", U64(countX) * countY, 1,
                                       MaxTileSlots - 1))
      return false;
   // A grid with tiles needs tile sizes it can place them with.
   if (hasSlots && !(sizeX > 0.0f && sizeY > 0.0f && std::isfinite(sizeX) && std::isfinite(sizeY)))
   {
      Con::warnf("h2dTileLayer::loadStream() - Invalid Tile Size [%f/%f]", sizeX, sizeY);
      return false;
   }
   // A layer outside every map (a copy or clone of one) has no nodes for its tiles: it joins the
   // scene's global tile map, as a layer named by its layer file does.
   if (hasSlots && !getOwningMap() && graph && graph->getGlobalTileMap())
      graph->getGlobalTileMap()->addTileLayer(this);
   // The grid must exist before the records are read, because readTile places each tile into a
   // slot of it.
   createLayer(countX, countY, sizeX, sizeY);
   // Counts too large for a grid leave none: its slots cannot be read.
   if (hasSlots && !mTiles)
      return false;
   setWrap(wrapX != 0, wrapY != 0);
   setPanPosition(panX, panY);
   setAutoPan(autoPanX, autoPanY);
   // A grid without slots has no records, however large its other count.
   for (U32 x = 0; hasSlots && x < countX; ++x)
      for (U32 y = 0; y < countY; ++y)
      {
         // One byte per slot; 0 means the next byte already belongs to the next slot.
         U8 present = 0;
         if (!stream.read(&present))
            return false;
         if (present &&
             !h2dTileLayerStreamIo::readTile(stream, *this, x, y, version, graph, loadedObjects, copying))
            return false;
      }
   // Reached only when every record was read. A failure above returns at once and leaves the tiles
   // placed so far in the layer.
   return true;
}

// ---- Files ------------------------------------------------------------------------------------

bool h2dTileLayer::saveTileLayer(const char* fileName)
{
   h2dTileMap* map = getOwningMap();
   if (!map)
      return false;
   // The graph supplies the serialise key, so a map outside a scene cannot save its layers.
   h2dSceneGraph* graph = map->getSceneGraph();
   if (!graph)
   {
      Con::warnf("h2dTileLayer::saveTileLayer() - Cannot Save without SceneGraph!");
      return false;
   }
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), fileName);
   const h2dFileWarnings warnings{
      "h2dTileMap::saveTileLayer() - Could not open File '%s' for Tile-Layer Save.",
      "h2dTileMap::saveTileLayer() - Could not Save to Stream '%s' for Tile-Layer Save."};
   // Each save takes a fresh key; with the last one, saveStream would see the layer as already
   // written and leave the file without it.
   if (!h2dSaveFile(path, warnings, [&](Stream& stream) { return saveStream(stream, graph->nextSerialiseKey(), 0); }))
      return false;
   // Called only after a successful write, and before mLayerFile is changed, so a handler that
   // runs here still finds the former file name in it.
   Con::executef(this, 1, "onLayerSaved");
   mLayerFile = StringTable::insert(path);
   return true;
}

bool h2dTileLayer::loadTileLayer(const char* fileName)
{
   // Checked before clearLayer, so a refused call leaves the tiles alone.
   if (!getOwningMap())
   {
      Con::errorf("Cannot load tile layer! Layer not in a valid tile map.");
      return false;
   }
   char path[1024];
   Con::expandOldScriptFilename(path, sizeof(path), fileName);
   // Comes before the file is opened: if opening or reading fails, the earlier tiles are not
   // brought back.
   clearLayer();
   // The file holds a single layer, so there are no other loaded objects to pass along.
   const Vector<h2dSceneObject*> noObjects;
   const h2dFileWarnings warnings{
      "h2dTileMap::loadTileLayer() - Could not Open File '%s' for Tile-Layer Load.",
      "h2dTileMap::loadTileLayer() - Could not Read from Stream '%s' for Tile-Layer Load."};
   if (!h2dLoadFile(path, warnings,
                    [&](Stream& stream) { return loadStream(stream, getSceneGraph(), noObjects, true); }))
      return false;
   // Runs only after a complete load, so the reset applies to the tiles that were just read; on
   // failure mLayerFile keeps its former value too.
   resetLayer();
   mLayerFile = StringTable::insert(path);
   return true;
}
