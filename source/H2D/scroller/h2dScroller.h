// h2dScroller: a scene object that fills its area with the picture of an image map (frame 0 of a
// FULL image map, or a pixel rectangle of its source image), repeated a number of times in each
// direction, and slides it across the area at a constant speed, wrapping round: backgrounds,
// water, clouds.
#pragma once

#include "H2D/images/h2dImageMapHandle.h"
#include "H2D/scene/h2dSceneObject.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class h2dImageMapDatablock;

class h2dScroller : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dScroller, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   // Writes the class defaults into the default scene-object datablock, when one is set, so that
   // fields at those values are left out when the object is written as script.
   h2dScroller();

   bool onAdd() override;
   void copyTo(SimObject* object) override;
   void interpolateTick(F32 delta) override;
   void integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   // The picture over the object's four corners; nothing at all without a usable image map.
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;
   // The scene object's level, then the "2DSC" level: repeats, speeds and the image map's name.
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;

   // Refuses (with a warning, keeping the one held) a name that finds no valid image map, or one
   // not in FULL mode.
   bool setImageMap(const char* name);
   // Repeats at or below zero warn and are raised to 0.0001.
   void setRepeat(F32 repeatX, F32 repeatY);
   // World units per second; the interpolation restarts from the current position.
   void setScroll(F32 scrollX, F32 scrollY);
   // Takes world distances and stores them in pictures, folded into [0, 1).
   void setScrollPosition(F32 positionX, F32 positionY);
   // One axis (0 for x) as setScrollPosition, the other keeping its stored position.
   void setScrollPositionAxis(U32 axis, F32 position);
   // A rectangle with a width and height above 0 turns the source rectangle on, anything else
   // turns it off.
   void setSourceRect(const RectI& rect);

   // The held image map when it is set and valid, else null.
   h2dImageMapDatablock* getValidImageMap() const;
   // The image map's object name when it is usable, else null.
   const char* getImageMapName() const;
   F32 getRepeatX() const { return mRepeatX; }
   F32 getRepeatY() const { return mRepeatY; }
   F32 getScrollX() const { return mScrollX; }
   F32 getScrollY() const { return mScrollY; }
   // In pictures (texture units).
   const Point2F& getScrollPosition() const { return mScrollPosition; }
   const Point2F& getRenderPosition() const { return mRenderPosition; }
   bool getUseSourceRect() const { return mUseSourceRect; }
   // The texture coordinates drawn: x0, y0, x1, y1.
   const F32* getTextureArea() const { return mTextureArea; }

private:
   static bool setImageMapField(ConsoleObject* object, const char* data);
   static bool setRepeatXField(ConsoleObject* object, const char* data);
   static bool setRepeatYField(ConsoleObject* object, const char* data);
   static bool setScrollXField(ConsoleObject* object, const char* data);
   static bool setScrollYField(ConsoleObject* object, const char* data);
   static bool setScrollPositionXField(ConsoleObject* object, const char* data);
   static bool setScrollPositionYField(ConsoleObject* object, const char* data);
   static bool setSourceRectField(ConsoleObject* object, const char* data);

   // Frame 0's texture coordinates, or the source rectangle's; zeros without a usable picture.
   void updateTextureArea();
   // Stores a position in pictures, folded into [0, 1), and restarts the interpolation there.
   void storeScrollPosition(const Point2F& pictures);
   // Previous, tick and render positions all at the scroll position: no interpolation jump.
   void resetInterpolation();
   // One axis of the tick's wrap: folds position, tick and previous once the step has carried
   // both past a whole picture in its direction.
   static void wrapAxis(F32 step, F32& position, F32& previous, F32& tick);

   F32 mRepeatX = 1.0f;
   F32 mRepeatY = 1.0f;
   F32 mScrollX = 0.0f;
   F32 mScrollY = 0.0f;
   // Held as a user of the image map, so that its texture pages stay loaded while it scrolls.
   h2dImageMapHandle mImageMap;
   StringTableEntry mImageMapName = nullptr;
   Point2F mScrollPosition = Point2F(0.0f, 0.0f);
   Point2F mPreviousPosition = Point2F(0.0f, 0.0f);
   Point2F mTickPosition = Point2F(0.0f, 0.0f);
   Point2F mRenderPosition = Point2F(0.0f, 0.0f);
   bool mUseSourceRect = false;
   F32 mTextureArea[4] = {0.0f, 0.0f, 1.0f, 1.0f};
   RectI mSourceRect = RectI(0, 0, 0, 0);
};
