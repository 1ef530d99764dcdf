// h2dStaticSprite: the simplest drawable scene object, one frame of an image map over the
// object's area (the whole frame, or a sub-rectangle of it given in local units).
// h2dStaticSprite3D is a second script class with the same fields, methods, drawing and stream
// record; its messages carry its own name and its script namespace sits right under the scene
// object's.
#pragma once

#include "H2D/images/h2dImageMapHandle.h"
#include "H2D/scene/h2dSceneObject.h"
#include "math/mPoint2.h"

class h2dImageMapDatablock;

class h2dStaticSprite : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dStaticSprite, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   // Shows frame of the image map found by name (a name, an id or a path). An empty name fails
   // silently; an unknown or invalid image map, or a frame out of range, fails with a warning and
   // keeps the image map and frame shown before.
   bool setImageMap(const char* name, S32 frame);
   // Fails with a warning without a valid image map or for a frame out of range.
   bool setFrame(S32 frame);
   // The held image map's object name when it is valid, else null.
   const char* getImageMapName() const;
   // The text passed to the last successful setImageMap.
   StringTableEntry getImageMapText() const { return mImageMap; }
   S32 getFrame() const { return mFrame; }
   // The held image map when it is valid, else null.
   h2dImageMapDatablock* getValidImageMap() const { return mImageMapHandle.getValidImageMap(); }
   const Point2F& getRenderRectMin() const { return mRenderRectMin; }
   const Point2F& getRenderRectMax() const { return mRenderRectMax; }
   void setRenderRect(const Point2F& min, const Point2F& max)
   {
      mRenderRectMin = min;
      mRenderRectMax = max;
   }

   // The frame as one immediate-mode quad; nothing at all without a valid image map.
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;
   // The scene object's level, then the "2DSS" level: whether an image map is held, and then
   // its name and the frame. The render rectangle lives only in the persistent fields.
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;
   // Gives the destination this sprite's image map and frame, then the scene object's copy.
   void copyTo(SimObject* object) override;

protected:
   // The four fields both sprite classes declare before the scene object's.
   template <class Sprite>
   static void declareSpriteFields();

private:
   static bool setImageMapField(ConsoleObject* object, const char* data);
   static bool setFrameField(ConsoleObject* object, const char* data);
   static bool setRenderRectMinField(ConsoleObject* object, const char* data);
   static bool setRenderRectMaxField(ConsoleObject* object, const char* data);
   // The textured quad: the whole frame, or the part the render rectangle picks out.
   void renderFrame(const h2dImageMapDatablock& imageMap) const;

   h2dImageMapHandle mImageMapHandle;
   StringTableEntry mImageMap = nullptr;
   S32 mFrame = 0;
   Point2F mRenderRectMin = Point2F(0.0f, 0.0f);
   Point2F mRenderRectMax = Point2F(0.0f, 0.0f);
};

class h2dStaticSprite3D : public h2dStaticSprite
{
public:
   // Its script parent is the scene object: the namespace and field list skip h2dStaticSprite.
   DECLARE_CONSOLE_CLASS(h2dStaticSprite3D, h2dSceneObject);
   [[gnu::cold]] static void declareFields();
};
