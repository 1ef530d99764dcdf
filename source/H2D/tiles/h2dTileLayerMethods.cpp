// The tile layer's script methods for its grid, files, wrap and pan, and the editor overlays.
#include "H2D/base/h2dArguments.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/tiles/h2dTileLayerArguments.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"

#include <cstdlib>

namespace
{
using Pair = h2dTilePairArgument;

// Formats two values into the console's return buffer instead of a local array, so the pointer
// still refers to live storage after this function returns. "%f" prints six decimals: 0.5 and 2
// come out as "0.500000 2.000000".
const char* pairResult(const char* format, F32 a, F32 b)
{
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, format, a, b);
   return buffer;
}

// Text that does not start with a number gives 0 from atof, not an error, so the setters below
// receive 0 for it.
F32 toFloat(const char* text)
{
   return F32(std::atof(text));
}
} // namespace

// ---- Grid and files -----------------------------------------------------------------------------

ConsoleMethod(h2dTileLayer, createLayer, void, 6, 6,
              "(int tileCountX, int tileCountY, float tileSizeX, float tileSizeY) - Creates a tile layer.")
{
   // The argument counts include the method name and the object in argv[0] and argv[1]; the four
   // values therefore start at argv[2], and the count is 6.
   object->createLayer(U32(std::atoi(argv[2])), U32(std::atoi(argv[3])), toFloat(argv[4]), toFloat(argv[5]));
}

ConsoleMethod(h2dTileLayer, clearLayer, void, 2, 2, "() Deletes All Layer Tiles.")
{
   object->clearLayer();
}

ConsoleMethod(h2dTileLayer, resizeLayer, void, 3, 4, "(int TileCountX, int TileCountY) - Resize Tile Layer.")
{
   // Three or four arguments are let through, so the pair can come as one string or as two
   // arguments. When h2dReadTilePair returns false the layer is not touched.
   Pair counts;
   if (h2dReadTilePair(argc, argv, 0, 0, "resizeLayer", counts))
      object->resizeLayer(U32(counts.firstInt()), U32(counts.secondInt()));
}

ConsoleMethod(h2dTileLayer, setTileCountX, void, 3, 3, "(int TileCountX)")
{
   // resizeLayer takes both counts, so the axis that is not being changed is passed back with its
   // current value.
   object->resizeLayer(U32(std::atoi(argv[2])), object->getTileCountY());
}

ConsoleMethod(h2dTileLayer, setTileCountY, void, 3, 3, "(int TileCountY)")
{
   object->resizeLayer(object->getTileCountX(), U32(std::atoi(argv[2])));
}

ConsoleMethod(h2dTileLayer, getTileCountX, S32, 2, 2, "() - Get the number of tiles in the X direction")
{
   return S32(object->getTileCountX());
}

ConsoleMethod(h2dTileLayer, getTileCountY, S32, 2, 2, "() - Get the number of tiles in the Y direction")
{
   return S32(object->getTileCountY());
}

ConsoleMethod(h2dTileLayer, getTileCount, const char*, 2, 2, "() - Gets Tile Count.")
{
   // Two S32 values take at most 11 characters each; with the space and the terminator that is 24,
   // which fits the 32 bytes.
   char* buffer = Con::getReturnBuffer(32);
   strFormat(buffer, 32, "%d %d", S32(object->getTileCountX()), S32(object->getTileCountY()));
   return buffer;
}

ConsoleMethod(h2dTileLayer, setTileSizeX, void, 3, 3, "(float sizeX) - Set the tile size")
{
   object->setTileSize(toFloat(argv[2]), object->getTileSizeY());
}

ConsoleMethod(h2dTileLayer, setTileSizeY, void, 3, 3, "(float sizeY) - Set the tile size")
{
   object->setTileSize(object->getTileSizeX(), toFloat(argv[2]));
}

ConsoleMethod(h2dTileLayer, setTileSize, void, 3, 4, "(float tileSizeX, float tileSizeY) - Sets Tile Size.")
{
   // The word count of the first argument picks the form: "32" alone makes square 32 by 32 tiles,
   // "32 16" is split into width and height, and two arguments give one axis each. Three words in
   // a single argument match no branch, so the call warns and keeps the old size.
   const U32 words = h2dStringElementCount(argv[2]);
   if (argc == 3 && words == 1)
      object->setTileSize(toFloat(argv[2]), toFloat(argv[2]));
   else if (argc == 3 && words == 2)
   {
      const h2dVector size = h2dParseVector(argv[2]);
      object->setTileSize(size.x, size.y);
   }
   else if (argc == 4)
      object->setTileSize(toFloat(argv[2]), toFloat(argv[3]));
   else
      Con::warnf("h2dTileLayer::setTileSize() - Invalid number of parameters!");
}

ConsoleMethod(h2dTileLayer, getTileSizeX, F64, 2, 2, "() - Get the width of an individual tile")
{
   return object->getTileSizeX();
}

ConsoleMethod(h2dTileLayer, getTileSizeY, F64, 2, 2, "() - Get the height of an individual tile")
{
   return object->getTileSizeY();
}

ConsoleMethod(h2dTileLayer, getTileSize, const char*, 2, 2, "() - Gets Tile Size.")
{
   return pairResult("%f %f", object->getTileSizeX(), object->getTileSizeY());
}

ConsoleMethod(h2dTileLayer, resetLayer, void, 2, 2, "() Resets dynamic properties of the Tile-Layer.")
{
   object->resetLayer();
}

ConsoleMethod(h2dTileLayer, loadTileLayer, bool, 3, 3, "(string tileLayerFile) - Loads a Tile-Layer File.")
{
   // The present tiles are cleared before the file is read, so a false result can leave the layer
   // without its former content. A layer outside a tile map is refused before that.
   return object->loadTileLayer(argv[2]);
}

ConsoleMethod(h2dTileLayer, saveTileLayer, bool, 3, 3, "(string tileLayerFile) - Saves a Tile-Layer File.")
{
   // Gives false when the layer has no tile map or the map has no scene graph, as well as when the
   // file cannot be written.
   return object->saveTileLayer(argv[2]);
}

// ---- Wrap and pan ---------------------------------------------------------------------------------

ConsoleMethod(h2dTileLayer, setWrapX, void, 3, 3, "(bool wrapX) - Sets Wrap Options.")
{
   // Wrap is set for both axes at once, so the Y flag is read back to keep it.
   object->setWrap(strToBool(argv[2]), object->getWrapY());
}

ConsoleMethod(h2dTileLayer, setWrapY, void, 3, 3, "(bool wrapY) - Sets Wrap Options.")
{
   object->setWrap(object->getWrapX(), strToBool(argv[2]));
}

ConsoleMethod(h2dTileLayer, setWrap, void, 4, 4, "(bool wrapX, bool wrapY) - Sets Wrap Options.")
{
   object->setWrap(strToBool(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(h2dTileLayer, getWrapX, bool, 2, 2, "() - Get Wrap Options.")
{
   return object->getWrapX();
}

ConsoleMethod(h2dTileLayer, getWrapY, bool, 2, 2, "() - Get Wrap Options.")
{
   return object->getWrapY();
}

ConsoleMethod(h2dTileLayer, setPanPositionX, void, 3, 3, "(float panX) - Set the X pan position")
{
   object->setPanPosition(toFloat(argv[2]), object->getPanY());
}

ConsoleMethod(h2dTileLayer, setPanPositionY, void, 3, 3, "(float panY) - Set the Y pan position")
{
   object->setPanPosition(object->getPanX(), toFloat(argv[2]));
}

ConsoleMethod(h2dTileLayer, setPanPosition, void, 3, 4, "(float panX, float panY) - Sets Pan Position.")
{
   Pair pan;
   // As with resizeLayer, a pair that cannot be read leaves the pan as it was.
   if (h2dReadTilePair(argc, argv, 0, 0, "setPanPosition", pan))
      object->setPanPosition(pan.firstFloat(), pan.secondFloat());
}

ConsoleMethod(h2dTileLayer, getPanPositionX, F64, 2, 2, "() - Get the X pan position")
{
   return object->getPanX();
}

ConsoleMethod(h2dTileLayer, getPanPositionY, F64, 2, 2, "() - Get the Y pan position")
{
   return object->getPanY();
}

ConsoleMethod(h2dTileLayer, setAutoPanX, void, 3, 3, "(float autoPanX) - Set the auto-pan in the X direction")
{
   object->setAutoPan(toFloat(argv[2]), object->getAutoPanY());
}

ConsoleMethod(h2dTileLayer, setAutoPanY, void, 3, 3, "(float autoPanY) - Set the auto-pan in the Y direction")
{
   object->setAutoPan(object->getAutoPanX(), toFloat(argv[2]));
}

ConsoleMethod(h2dTileLayer, setAutoPan, void, 3, 4, "(float autoPanX, float autoPanY) - Sets Auto-Pan.")
{
   Pair pan;
   if (h2dReadTilePair(argc, argv, 0, 0, "setAutoPan", pan))
      object->setAutoPan(pan.firstFloat(), pan.secondFloat());
}

ConsoleMethod(h2dTileLayer, setAutoPanPolar, void, 4, 4, "(float angle, float panSpeed) - Sets Auto-Pan Polarwise.")
{
   // Unlike setAutoPan, this needs two separate arguments; "angle speed" in one string does not
   // meet the count of 4.
   object->setAutoPanPolar(toFloat(argv[2]), toFloat(argv[3]));
}

ConsoleMethod(h2dTileLayer, getAutoPanX, F64, 2, 2, "() - Get the auto-pan rate")
{
   return object->getAutoPanX();
}

ConsoleMethod(h2dTileLayer, getAutoPanY, F64, 2, 2, "() - Get the auto-pan rate")
{
   return object->getAutoPanY();
}

// ---- Editor overlays ------------------------------------------------------------------------------

ConsoleMethod(h2dTileLayer, setGridActive, void, 3, 3, "(bool status) - Set grid-lines status.")
{
   // Grid lines are drawn for a layer in a window or a turned one; an unturned layer drawn outside
   // a window shows none.
   object->setGridActive(strToBool(argv[2]));
}

ConsoleMethod(h2dTileLayer, setCustomIconActive, void, 3, 3, "(bool status) - Set custom-data-icon status.")
{
   object->setCustomIconActive(strToBool(argv[2]));
}

ConsoleMethod(h2dTileLayer, setScriptIconActive, void, 3, 3, "(bool status) - Set script-icon status.")
{
   // Switches the icon alone. The onTileScript report for a tile with a script is sent whether or
   // not the icon is shown.
   object->setScriptIconActive(strToBool(argv[2]));
}

ConsoleMethod(h2dTileLayer, setCursorIconActive, void, 3, 4, "(bool status, float blinkTime) - Set cursor-icon status.")
{
   // The blink time is optional; argc must be tested before argv[3] is read, and 0.25 is used in
   // its place.
   object->setCursorIconActive(strToBool(argv[2]), argc > 3 ? toFloat(argv[3]) : 0.25f);
}

ConsoleMethod(h2dTileLayer, setCursorPosition, void, 3, 4, "(int tileX, int tileY) - Set cursor position.")
{
   Pair at;
   // The pair is passed on as signed values. The renderer compares the cursor with columns and
   // rows before wrapping, so on a wrapping layer 10 tiles wide, column 12 is a different cursor
   // place from column 2 though both show the same tile.
   if (h2dReadTilePair(argc, argv, 0, 0, "setCursorPosition", at))
      object->setCursorPosition(at.firstInt(), at.secondInt());
}

ConsoleMethod(h2dTileLayer, setTileIcons, void, 3, 3, "(string tileIconImageMap) - Set tile-icons imagemap.")
{
   // The renderer takes frame 0 for custom data, frame 1 for scripts and frame 3, or the last one
   // if there are fewer than four, for the cursor.
   object->setTileIcons(argv[2]);
}
