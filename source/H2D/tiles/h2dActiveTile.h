// h2dActiveTile: a script object that gives one tile of a tile layer behaviour of its own. The
// tile map makes it by class name, ticks it after its own tick and the layer asks it to draw
// itself into the tile's quad. h2dGunTurret turns an image-map frame toward a tracked scene
// object; h2dTestTile flashes a quad in a random colour. Each has a datablock class.
#pragma once

#include "H2D/base/h2dBaseDatablock.h"
#include "H2D/base/h2dVector.h"
#include "H2D/scene/h2dDebugStats.h"
#include "math/mColor.h"
#include "math/mRect.h"
#include "sim/simObject.h"

class Stream;
class h2dSceneGraph;
class h2dSceneObject;
class h2dImageMapDatablock;

class h2dActiveTileDatablock : public h2dBaseDatablock
{
public:
   DECLARE_CONSOLE_CLASS(h2dActiveTileDatablock, h2dBaseDatablock);
};

class h2dTestTileDatablock : public h2dActiveTileDatablock
{
public:
   DECLARE_CONSOLE_CLASS(h2dTestTileDatablock, h2dActiveTileDatablock);
};

class h2dActiveTile : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dActiveTile, SimObject);

   // Refuses a datablock that is set but not valid.
   bool onAdd() override;

   // Called right after creation and by the layer's reset.
   virtual void reset() {}
   // Called once per scene tick by the tile map.
   virtual void integrate(F32 /*sceneTime*/, F32 /*elapsed*/, h2dDebugStats& /*stats*/) {}
   // Draws into the tile whose corners run top-left, top-right, bottom-right, bottom-left.
   virtual void render(const RectF& /*viewRect*/, const RectF& /*viewArea*/, const h2dVector (&/*corners*/)[4]) {}
   // The "2DAT" level; nothing is written again under the key of the last write.
   virtual bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                           bool copying);
   virtual bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId);

   h2dActiveTileDatablock* getDatablock() const { return mDatablock; }
   // Set before registration, so that onAdd can refuse a datablock that is not valid.
   virtual void setDatablock(h2dActiveTileDatablock* datablock) { mDatablock = datablock; }

protected:
   // Whether this write has already happened under the key.
   bool alreadySaved(U32 serialiseKey) const { return serialiseKey == mLastSerialiseKey; }

   SimObjectPtr<h2dActiveTileDatablock> mDatablock;

private:
   U32 mLastSerialiseKey = 0;
};

class h2dGunTurret : public h2dActiveTile
{
public:
   DECLARE_CONSOLE_CLASS(h2dGunTurret, h2dActiveTile);

   // An empty name fails silently; an invalid image map or a frame out of range with a warning.
   bool setImageMap(const char* name, S32 frame);
   bool setFrame(S32 frame);
   // Tracks the scene object found by name or id.
   bool setTrackObject(const char* name);
   h2dImageMapDatablock* getImageMap() const;
   U32 getFrame() const { return mFrame; }
   h2dSceneObject* getTrackObject() const;

   // The frame turned so that its top edge faces the tracked object; nothing without both.
   void render(const RectF& viewRect, const RectF& viewArea, const h2dVector (&corners)[4]) override;
   // Its own level stores nothing: the image map, frame and track object are not kept.
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;

private:
   SimObjectPtr<SimObject> mImageMap;
   U32 mFrame = 0;
   SimObjectPtr<SimObject> mTrackObject;
};

class h2dTestTile : public h2dActiveTile
{
public:
   DECLARE_CONSOLE_CLASS(h2dTestTile, h2dActiveTile);

   bool onAdd() override;
   // A test-tile datablock is also the one the test tile checks.
   void setDatablock(h2dActiveTileDatablock* datablock) override;
   // Time back to 0, a new random phase and colour.
   void reset() override;
   // The running time advances and wraps below 1.
   void integrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   // One untextured quad in the colour scaled by the brightness of the moment.
   void render(const RectF& viewRect, const RectF& viewArea, const h2dVector (&corners)[4]) override;
   // Its own level stores the running time.
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;

   F32 getTime() const { return mTime; }
   F32 getTimeOffset() const { return mTimeOffset; }
   const ColorF& getColour() const { return mColour; }
   // The colour drawn now: the colour scaled by (offset + time) modulo 1, opaque.
   ColorF getRenderColour() const;

private:
   F32 mTime = 0.0f;
   F32 mTimeOffset = 0.0f;
   ColorF mColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   SimObjectPtr<h2dTestTileDatablock> mTestDatablock;
};
