// The tile map's script methods: its layers and its files.
#include "H2D/base/h2dArguments.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/tiles/h2dTileMap.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/simBase.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// The layer an argument names, or null after the error "Unable to find layer ... for <method>".
h2dTileLayer* findLayer(const char* name, const char* method)
{
   // The cast turns both a missing object and an object of another class into null, so a name that
   // belongs to something other than a layer gets the same error as an unknown one.
   h2dTileLayer* layer = dynamic_cast<h2dTileLayer*>(Sim::findObject(name));
   if (!layer)
      Con::errorf("Unable to find layer %s for h2dTileMap::%s", name, method);
   return layer;
}
} // namespace

ConsoleMethod(h2dTileMap, createTileLayer, S32, 3, 6,
              "(int tileCountX, int tileCountY, float tileSizeX, float tileSizeY) - Creates a Tile Layer.")
{
   // The four values as words of one argument, as two pairs, or as four arguments.
   const char* values[4] = {};
   // Holds the split words for as long as values points at them, so it has to outlive the lambda.
   // A word longer than 63 characters is cut.
   char words[4][64] = {};
   auto takeWords = [&](const char* text, U32 first, U32 count) {
      for (U32 i = 0; i < count; ++i)
      {
         std::snprintf(words[first + i], sizeof(words[0]), "%s", h2dStringElement(text, i));
         values[first + i] = words[first + i];
      }
   };
   // argc counts the method name and the object too, so 3 means one script argument. "32 16 8 4"
   // in one argument, "32 16" and "8 4" in two, or the four numbers apart all give 32 by 16 tiles
   // of size 8 by 4.
   if (argc == 3 && h2dStringElementCount(argv[2]) == 4)
      takeWords(argv[2], 0, 4);
   else if (argc == 4 && h2dStringElementCount(argv[2]) == 2 && h2dStringElementCount(argv[3]) == 2)
   {
      takeWords(argv[2], 0, 2);
      takeWords(argv[3], 2, 2);
   }
   else if (argc == 6)
      for (U32 i = 0; i < 4; ++i)
         values[i] = argv[2 + i];
   else
   {
      // Three arguments pass the registered range of 3 to 6 but match no form and end here, as
      // does a text with the wrong number of words.
      Con::warnf("h2dTileMap::createTileLayer() - Invalid number of parameters!");
      return 0;
   }
   return object->createTileLayer(U32(std::atoi(values[0])), U32(std::atoi(values[1])), F32(std::atof(values[2])),
                                  F32(std::atof(values[3])));
}

ConsoleMethod(h2dTileMap, addTileLayer, void, 3, 3, "(h2dTileLayer layer) - Adds a layer to the map")
{
   // A failed lookup has already printed its error, so the call is simply skipped.
   if (h2dTileLayer* layer = findLayer(argv[2], "addTileLayer"))
      object->addTileLayer(layer);
}

ConsoleMethod(h2dTileMap, removeTileLayer, void, 3, 3, "(h2dTileLayer layer) Removes a layer from the map")
{
   if (h2dTileLayer* layer = findLayer(argv[2], "removeTileLayer"))
      object->removeTileLayer(layer);
}

ConsoleMethod(h2dTileMap, deleteAllLayers, void, 2, 2, "() Deletes all Tile Layer(s).")
{
   object->deleteAllLayers();
}

ConsoleMethod(h2dTileMap, deleteTileLayer, void, 3, 3, "(int layerIndex) - Deletes a Tile Layer.")
{
   // Indices count from 0 and close up after a deletion: deleting index 0 twice removes the first
   // two layers.
   object->deleteTileLayer(U32(std::atoi(argv[2])));
}

ConsoleMethod(h2dTileMap, deleteTileLayerId, void, 3, 3, "(int tileLayerID) - Deletes a Tile Layer (by Id).")
{
   // Unlike an index, the id still names the same layer after others have been deleted.
   object->deleteTileLayerId(SimObjectId(std::atoi(argv[2])));
}

ConsoleMethod(h2dTileMap, getTileLayerCount, S32, 2, 2, "() Get the number of layers in the tilemap.")
{
   return S32(object->getTileLayerCount());
}

ConsoleMethod(h2dTileMap, getTileLayer, S32, 3, 3, "(int layerIndex) - Get a Tile Layer from the tilemap by Index.")
{
   // An index of -1 becomes 4294967295 as unsigned, which is past the end of the list and gets the
   // answer for a missing layer.
   return object->getTileLayer(U32(std::atoi(argv[2])));
}

ConsoleMethod(h2dTileMap, setAllLayersToParent, void, 2, 2,
              "() - Synchronizes all tile-layers to parents position/size/rotation.@return No return value.")
{
   object->setAllLayersToParent();
}

ConsoleMethod(h2dTileMap, loadTileMapDataBlock, bool, 3, 3,
              "(string tileMapDatablock) - Loads a Tilemap from a Datablock.")
{
   return object->loadTileMapDataBlock(argv[2]);
}

ConsoleMethod(h2dTileMap, loadTileMap, bool, 3, 3, "(string tileMapFile) - Loads a Tilemap File.")
{
   // Without a scene this fails and leaves the layers alone. Past that check the map's layers are
   // deleted before the file is opened, so a failed load does not bring them back.
   return object->loadTileMap(argv[2]);
}

ConsoleMethod(h2dTileMap, saveTileMap, bool, 3, 3, "(string tileMapFile) - Saves a Tilemap File.")
{
   return object->saveTileMap(argv[2]);
}
