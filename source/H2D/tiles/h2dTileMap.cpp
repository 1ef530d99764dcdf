// The tile map: its layer list, the shared tile nodes with their use counts, and its tick.
#include "H2D/tiles/h2dTileMap.h"

#include "H2D/images/h2dAnimationController.h"
#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/tiles/h2dActiveTile.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "console/console.h"
#include "sim/simBase.h"

#include <algorithm>

IMPLEMENT_CONSOLE_CLASS(h2dTileMap);

namespace
{
// Whether the name is h2dActiveTile or a class derived from it.
bool isActiveTileClass(const char* className)
{
   for (AbstractClassRep* rep = className ? AbstractClassRep::findClassRep(className) : nullptr; rep;
        rep = rep->getParentClass())
      if (rep == h2dActiveTile::getStaticClassRep())
         return true;
   return false;
}
} // namespace

h2dTileMap::cAnimationTileNode::cAnimationTileNode()
   : cRootTileNode(AnimatedNode), mController(new h2dAnimationController)
{
}

h2dTileMap::cAnimationTileNode::~cAnimationTileNode()
{
   delete mController;
}

h2dTileMap::h2dTileMap()
{
   mPickable = false;
   setCollisionAllowed(false, false);
}

h2dTileMap::~h2dTileMap()
{
   // A map that was never registered (one of a trial scene read) still owns its layers: they go
   // first, then every layer that still points here lets its tiles go while the nodes live.
   const Vector<h2dTileLayer*> layers = mLayers;
   for (h2dTileLayer* layer : layers)
      if (!layer->isProperlyAdded())
         delete layer;
   clearAllNotifications();
   processDeleteNotifies();
   for (cRootTileNode* node : mNodes)
      delete node;
}

template <class T>
void h2dTileMap::removeUnordered(Vector<T>& list, T element)
{
   for (U32 i = 0; i < list.size(); ++i)
      if (list[i] == element)
      {
         list[i] = list.last();
         list.pop_back();
         return;
      }
}

void h2dTileMap::onRemove()
{
   deleteAllLayers();
   Parent::onRemove();
}

void h2dTileMap::onDeleteNotify(SimObject* object)
{
   if (h2dTileLayer* layer = dynamic_cast<h2dTileLayer*>(object))
   {
      auto it = std::find(mLayers.begin(), mLayers.end(), layer);
      if (it != mLayers.end())
         mLayers.erase(it);
   }
   else if (h2dActiveTile* activeTile = dynamic_cast<h2dActiveTile*>(object))
      removeUnordered(mActiveTiles, activeTile);
   Parent::onDeleteNotify(object);
}

void h2dTileMap::integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   setVisible(false);
   for (h2dAnimationController* controller : mAnimationControllers)
      controller->updateAnimation(elapsed);
   // An active tile may delete itself or another from script: walk a copy, skipping the gone.
   const Vector<h2dActiveTile*> activeTiles = mActiveTiles;
   for (h2dActiveTile* activeTile : activeTiles)
      if (std::find(mActiveTiles.begin(), mActiveTiles.end(), activeTile) != mActiveTiles.end())
         activeTile->integrate(sceneTime, elapsed, stats);
}

// ---- Layers -------------------------------------------------------------------------------------

void h2dTileMap::adoptLayer(h2dTileLayer* layer)
{
   layer->setOwningMap(this);
   layer->setIsChild(true);
   getSceneGraph()->addToScene(layer, true);
   deleteNotify(layer);
   if (std::find(mLayers.begin(), mLayers.end(), layer) == mLayers.end())
      mLayers.push_back(layer);
}

S32 h2dTileMap::createTileLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   if (!getSceneGraph())
   {
      Con::warnf("h2dTileMap::createTileLayer() - Cannot process without SceneGraph!");
      return 0;
   }
   if (countX == 0 || countY == 0)
   {
      Con::warnf("h2dTileMap::createTileLayer() - Invalid Tile Count [%d/%d]", countX, countY);
      return 0;
   }
   // Written so that a NaN is refused as well.
   if (!(sizeX > 0.0f && sizeY > 0.0f))
   {
      Con::warnf("h2dTileMap::createTileLayer() - Invalid Tile Size [%f/%f]", sizeX, sizeY);
      return 0;
   }
   h2dTileLayer* layer = new h2dTileLayer;
   layer->setOwningMap(this);
   layer->createLayer(countX, countY, sizeX, sizeY);
   layer->setIsChild(true);
   if (!layer->registerObject())
   {
      delete layer;
      return 0;
   }
   adoptLayer(layer);
   layer->setLayer(getLayer());
   return S32(layer->getId());
}

void h2dTileMap::addTileLayer(h2dTileLayer* layer)
{
   if (!getSceneGraph())
   {
      Con::warnf("h2dTileMap::addTileLayer() - Cannot process without SceneGraph!");
      return;
   }
   h2dTileMap* previous = layer->getOwningMap();
   if (previous && previous != this)
      previous->removeTileLayer(layer);
   // The old map's nodes cannot serve this map's tiles.
   if (previous != this)
      layer->clearLayer();
   adoptLayer(layer);
}

void h2dTileMap::removeTileLayer(h2dTileLayer* layer)
{
   if (layer->getOwningMap() != this)
      return;
   auto it = std::find(mLayers.begin(), mLayers.end(), layer);
   if (it == mLayers.end())
      return;
   layer->setIsChild(false);
   clearNotify(layer);
   layer->clearLayer();
   *it = mLayers.last();
   mLayers.pop_back();
}

void h2dTileMap::deleteTileLayer(U32 index)
{
   if (index >= mLayers.size())
   {
      Con::warnf("h2dTileMap::deleteTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.", index,
                 mLayers.size());
      return;
   }
   mLayers[index]->deleteObject();
}

void h2dTileMap::deleteTileLayerId(SimObjectId id)
{
   for (U32 i = 0; i < mLayers.size(); ++i)
      if (mLayers[i]->getId() == id)
      {
         deleteTileLayer(i);
         return;
      }
   Con::warnf("h2dTileMap::deleteTileLayer() - Invalid TileLayer ID! (%d)", id);
}

void h2dTileMap::deleteAllLayers()
{
   while (!mLayers.empty())
   {
      h2dTileLayer* layer = mLayers.first();
      const U32 before = mLayers.size();
      layer->deleteObject();
      // A layer whose notification did not come (it was never registered) still leaves.
      if (mLayers.size() == before && mLayers.first() == layer)
         mLayers.erase(mLayers.begin());
   }
   // The nodes left are those of layers taken out of the list with removeTileLayer that set
   // tiles since: their tiles still point at them, so they stay until those tiles go.
}

S32 h2dTileMap::getTileLayer(U32 index) const
{
   if (index >= mLayers.size())
   {
      Con::warnf("h2dTileMap::getTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.", index,
                 mLayers.size());
      return -1;
   }
   return S32(mLayers[index]->getId());
}

void h2dTileMap::setAllLayersToParent()
{
   for (h2dTileLayer* layer : mLayers)
   {
      layer->setPosition(getPhysics().getPosition());
      layer->setSize(getPhysics().getSize());
      layer->setRotation(getPhysics().getRotation());
   }
}

// ---- Nodes ------------------------------------------------------------------------------------

h2dTileMap::cStaticTileNode* h2dTileMap::findStaticTileNode(h2dImageMapDatablock* imageMap, U32 frame) const
{
   for (cRootTileNode* node : mNodes)
      if (node->mKind == StaticNode)
      {
         cStaticTileNode* staticNode = static_cast<cStaticTileNode*>(node);
         if (staticNode->mImageMap.getValidImageMap() == imageMap && staticNode->mFrame == frame)
            return staticNode;
      }
   return nullptr;
}

h2dTileMap::cStaticTileNode* h2dTileMap::createStaticTileNode()
{
   cStaticTileNode* node = new cStaticTileNode;
   mNodes.push_back(node);
   return node;
}

h2dTileMap::cAnimationTileNode* h2dTileMap::findAnimationTileNode(h2dAnimationDatablock* animation) const
{
   for (cRootTileNode* node : mNodes)
      if (node->mKind == AnimatedNode)
      {
         cAnimationTileNode* animatedNode = static_cast<cAnimationTileNode*>(node);
         if (animatedNode->mController->getAnimation() == animation)
            return animatedNode;
      }
   return nullptr;
}

h2dTileMap::cAnimationTileNode* h2dTileMap::createAnimationTileNode(const char* animationName)
{
   cAnimationTileNode* node = new cAnimationTileNode;
   node->mController->playAnimation(animationName, false, -1, false);
   mAnimationControllers.push_back(node->mController);
   mNodes.push_back(node);
   return node;
}

h2dTileMap::cActiveTileNode* h2dTileMap::createActiveTileNode(const char* className, const char* datablockName)
{
   // Only active tile classes are made: a name of any other class (from a file, say) constructs
   // nothing at all.
   h2dActiveTile* activeTile = nullptr;
   if (isActiveTileClass(className))
      activeTile = dynamic_cast<h2dActiveTile*>(ConsoleObject::create(className));
   if (!activeTile)
   {
      Con::warnf("h2dTileMap::createActiveTileNode() - Couldn't create h2dActiveTile class (%s)", className);
      return nullptr;
   }
   // A datablock named but not found is left out with a warning, so that a file naming one that
   // is gone still loads; one found but not valid is refused by the tile's onAdd.
   if (datablockName && datablockName[0])
   {
      if (h2dActiveTileDatablock* datablock = dynamic_cast<h2dActiveTileDatablock*>(Sim::findObject(datablockName)))
         activeTile->setDatablock(datablock);
      else
         Con::warnf("h2dTileMap::createActiveTileNode() - Couldn't find h2dActiveTileDatablock (%s)", datablockName);
   }
   if (!activeTile->registerObject())
   {
      delete activeTile;
      Con::warnf("h2dTileMap::createActiveTileNode() - Couldn't create h2dActiveTile class (%s)", className);
      return nullptr;
   }
   activeTile->reset();
   cActiveTileNode* node = new cActiveTileNode;
   node->mActiveTile = activeTile;
   // Deleting the object from script takes it off the active list.
   deleteNotify(activeTile);
   mActiveTiles.push_back(activeTile);
   mNodes.push_back(node);
   return node;
}

const char* h2dTileMap::datablockName(const SimObject* datablock)
{
   if (!datablock)
      return "";
   return datablock->getName() ? datablock->getName() : datablock->getIdString();
}

void h2dTileMap::releaseTileNode(cRootTileNode* node)
{
   if (node->mUseCount-- != 1)
      return;
   switch (node->mKind)
   {
   case StaticNode:
      static_cast<cStaticTileNode*>(node)->mImageMap = nullptr;
      break;
   case AnimatedNode:
      removeUnordered(mAnimationControllers, static_cast<cAnimationTileNode*>(node)->mController);
      break;
   case ActiveNode:
      if (h2dActiveTile* activeTile = static_cast<cActiveTileNode*>(node)->mActiveTile)
      {
         clearNotify(activeTile);
         removeUnordered(mActiveTiles, activeTile);
         static_cast<cActiveTileNode*>(node)->mActiveTile = nullptr;
         activeTile->deleteObject();
      }
      break;
   }
   removeUnordered(mNodes, node);
   delete node;
}
