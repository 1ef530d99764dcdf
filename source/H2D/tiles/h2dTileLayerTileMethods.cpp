// The tile layer's script methods that set and query single tiles. Each takes the tile position
// as one argument of two words or as two arguments.
#include "H2D/base/h2dArguments.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/tiles/h2dTileLayerArguments.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Pair = h2dTilePairArgument;

// The argument after the pair, or the fallback when there is none.
const char* optional(S32 argc, const char** argv, S32 index, const char* fallback)
{
   return index < argc ? argv[index] : fallback;
}

// The polygon points of setTileCollisionPolyCustom after the count at argv[countIndex]; false
// after the warning of the form that does not fit.
bool readPolygon(S32 argc, const char** argv, S32 countIndex, std::vector<Point2F>& points)
{
   // Text that is not a number reads as 0 here and is refused by the lower bound below. Both
   // bounds are checked before the points are looked at, so the loops only run with a count from 1
   // to MaxPolygonPoints.
   const S32 count = S32(std::atoi(argv[countIndex]));
   if (count > S32(h2dTileLayer::MaxPolygonPoints))
   {
      Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is "
                 "%d!",
                 count, S32(h2dTileLayer::MaxPolygonPoints));
      return false;
   }
   if (count <= 0)
   {
      Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", count);
      return false;
   }
   // The word count of the first argument after the count picks the form, and `after` is how many
   // arguments that form has to share out. For a triangle given as "3 4", 3, "0 0", "1 0", "1 1",
   // countIndex is 3, so first is 4, after is 3 and words is 2. With nothing after the count,
   // words is 0 and the call falls through to the last check, which refuses it.
   const S32 first = countIndex + 1;
   const S32 after = argc - first;
   const U32 words = first < argc ? h2dStringElementCount(argv[first]) : 0;
   points.clear();
   // One word means each coordinate is an argument of its own, so a triangle needs 6 of them.
   if (words == 1)
   {
      if (after != 2 * count)
      {
         Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                    after, 2 * count);
         return false;
      }
      for (S32 i = 0; i < count; ++i)
         points.push_back(Point2F(F32(std::atof(argv[first + 2 * i])), F32(std::atof(argv[first + 2 * i + 1]))));
      return true;
   }
   // Two words mean one argument per vertex. A one-point polygon given as a single "x y" is also
   // taken here, not by the one-string form below.
   if (words == 2)
   {
      if (after != count)
      {
         Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '%d'; expected '%d'!", after,
                    count);
         return false;
      }
      for (S32 i = 0; i < count; ++i)
      {
         // Only the first vertex was measured when the form was chosen, so each one is checked
         // again. On a failure here, points keeps the vertices read so far, and the caller must
         // not use them. The index in the warning counts from 0.
         if (h2dStringElementCount(argv[first + i]) != 2)
         {
            Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '%d'", i);
            return false;
         }
         const h2dVector point = h2dParseVector(argv[first + i]);
         points.push_back(Point2F(point.x, point.y));
      }
      return true;
   }
   // What remains is the whole polygon in one string: exactly one argument with two words per
   // point, such as "0 0 1 0 1 1" for a count of 3.
   if (after != 1 || S32(words) != 2 * count)
   {
      Con::warnf("h2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                 S32(words), 2 * count);
      return false;
   }
   for (S32 i = 0; i < count; ++i)
   {
      // The second argument is the word to start from, so vertex 2 is read from words 4 and 5.
      const h2dVector point = h2dParseVector(argv[first], U32(2 * i));
      points.push_back(Point2F(point.x, point.y));
   }
   return true;
}
} // namespace

// ---- Tile setters -------------------------------------------------------------------------------

ConsoleMethod(h2dTileLayer, setStaticTile, bool, 4, 6,
              "(int tileX, int tileY, string imageMapName, [int frame] ) - Sets a Static Tile.")
{
   Pair at;
   // The two numbers are the fewest and the most arguments that may follow the position: here the
   // image map is required and the frame optional. After a successful read, at.next is the index
   // of the first of them, whether the position took one argument or two.
   if (!h2dReadTilePair(argc, argv, 1, 2, "setStaticTile", at))
      return false;
   // A frame left out is read as 0. The casts make a negative position a huge unsigned one, -1
   // becoming 4294967295, so the layer sees it as far beyond its last tile.
   return object->setStaticTile(U32(at.firstInt()), U32(at.secondInt()), argv[at.next],
                                U32(std::atoi(optional(argc, argv, at.next + 1, "0"))));
}

ConsoleMethod(h2dTileLayer, setAnimatedTile, bool, 4, 6,
              "(int tileX, int tileY, string animationName, [bool forceUnique]) - Sets an Animated Tile.")
{
   Pair at;
   if (!h2dReadTilePair(argc, argv, 1, 2, "setAnimatedTile", at))
      return false;
   return object->setAnimatedTile(U32(at.firstInt()), U32(at.secondInt()), argv[at.next],
                                  strToBool(optional(argc, argv, at.next + 1, "0")));
}

ConsoleMethod(h2dTileLayer, setActiveTile, S32, 4, 6,
              "(int tileX, int tileY, string activeTileClass, [string activeTileDatablockName]) - Sets an Active Tile.")
{
   Pair at;
   // The result is a number and not a flag, so a position that cannot be read gives 0.
   if (!h2dReadTilePair(argc, argv, 1, 2, "setActiveTile", at))
      return 0;
   return object->setActiveTile(U32(at.firstInt()), U32(at.secondInt()), argv[at.next],
                                optional(argc, argv, at.next + 1, ""));
}

ConsoleMethod(h2dTileLayer, clearTile, void, 3, 4, "(int tileX, int tileY ) - Clears a Tile.")
{
   Pair at;
   if (h2dReadTilePair(argc, argv, 0, 0, "clearTile", at))
      object->clearTile(U32(at.firstInt()), U32(at.secondInt()));
}

ConsoleMethod(h2dTileLayer, setTileScript, bool, 4, 6, "(int tileX, int tileY, string script) - Sets a Script on a Tile.")
{
   Pair at;
   if (!h2dReadTilePair(argc, argv, 1, 2, "setTileScript", at))
      return false;
   return object->setTileScript(U32(at.firstInt()), U32(at.secondInt()), argv[at.next]);
}

ConsoleMethod(h2dTileLayer, setTileCustomData, bool, 4, 5,
              "(int tileX, int tileY, string data) - Sets custom data on a Tile.")
{
   Pair at;
   if (!h2dReadTilePair(argc, argv, 1, 1, "setTileCustomData", at))
      return false;
   return object->setTileCustomData(U32(at.firstInt()), U32(at.secondInt()), argv[at.next]);
}

ConsoleMethod(h2dTileLayer, setTileCollisionActive, bool, 4, 5,
              "(int tileX, int tileY, bool receiveCollision) - Sets Tile Receive Collisions.")
{
   Pair at;
   if (!h2dReadTilePair(argc, argv, 1, 1, "setTileCollisionActive", at))
      return false;
   return object->setTileCollisionActive(U32(at.firstInt()), U32(at.secondInt()), strToBool(argv[at.next]));
}

ConsoleMethod(h2dTileLayer, setTileCollisionPolyPrimitive, bool, 4, 5,
              "(int tileX, int tileY, int poly-count) - Sets Tile Primitive Collision Polygon.")
{
   Pair at;
   if (!h2dReadTilePair(argc, argv, 1, 1, "setTileCollisionPolyPrimitive", at))
      return false;
   return object->setTileCollisionPolyPrimitive(U32(at.firstInt()), U32(at.secondInt()),
                                                U32(std::atoi(argv[at.next])));
}

// The limits count the method name and the object as well. The least is 5: those two, "x y", the
// count and one definition string. The most is 69: with x, y and the count as separate arguments,
// 64 are left, enough for 32 points written as single coordinates.
ConsoleMethod(h2dTileLayer, setTileCollisionPolyCustom, bool, 5, 69,
              "int tileX, int tileY, int poly-count, string poly-Definition) - Sets Tile Custom Collision Polygon.")
{
   Pair at;
   std::vector<Point2F> points;
   // Passing argc as the upper limit leaves the number of arguments open, since readPolygon judges
   // it by the form used. The lower limit of 1 ensures that the count exists at at.next, which is
   // only meaningful once the pair has been read, so the order of the two calls matters.
   if (!h2dReadTilePair(argc, argv, 1, argc, "setTileCollisionPolyCustom", at) ||
       !readPolygon(argc, argv, at.next, points))
      return false;
   // The points live in a local vector, so the pointer handed over is good only for the duration
   // of this call.
   return object->setTileCollisionPolyCustom(U32(at.firstInt()), U32(at.secondInt()), U32(points.size()),
                                             points.data());
}

ConsoleMethod(h2dTileLayer, setTileCollisionScale, bool, 3, 6,
              "(int tileX, int tileY, float widthScale, [float heightScale]) - Sets Tile collision scale.")
{
   // x, y, sx and sy as words, whichever of the three forms carries them.
   std::vector<std::string> words;
   auto take = [&](const char* text) {
      for (U32 i = 0, n = h2dStringElementCount(text); i < n; ++i)
         words.push_back(h2dStringElement(text, i));
   };
   // h2dReadTilePair is not used here because one argument may hold position and scale together.
   // The accepted forms are "3 4 2", then "3 4" with "2", then 3, 4, 2, each with an optional
   // height scale. Every accepted branch leaves at least three words, which the fixed indices
   // further down depend on.
   const U32 firstWords = h2dStringElementCount(argv[2]);
   if (argc == 3 && (firstWords == 3 || firstWords == 4))
      take(argv[2]);
   else if (argc == 4 && firstWords == 2 && h2dStringElementCount(argv[3]) >= 1 && h2dStringElementCount(argv[3]) <= 2)
   {
      take(argv[2]);
      take(argv[3]);
   }
   else if (argc >= 5 && firstWords == 1)
      for (S32 i = 2; i < argc; ++i)
         words.push_back(argv[i]);
   else
   {
      Con::warnf("h2dTileLayer::setTileCollisionScale() - Invalid number of parameters!");
      return false;
   }
   const F32 scaleX = F32(std::atof(words[2].c_str()));
   // Without a height scale the width scale serves for both: "3 4 2" scales tile 3, 4 by 2 and 2,
   // while "3 4 2 1" scales it by 2 and 1.
   const F32 scaleY = words.size() > 3 ? F32(std::atof(words[3].c_str())) : scaleX;
   return object->setTileCollisionScale(U32(std::atoi(words[0].c_str())), U32(std::atoi(words[1].c_str())), scaleX,
                                        scaleY);
}

ConsoleMethod(h2dTileLayer, setTileFlip, bool, 5, 6,
              "(int tileX, int tileY, bool flipHorz, bool flipVert) - Sets Tile Flipping.")
{
   Pair at;
   // Both flags are required, which is what makes reading at.next + 1 below valid.
   if (!h2dReadTilePair(argc, argv, 2, 2, "setTileFlip", at))
      return false;
   return object->setTileFlip(U32(at.firstInt()), U32(at.secondInt()), strToBool(argv[at.next]),
                              strToBool(argv[at.next + 1]));
}

// ---- Tile queries -------------------------------------------------------------------------------

namespace
{
// The tile at the position of a query, or null (for an outside or empty position too).
h2dTileLayer::cTileObject* queriedTile(const h2dTileLayer* layer, S32 argc, const char** argv, const char* method)
{
   Pair at;
   // Starts as null so that a position that cannot be read gives the same answer as one without a
   // tile. Callers have to test for null before using the result.
   h2dTileLayer::cTileObject* tile = nullptr;
   if (h2dReadTilePair(argc, argv, 0, 0, method, at))
      layer->getTileObject(U32(at.firstInt()), U32(at.secondInt()), tile);
   return tile;
}
} // namespace

ConsoleMethod(h2dTileLayer, getTileType, const char*, 3, 4, "(int tileX, int tileY ) - Gets a tile type.")
{
   Pair at;
   if (!h2dReadTilePair(argc, argv, 0, 0, "getTileType", at))
      return "";
   return object->getTileType(U32(at.firstInt()), U32(at.secondInt()));
}

ConsoleMethod(h2dTileLayer, getTileFlip, const char*, 3, 4, "(int tileX, int tileY ) - Gets a tile flip options.")
{
   const h2dTileLayer::cTileObject* tile = queriedTile(object, argc, argv, "getTileFlip");
   if (!tile)
      return "";
   // The text goes into a buffer of the console because a local array would be gone once the
   // method returns.
   char* buffer = Con::getReturnBuffer(16);
   strFormat(buffer, 16, "%d %d", S32(tile->mFlipX), S32(tile->mFlipY));
   return buffer;
}

ConsoleMethod(h2dTileLayer, getTileScript, const char*, 3, 4, "(int tileX / int tileY ) - Gets a tile script.")
{
   const h2dTileLayer::cTileObject* tile = queriedTile(object, argc, argv, "getTileScript");
   return tile ? tile->mScript : "";
}

ConsoleMethod(h2dTileLayer, getTileScriptActioned, bool, 3, 4,
              "(int tileX, int tileY) - Gets a tile script actioned-flag.")
{
   const h2dTileLayer::cTileObject* tile = queriedTile(object, argc, argv, "getTileScriptActioned");
   // The flag counts only while the tile has a script; with an empty mScript the answer is false
   // whatever mScriptActioned holds.
   return tile && tile->mScript[0] && tile->mScriptActioned;
}

ConsoleMethod(h2dTileLayer, getTileCustomData, const char*, 3, 4, "(int tileX, int tileY ) - Gets a tile custom-data.")
{
   const h2dTileLayer::cTileObject* tile = queriedTile(object, argc, argv, "getTileCustomData");
   return tile ? tile->mCustomData : "";
}

ConsoleMethod(h2dTileLayer, getTileCollision, const char*, 3, 4,
              "(int tileX, int tileY) - Gets a tile collision options.")
{
   const h2dTileLayer::cTileObject* tile = queriedTile(object, argc, argv, "getTileCollision");
   if (!tile)
      return "";
   constexpr U32 Size = 4096;
   char* buffer = Con::getReturnBuffer(Size);
   const h2dPhysics& body = tile->mPhysics;
   const Vector<h2dVector>& points = body.getCollisionPolyBasis();
   // The text opens with the active flag, the two scales and the number of points, then lists x
   // and y of each point. length tracks where the terminating zero stands, which is where the next
   // point is written.
   U32 length = U32(strFormat(buffer, Size, "%d %f %f %d ", S32(tile->mCollisionActive), body.getCollisionPolyScale().x,
                              body.getCollisionPolyScale().y, S32(points.size())));
   for (const h2dVector& point : points)
   {
      // Each point is formatted on its own first, so it is added whole or not at all.
      char text[96];
      const U32 added = U32(strFormat(text, sizeof(text), "%f %f ", point.x, point.y));
      // One character is kept for the terminating zero, so the text may grow to 4095 characters
      // but no further.
      if (length + added > Size - 1)
      {
         Con::warnf("h2dTileLayer::getTileCollision() - Too many collision-points to return to scripts!");
         break;
      }
      strCopy(buffer + length, text);
      length += added;
   }
   return buffer;
}

ConsoleMethod(h2dTileLayer, pickTile, const char*, 3, 4, "(int tileX, int tileY) - Picks Tile from world position.")
{
   Pair at;
   S32 x = 0, y = 0;
   // Unlike in the other methods, the pair is a world position and is read as floats, so fractions
   // are kept. The layer turns it into the tile position in x and y, which is returned only when
   // the pick succeeds.
   if (!h2dReadTilePair(argc, argv, 0, 0, "pickTile", at) ||
       !object->pickTile(h2dVector(at.firstFloat(), at.secondFloat()), x, y))
      return "";
   // Two of the longest 32-bit numbers, a space and the terminating zero take 24 characters, so 32
   // are enough.
   char* buffer = Con::getReturnBuffer(32);
   strFormat(buffer, 32, "%d %d", x, y);
   return buffer;
}
