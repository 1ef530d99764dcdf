// h2dTileLayer: a scene object that covers its area with a grid of tiles. Every occupied grid
// position holds a tile that points at one shared node of its tile map and carries its own
// collision body, flips, script, custom data and script-actioned flag. The grid scrolls inside
// the area by a pan offset (optionally moving by itself) and may wrap in either direction.
#pragma once

#include "H2D/images/h2dImageMapHandle.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/tiles/h2dTileMap.h"

class h2dTileLayer : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dTileLayer, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   // A grid holds fewer slots than this; a layer asked for more keeps no grid.
   static constexpr U64 MaxTileSlots = U64(1) << 22;
   // A visible range of a wrapping axis is cut to this many tiles: more would be below a pixel.
   static constexpr S32 MaxVisibleTiles = 4096;
   // The most points a tile's collision polygon may have.
   static constexpr U32 MaxPolygonPoints = 64;

   class cTileObject
   {
   public:
      U32 mUpdateStamp = 0;
      h2dTileMap::cRootTileNode* mNode = nullptr;
      h2dPhysics mPhysics;
      bool mCollisionActive = false;
      bool mFlipX = false;
      bool mFlipY = false;
      bool mScriptActioned = false;
      StringTableEntry mScript = nullptr;
      StringTableEntry mCustomData = nullptr;
   };

   h2dTileLayer();
   ~h2dTileLayer() override;

   bool onAdd() override;
   void onRemove() override;
   // The owning map going clears the tiles, whose nodes live in it.
   void onDeleteNotify(SimObject* object) override;
   // A copy loads its tiles from this layer's file.
   void copyTo(SimObject* object) override;
   // A layer is never flipped as a whole.
   void setFlip(bool, bool) override {}
   void interpolateTick(F32 delta) override;
   void integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;

   // ---- Drawing, picking and collision (h2dTileLayerRender.cpp, h2dTileLayerCollision.cpp) ------
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;
   // The tile under a world point.
   bool pickTile(const h2dVector& worldPoint, S32& tileX, S32& tileY) const;
   // Where pickTile finds a tile's centre, in the layer's local space (-1 to +1 across its area):
   // the tile size from the layer's corner, shifted back by the pan; on a wrapping axis the first
   // repeat at or after the corner. The area's centre when no tile can be placed.
   h2dVector getTileCentre(U32 tileX, U32 tileY) const;
   // How many places a wrapping, panned layer turns its tiles round along an axis: from the
   // layer's corner, tile i shows in place (i + shift) modulo the count. 0 on an axis that does
   // not wrap, and when no tile can be placed.
   U32 getWrapShiftX() const;
   U32 getWrapShiftY() const;
   // The bodies of the tiles with collision on within area.
   const Vector<h2dPhysics*>& getCollisionPhysics(const RectF& area) override;
   // A layer never sends collisions.
   bool checkCollisionSend(F32, h2dCollisionStatus&, h2dDebugStats&) override { return false; }
   // Spreads a polygon given over the whole layer onto its tiles.
   void setCollisionPolyCustom(U32 count, const Point2F* points) override;

   // ---- Grid -------------------------------------------------------------------------------------
   // Stores the counts and sizes and makes an empty grid (none for a count of 0 or too many slots).
   void createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   // False outside the grid; otherwise the slot's tile (null when empty).
   bool getTileObject(U32 x, U32 y, cTileObject*& tile) const;
   cTileObject* createTileObject(U32 x, U32 y, h2dTileMap::cRootTileNode* node);
   void clearTile(U32 x, U32 y);
   void clearLayer();
   // Script-actioned flags off, animations and active tiles reset.
   void resetLayer();
   // Keeps the tiles of the overlapping region.
   void resizeLayer(U32 countX, U32 countY);
   bool hasGrid() const { return mTiles != nullptr; }
   U32 getTileCountX() const { return mTileCountX; }
   U32 getTileCountY() const { return mTileCountY; }
   F32 getTileSizeX() const { return mTileSizeX; }
   F32 getTileSizeY() const { return mTileSizeY; }
   // Sets the sizes and gives every tile's body the new size.
   void setTileSize(F32 sizeX, F32 sizeY);

   // ---- Owning map ---------------------------------------------------------------------------------
   h2dTileMap* getOwningMap() const { return mOwningMap; }
   void setOwningMap(h2dTileMap* map);

   // ---- Wrap and pan -------------------------------------------------------------------------------
   void setWrap(bool wrapX, bool wrapY)
   {
      mWrapX = wrapX;
      mWrapY = wrapY;
   }
   bool getWrapX() const { return mWrapX; }
   bool getWrapY() const { return mWrapY; }
   // The pan shows at once: the interpolation history takes it too.
   void setPanPosition(F32 panX, F32 panY);
   F32 getPanX() const { return mPanX; }
   F32 getPanY() const { return mPanY; }
   h2dVector getRenderPan() const { return h2dVector(mRenderPan[0], mRenderPan[1]); }
   void setAutoPan(F32 x, F32 y)
   {
      mAutoPanX = x;
      mAutoPanY = y;
   }
   // 0 degrees pans towards negative y.
   void setAutoPanPolar(F32 angle, F32 speed);
   F32 getAutoPanX() const { return mAutoPanX; }
   F32 getAutoPanY() const { return mAutoPanY; }

   // ---- Editor overlays ----------------------------------------------------------------------------
   void setGridActive(bool on) { mGridActive = on; }
   void setCustomIconActive(bool on) { mCustomIconActive = on; }
   void setScriptIconActive(bool on) { mScriptIconActive = on; }
   void setCursorIconActive(bool on, F32 blinkPeriod);
   void setCursorPosition(S32 x, S32 y);
   bool getCursorBlinkState() const { return mCursorBlinkState; }
   bool setTileIcons(const char* imageMapName);

   // ---- Tile editing (h2dTileLayerEdit.cpp) ------------------------------------------------------
   bool setStaticTile(U32 x, U32 y, const char* imageMapName, U32 frame);
   bool setAnimatedTile(U32 x, U32 y, const char* animationName, bool forceUnique);
   // The new active tile's id, or 0.
   S32 setActiveTile(U32 x, U32 y, const char* className, const char* datablockName);
   bool setTileScript(U32 x, U32 y, const char* script);
   bool setTileCustomData(U32 x, U32 y, const char* data);
   bool setTileCollisionActive(U32 x, U32 y, bool active);
   bool setTileCollisionPolyPrimitive(U32 x, U32 y, U32 count);
   bool setTileCollisionPolyCustom(U32 x, U32 y, U32 count, const Point2F* points);
   bool setTileCollisionScale(U32 x, U32 y, F32 scaleX, F32 scaleY);
   bool setTileFlip(U32 x, U32 y, bool flipX, bool flipY);
   // "static <image map> <frame>", "animated <name>", "active <class>", or "" (256 characters).
   const char* getTileType(U32 x, U32 y) const;

   // ---- Files (h2dTileLayerStream.cpp) --------------------------------------------------------
   bool loadTileLayer(const char* fileName);
   bool saveTileLayer(const char* fileName);
   StringTableEntry getLayerFile() const { return mLayerFile; }
   // The LayerFile field's set operation.
   void setLayerFile(const char* value);

   // Whether the position lies in the grid; otherwise the warning
   // "h2dTileLayer::<method>() - Invalid Tile Position! (x, y)".
   bool checkPosition(const char* method, U32 x, U32 y) const;
   // The tile at a position in the grid, or null after the invalid or empty position warning.
   cTileObject* findTileFor(const char* method, U32 x, U32 y) const;

private:
   // Frees the grid, deleting every tile.
   void deleteGrid();
   void deleteTile(cTileObject* tile);
   cTileObject*& slot(U32 x, U32 y) const { return mTiles[x + y * mTileCountX]; }
   // Calls visit with the grid's slot of every tile there is.
   template <class Visit>
   void forEachTileSlot(Visit visit)
   {
      if (!mTiles)
         return;
      const U64 slots = U64(mTileCountX) * mTileCountY;
      for (U64 i = 0; i < slots; ++i)
         if (mTiles[i])
            visit(mTiles[i]);
   }
   // The common steps of the three tile setters: the old tile's properties carried over.
   struct KeptProperties;
   void keepProperties(U32 x, U32 y, KeptProperties& kept) const;
   void restoreProperties(U32 x, U32 y, const KeptProperties& kept);
   // Clears the position, finds the tile's node through findNode (which may refuse with null)
   // and makes the tile with the old tile's properties; the node, or null.
   template <class FindNode>
   h2dTileMap::cRootTileNode* placeTile(const char* method, U32 x, U32 y, FindNode findNode);
   // Whether tiles can be placed in the world: a grid with positive, finite tile sizes.
   bool hasPlaceableTiles() const;
   static bool setLayerFileField(ConsoleObject* object, const char* data);

   friend struct h2dTileLayerRender;
   friend struct h2dTileLayerStreamIo;

   StringTableEntry mLayerFile;
   U32 mTileCountX = 0;
   U32 mTileCountY = 0;
   F32 mTileSizeX = 0.0f;
   F32 mTileSizeY = 0.0f;
   cTileObject** mTiles = nullptr;
   // The layer asks for the map's delete notification: its tiles go, and the pointer is cleared,
   // before the map's nodes do, so a layer never uses a map that is gone.
   h2dTileMap* mOwningMap = nullptr;
   bool mWrapX = false;
   bool mWrapY = false;
   F32 mPanX = 0.0f;
   F32 mPanY = 0.0f;
   F32 mAutoPanX = 0.0f;
   F32 mAutoPanY = 0.0f;
   F32 mPreTickPan[2] = {};
   F32 mPostTickPan[2] = {};
   F32 mRenderPan[2] = {};
   bool mGridActive = false;
   bool mScriptIconActive = false;
   bool mCustomIconActive = false;
   bool mCursorIconActive = false;
   F32 mCursorBlinkPeriod = 0.25f;
   F32 mCursorBlinkTimer = 0.0f;
   bool mCursorBlinkState = true;
   S32 mCursorX = 0;
   S32 mCursorY = 0;
   h2dImageMapHandle mTileIcons;
   Vector<h2dPhysics*> mCollisionDebugList;
};
