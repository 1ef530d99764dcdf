// Setting tiles and their properties: the three tile setters keep what the old tile at the
// position carried (collision, flips, script, custom data and its polygon), the property setters
// change one tile, and the type query names what a tile shows.
#include "H2D/images/h2dAnimationController.h"
#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/tiles/h2dActiveTile.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "console/console.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

// Places tiles on the layer's grid and changes what a placed tile carries. The three tile setters
// differ only in the lambda that finds or makes a node in the owning map; placeTile runs the
// shared steps around it, in a fixed order: remember the old tile's properties, clear the
// position, get the node, make the tile, put the properties back. The property setters look their
// tile up through findTileFor and change it in place, and restoreProperties goes through these
// same setters, so restored values pass the same checks as new ones.
struct h2dTileLayer::KeptProperties
{
   bool collisionActive = false;
   bool flipX = false;
   bool flipY = false;
   StringTableEntry script = StringTable::insert("");
   StringTableEntry customData = StringTable::insert("");
   Vector<Point2F> polygon;
};

void h2dTileLayer::keepProperties(U32 x, U32 y, KeptProperties& kept) const
{
   cTileObject* tile = nullptr;
   if (!getTileObject(x, y, tile) || !tile)
      return;
   kept.collisionActive = tile->mCollisionActive;
   kept.flipX = tile->mFlipX;
   kept.flipY = tile->mFlipY;
   kept.script = tile->mScript;
   kept.customData = tile->mCustomData;
   // The points are copied out because the old tile is cleared before the new one exists. A tile
   // with collision off passes no polygon on, and the new tile then stays with the one its own
   // body starts with.
   if (tile->mCollisionActive)
      for (const h2dVector& point : tile->mPhysics.getCollisionPolyBasis())
         kept.polygon.push_back(Point2F(point.x, point.y));
}

// Needs the new tile to be in its slot already, since each setter looks it up by position. A
// position that was empty before gets the defaults of KeptProperties: no flips, no collision and
// empty texts.
void h2dTileLayer::restoreProperties(U32 x, U32 y, const KeptProperties& kept)
{
   setTileFlip(x, y, kept.flipX, kept.flipY);
   setTileCollisionActive(x, y, kept.collisionActive);
   setTileScript(x, y, kept.script);
   setTileCustomData(x, y, kept.customData);
   if (kept.collisionActive && !kept.polygon.empty())
      setTileCollisionPolyCustom(x, y, kept.polygon.size(), kept.polygon.address());
}

template <class FindNode>
h2dTileMap::cRootTileNode* h2dTileLayer::placeTile(const char* method, U32 x, U32 y, FindNode findNode)
{
   if (!checkPosition(method, x, y))
      return nullptr;
   h2dTileMap* map = getOwningMap();
   if (!map)
   {
      Con::warnf("h2dTileLayer::%s() - The layer is in no Tile Map!", method);
      return nullptr;
   }
   // The properties must be read before clearTile, after which the old tile can no longer be asked
   // for them.
   KeptProperties kept;
   keepProperties(x, y, kept);
   clearTile(x, y);
   // The position is already empty at this point, so when findNode refuses, the old tile is gone
   // and the slot stays empty. A bad position or a layer without a map returns earlier and leaves
   // the old tile alone.
   h2dTileMap::cRootTileNode* node = findNode(*map);
   if (!node)
      return nullptr;
   // Counts one use for the tile about to be made, whether the node was found in the map or has
   // just been created.
   node->mUseCount++;
   createTileObject(x, y, node);
   restoreProperties(x, y, kept);
   return node;
}

bool h2dTileLayer::setStaticTile(U32 x, U32 y, const char* imageMapName, U32 frame)
{
   return placeTile("setStaticTile", x, y, [&](h2dTileMap& map) -> h2dTileMap::cRootTileNode* {
      // A name that finds nothing and a name of some other kind of object both end as null here,
      // so one check and one warning cover them.
      h2dImageMapDatablock* imageMap = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(imageMapName));
      if (!h2dIsDatablockValid(imageMap))
      {
         Con::warnf("h2dTileLayer::setStaticTile() - h2dImageMapDatablock Datablock is invalid! (%s)", imageMapName);
         return nullptr;
      }
      // Frames count from 0: an image map with 4 frames takes 0 to 3. A negative number converted
      // to U32 becomes huge and is refused here too.
      if (frame >= imageMap->getFrameCount())
      {
         Con::warnf("h2dTileLayer::setStaticTile() - Invalid Frame selected for h2dImageMapDatablock Datablock! "
                    "(%s, %d)",
                    imageMapName, S32(frame));
         return nullptr;
      }
      // Tiles showing the same frame of the same image map share one node, so a new one is made
      // only for a pair the map does not have yet.
      if (h2dTileMap::cStaticTileNode* node = map.findStaticTileNode(imageMap, frame))
         return node;
      h2dTileMap::cStaticTileNode* node = map.createStaticTileNode();
      node->mImageMap = imageMap;
      node->mFrame = frame;
      return node;
   }) != nullptr;
}

bool h2dTileLayer::setAnimatedTile(U32 x, U32 y, const char* animationName, bool forceUnique)
{
   return placeTile("setAnimatedTile", x, y, [&](h2dTileMap& map) -> h2dTileMap::cRootTileNode* {
      h2dAnimationDatablock* animation = dynamic_cast<h2dAnimationDatablock*>(Sim::findObject(animationName));
      if (!h2dIsDatablockValid(animation))
      {
         Con::warnf("h2dTileLayer::setAnimatedTile() - Invalid h2dAnimationDatablock datablock (%s)", animationName);
         return nullptr;
      }
      // The controller belongs to the node, so tiles that share a node also share its animation.
      // With forceUnique the search is skipped and this tile gets a newly created node.
      if (!forceUnique)
         if (h2dTileMap::cAnimationTileNode* node = map.findAnimationTileNode(animation))
            return node;
      return map.createAnimationTileNode(animationName);
   }) != nullptr;
}

S32 h2dTileLayer::setActiveTile(U32 x, U32 y, const char* className, const char* datablockName)
{
   h2dTileMap::cRootTileNode* node =
      placeTile("setActiveTile", x, y, [&](h2dTileMap& map) -> h2dTileMap::cRootTileNode* {
         // No search for an existing node here: each call asks the map for a new one.
         h2dTileMap::cActiveTileNode* made = map.createActiveTileNode(className, datablockName);
         if (!made)
            Con::warnf("h2dTileLayer::setActiveTile() - Couldn't find create ActiveTile!");
         return made;
      });
   if (!node)
      return 0;
   // The cast holds because the lambda above returns nothing but a cActiveTileNode or null, and
   // null has already left.
   const h2dActiveTile* activeTile = static_cast<h2dTileMap::cActiveTileNode*>(node)->mActiveTile;
   return activeTile ? S32(activeTile->getId()) : 0;
}

// ---- Tile properties ------------------------------------------------------------------------------

bool h2dTileLayer::setTileScript(U32 x, U32 y, const char* script)
{
   cTileObject* tile = findTileFor("setTileScript", x, y);
   if (!tile)
      return false;
   tile->mScript = StringTable::insert(script, true);
   // Setting a script makes the tile ready to be actioned again, even when the text is the same as
   // before.
   tile->mScriptActioned = false;
   return true;
}

bool h2dTileLayer::setTileCustomData(U32 x, U32 y, const char* data)
{
   cTileObject* tile = findTileFor("setTileCustomData", x, y);
   if (!tile)
      return false;
   tile->mCustomData = StringTable::insert(data, true);
   return true;
}

bool h2dTileLayer::setTileCollisionActive(U32 x, U32 y, bool active)
{
   cTileObject* tile = findTileFor("setTileCollisionActive", x, y);
   if (!tile)
      return false;
   // The polygon stays in the body when collision goes off; getCollisionPhysics merely passes over
   // the tile until it is on again.
   tile->mCollisionActive = active;
   return true;
}

bool h2dTileLayer::setTileCollisionPolyPrimitive(U32 x, U32 y, U32 count)
{
   cTileObject* tile = findTileFor("setTileCollisionPolyPrimitive", x, y);
   if (!tile)
      return false;
   // Counts from 1 to MaxPolygonPoints go through; 0 and 65 are both refused with the body
   // unchanged.
   if (count == 0)
   {
      Con::warnf("h2dTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", S32(count));
      return false;
   }
   if (count > MaxPolygonPoints)
   {
      Con::warnf("h2dTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 S32(count), S32(MaxPolygonPoints));
      return false;
   }
   tile->mPhysics.setCollisionPolyPrimitive(count);
   return true;
}

bool h2dTileLayer::setTileCollisionPolyCustom(U32 x, U32 y, U32 count, const Point2F* points)
{
   cTileObject* tile = findTileFor("setTileCollisionPolyCustom", x, y);
   if (!tile)
      return false;
   // All points are checked before the body is touched, so one bad point leaves the old polygon
   // whole. The edges belong to the range: points that clipToTileSquare clamped to exactly -1 or 1
   // pass.
   for (U32 i = 0; i < count; ++i)
      // Written so that a NaN is refused as well.
      if (!(points[i].x >= -1.0f && points[i].x <= 1.0f && points[i].y >= -1.0f && points[i].y <= 1.0f))
      {
         Con::warnf("h2dTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    points[i].x, points[i].y);
         return false;
      }
   tile->mPhysics.setCollisionPolyCustom(count, points);
   return true;
}

bool h2dTileLayer::setTileCollisionScale(U32 x, U32 y, F32 scaleX, F32 scaleY)
{
   cTileObject* tile = findTileFor("setTileCollisionScale", x, y);
   if (!tile)
      return false;
   // Asking for greater than zero and negating it also catches a NaN, which would slip through a
   // test for zero or less. With the next test each scale must lie above 0 and at most 1: (0.5, 1)
   // passes, (0, 1) and (1.5, 1) do not.
   if (!(scaleX > 0.0f && scaleY > 0.0f))
   {
      Con::warnf("h2dTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '%f,%f'.", scaleX,
                 scaleY);
      return false;
   }
   if (scaleX > 1.0f || scaleY > 1.0f)
   {
      Con::warnf("h2dTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                 scaleX, scaleY);
      return false;
   }
   tile->mPhysics.setCollisionPolyScale(h2dVector(scaleX, scaleY));
   return true;
}

bool h2dTileLayer::setTileFlip(U32 x, U32 y, bool flipX, bool flipY)
{
   cTileObject* tile = findTileFor("setTileFlip", x, y);
   if (!tile)
      return false;
   tile->mFlipX = flipX;
   tile->mFlipY = flipY;
   return true;
}

const char* h2dTileLayer::getTileType(U32 x, U32 y) const
{
   cTileObject* tile = nullptr;
   if (!getTileObject(x, y, tile) || !tile)
      return "";
   char* buffer = Con::getReturnBuffer(256);
   // Starts as an empty text, which is the answer when a static tile's image map is no longer
   // valid or an active node has no active tile.
   buffer[0] = 0;
   // The kind tells which node class the casts below may use. Frame 3 of an image map named
   // ground, for example, gives "static ground 3".
   switch (tile->mNode->mKind)
   {
   case h2dTileMap::StaticNode:
   {
      const h2dTileMap::cStaticTileNode* node = static_cast<const h2dTileMap::cStaticTileNode*>(tile->mNode);
      if (const h2dImageMapDatablock* imageMap = node->mImageMap.getValidImageMap())
         strFormat(buffer, 256, "static %s %d", h2dTileMap::datablockName(imageMap), S32(node->mFrame));
      break;
   }
   case h2dTileMap::AnimatedNode:
      strFormat(buffer, 256, "animated %s",
                static_cast<const h2dTileMap::cAnimationTileNode*>(tile->mNode)->mController->getAnimationName());
      break;
   case h2dTileMap::ActiveNode:
      if (const h2dActiveTile* activeTile = static_cast<const h2dTileMap::cActiveTileNode*>(tile->mNode)->mActiveTile)
         strFormat(buffer, 256, "active %s", activeTile->getClassName());
      break;
   }
   return buffer;
}
