// h2dTileMap: a scene object that owns an ordered list of tile layers and the pool of tile
// nodes their tiles share. A node is a static image-map frame, an animation (one controller
// every tile of the node shows) or an active tile object; each counts the tiles that use it and
// is released with the last of them. The map draws nothing itself: every tick it advances the
// animation controllers and active tiles of its nodes.
#pragma once

#include "H2D/images/h2dImageMapHandle.h"
#include "H2D/scene/h2dSceneObject.h"

class h2dActiveTile;
class h2dAnimationController;
class h2dAnimationDatablock;
class h2dImageMapDatablock;
class h2dTileLayer;

class h2dTileMap : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dTileMap, h2dSceneObject);

   enum NodeKind : U32
   {
      StaticNode = 0,
      AnimatedNode = 1,
      ActiveNode = 2,
   };

   class cRootTileNode
   {
   public:
      explicit cRootTileNode(U32 kind) : mKind(kind) {}
      virtual ~cRootTileNode() = default;
      cRootTileNode(const cRootTileNode&) = delete;
      cRootTileNode& operator=(const cRootTileNode&) = delete;
      // The number of tiles that point at the node.
      U32 mUseCount = 0;
      const U32 mKind;
   };
   class cStaticTileNode : public cRootTileNode
   {
   public:
      cStaticTileNode() : cRootTileNode(StaticNode) {}
      h2dImageMapHandle mImageMap;
      U32 mFrame = 0;
   };
   class cAnimationTileNode : public cRootTileNode
   {
   public:
      cAnimationTileNode();
      ~cAnimationTileNode() override;
      h2dAnimationController* mController;
   };
   class cActiveTileNode : public cRootTileNode
   {
   public:
      cActiveTileNode() : cRootTileNode(ActiveNode) {}
      SimObjectPtr<h2dActiveTile> mActiveTile;
   };

   h2dTileMap();
   ~h2dTileMap() override;

   // Deletes every layer first.
   void onRemove() override;
   // A deleted layer leaves the list (order kept); a deleted active tile leaves the active list.
   void onDeleteNotify(SimObject* object) override;
   // Advances the animations and active tiles; the map itself stays invisible.
   void integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   // The scene object's level, then "2DTM": the layers' own streams.
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;

   // ---- Layers -----------------------------------------------------------------------------------
   // A new registered layer of the map in its scene; its id, 0 after a warning.
   S32 createTileLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   // Takes the layer from another map (its tiles go) and appends it unless already listed.
   void addTileLayer(h2dTileLayer* layer);
   // The layer loses its tiles and leaves the list; it stays in the scene.
   void removeTileLayer(h2dTileLayer* layer);
   void deleteTileLayer(U32 index);
   void deleteTileLayerId(SimObjectId id);
   void deleteAllLayers();
   // The id of the layer at index, or -1 after a warning.
   S32 getTileLayer(U32 index) const;
   U32 getTileLayerCount() const { return mLayers.size(); }
   h2dTileLayer* getTileLayerObject(U32 index) const { return mLayers[index]; }
   // Every layer takes the map's position, size and rotation.
   void setAllLayersToParent();

   // ---- Files (h2dTileMapFile.cpp) -----------------------------------------------------------
   bool loadTileMap(const char* fileName);
   bool saveTileMap(const char* fileName);
   // Takes the scene object datablock as configuration and loads its "tilemapFile".
   bool loadTileMapDataBlock(const char* name);

   // ---- Nodes ------------------------------------------------------------------------------------
   cStaticTileNode* findStaticTileNode(h2dImageMapDatablock* imageMap, U32 frame) const;
   cStaticTileNode* createStaticTileNode();
   cAnimationTileNode* findAnimationTileNode(h2dAnimationDatablock* animation) const;
   // A node whose controller plays the named animation.
   cAnimationTileNode* createAnimationTileNode(const char* animationName);
   // A node holding a new registered and reset object of the class, or null after a warning.
   cActiveTileNode* createActiveTileNode(const char* className, const char* datablockName);
   // One tile lets go of the node; the last one releases it and what it holds.
   void releaseTileNode(cRootTileNode* node);
   // The name a tile gives its datablock in files and queries: its name, its id when it has
   // none, the empty text without a datablock.
   static const char* datablockName(const SimObject* datablock);
   const Vector<cRootTileNode*>& getNodes() const { return mNodes; }
   const Vector<h2dAnimationController*>& getAnimationControllers() const { return mAnimationControllers; }
   const Vector<h2dActiveTile*>& getActiveTiles() const { return mActiveTiles; }

private:
   // Makes the layer the map's: is-child, in the map's scene, notified of and listed.
   void adoptLayer(h2dTileLayer* layer);
   // Removes the element at index, the last element moving into its slot.
   template <class T>
   static void removeUnordered(Vector<T>& list, T element);

   Vector<h2dTileLayer*> mLayers;
   Vector<cRootTileNode*> mNodes;
   Vector<h2dAnimationController*> mAnimationControllers;
   Vector<h2dActiveTile*> mActiveTiles;
};
