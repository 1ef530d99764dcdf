// GuiCursor: a software mouse cursor the canvas draws, a bitmap with a hot spot, optionally
// animated through frame bitmaps named "<bitmapName>_<frame>".
#pragma once

#include "dgl/textureHandle.h"
#include "math/mPoint2.h"
#include "sim/simObject.h"

class GuiCursor : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(GuiCursor, SimObject);

   GuiCursor() = default;
   ~GuiCursor() override;

   [[gnu::cold]] static void declareFields();
   bool onAdd() override;

   // Draws the current bitmap with its corner at the point moved back by renderOffset.
   void render(const Point2I& point);

   // Takes the texture to draw at that wall-clock time, advancing the animation when the frame
   // interval has passed; false when no texture is held.
   bool selectTexture(U32 now);
   // The corner the bitmap is drawn at for a point, from the current extent.
   Point2I getRenderCorner(const Point2I& point) const;

   const Point2I& getHotSpot() const { return mHotSpot; }
   const Point2I& getExtent() const { return mExtent; }
   S32 getCurrentFrame() const { return mCurrentFrame; }
   bool isAnimated() const { return mIsAnimated; }
   const TextureHandle& getTexture() const { return mTextureHandle; }

private:
   Point2I mHotSpot = Point2I(0, 0);
   Point2F mRenderOffset = Point2F(0.0f, 0.0f);
   StringTableEntry mBitmapName = nullptr;
   // The picture last reported missing, so that a failure is reported once.
   StringTableEntry mReportedMissing = nullptr;
   bool mIsAnimated = false;
   S32 mFrames = 1;
   S32 mFps = 1000;

   TextureHandle mTextureHandle;
   Point2I mExtent = Point2I(1, 1);
   U32 mLastFrameTime = 0;
   S32 mCurrentFrame = 1;
};
