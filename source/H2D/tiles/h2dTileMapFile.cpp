// The tile map's "2DTM" level of the object stream, which carries its layers, and the tile-map
// files made of it, also loaded through a scene object datablock's "tilemapFile".
#include "H2D/base/h2dObjectFile.h"
#include "H2D/base/h2dObjectStream.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObjectDatablock.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/tiles/h2dTileMap.h"
#include "console/console.h"
#include "console/library/scriptPathExpansion.h"
#include "sim/simBase.h"

namespace
{
constexpr h2dStreamVersion Versions[] = {{2, false}};
constexpr h2dStreamLevel Level{"h2dTileMap", h2dStreamHeaderId("2DTM"), Versions};
// A layer's stream holds at least its serialise id, the header ids and versions of its two
// levels and the "2DTL" grid fields.
constexpr U32 SmallestLayerBytes = 4 + 8 + 8 + 34;
// Far more layers than a map made to be drawn has.
constexpr U32 MostTileLayers = 1024;
} // namespace

bool h2dTileMap::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   if (serialiseKey == getLastSerialiseKey())
      return true;
   if (!Parent::saveStream(stream, serialiseKey, serialiseId) || !Level.writeHeader(stream, Level.currentVersion()) ||
       !stream.write(mLayers.size()))
      return false;
   for (h2dTileLayer* layer : mLayers)
      if (!layer->saveStream(stream, serialiseKey, serialiseId))
         return false;
   return true;
}

bool h2dTileMap::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                            bool copying)
{
   U32 version = 0;
   S32 count = 0;
   if (!Parent::loadStream(stream, graph, loadedObjects, copying) || !Level.readHeader(stream, version) ||
       !stream.read(&count))
      return false;
   // A count read as negative means no layers.
   if (count > 0 && !h2dStreamCountFits(stream, "h2dTileMap::loadStream()", "tile layers", U64(count),
                                        SmallestLayerBytes, MostTileLayers))
      return false;
   // The stream describes the whole map: layers already there would be doubled.
   deleteAllLayers();
   for (S32 i = 0; i < count; ++i)
   {
      h2dTileLayer* layer = new h2dTileLayer;
      layer->setOwningMap(this);
      layer->setIsChild(true);
      // A map read outside the object model (a trial scene read) keeps its layers outside too.
      if (isProperlyAdded() && !layer->registerObject())
      {
         delete layer;
         return false;
      }
      if (getSceneGraph())
         adoptLayer(layer);
      else
      {
         deleteNotify(layer);
         mLayers.push_back(layer);
      }
      if (!layer->loadStream(stream, graph, loadedObjects, copying))
         return false;
   }
   return true;
}

bool h2dTileMap::saveTileMap(const char* fileName)
{
   if (mLayers.empty())
   {
      Con::warnf("h2dTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!");
      return false;
   }
   h2dSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("h2dTileMap::saveTileMap() - Cannot Save without SceneGraph!");
      return false;
   }
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), fileName);
   const h2dFileWarnings warnings{
      "h2dTileMap::saveTileMap() - Could not open File '%s' for TileMap Save.",
      "h2dTileMap::saveTileMap() - Could not Save to Stream '%s' for TileMap Save."};
   return h2dSaveFile(path, warnings, [&](Stream& stream) { return saveStream(stream, graph->nextSerialiseKey(), 0); });
}

bool h2dTileMap::loadTileMap(const char* fileName)
{
   h2dSceneGraph* graph = getSceneGraph();
   if (!graph)
   {
      Con::warnf("h2dTileMap::loadTileMap() - Cannot Load without SceneGraph!");
      return false;
   }
   char path[1024];
   Con::expandOldScriptFilename(path, sizeof(path), fileName);
   deleteAllLayers();
   const Vector<h2dSceneObject*> noObjects;
   const h2dFileWarnings warnings{
      "h2dTileMap::loadTileMap() - Could not Open File '%s' for TileMap Load.",
      "h2dTileMap::loadTileMap() - Could not Read from Stream '%s' for TileMap Load."};
   if (!h2dLoadFile(path, warnings, [&](Stream& stream) { return loadStream(stream, graph, noObjects, true); }))
      return false;
   for (h2dTileLayer* layer : mLayers)
   {
      layer->resetLayer();
      layer->setEnabled(true);
      layer->setVisible(true);
      layer->setModStaticFields(true);
      layer->setModDynamicFields(true);
   }
   setLifetime(0.0f);
   return true;
}

bool h2dTileMap::loadTileMapDataBlock(const char* name)
{
   if (!getSceneGraph())
   {
      Con::warnf("h2dTileMap::loadTileMapDataBlock() - Cannot process without SceneGraph!");
      return false;
   }
   char expanded[1024];
   Con::expandOldScriptFilename(expanded, sizeof(expanded), name);
   h2dSceneObjectDatablock* datablock = dynamic_cast<h2dSceneObjectDatablock*>(Sim::findObject(expanded));
   if (!h2dIsDatablockValid(datablock))
   {
      Con::warnf("h2dTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (%s)", expanded);
      return false;
   }
   setConfigDatablock(datablock->getIdString());
   const char* file = datablock->getDataField(StringTable::insert("tilemapFile"), nullptr);
   return loadTileMap(file ? file : "");
}
