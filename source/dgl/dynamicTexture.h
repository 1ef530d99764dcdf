// DynamicTexture: an RGBA texture filled by copying a rectangle of the frame buffer, resized
// as the rectangle changes and made blank again after a display change.
#pragma once

#include "math/mPoint2.h"
#include "math/mRect.h"
#include "dgl/textureHandle.h"

class DynamicTexture
{
public:
   DynamicTexture();
   ~DynamicTexture();

   // The capture rectangle in window coordinates (y from the top).
   void update(const RectI& rect);
   // Copies the rectangle of the back buffer into the texture.
   void copyFromScreen();
   TextureHandle getTextureHandle() const;

   // In GL window coordinates (y from the bottom).
   const Point2I& getCapturePosition() const { return mCapturePosition; }
   const Point2I& getCaptureExtent() const { return mCaptureExtent; }

   DynamicTexture(const DynamicTexture&) = delete;
   DynamicTexture& operator=(const DynamicTexture&) = delete;

private:
   static void onTextureEvent(U32 eventCode, void* userData);
   void makeTexture(U32 width, U32 height);
   void freeTexture();

   TextureHandle* mTexture = nullptr;
   U32 mTextureWidth = 0;
   U32 mTextureHeight = 0;
   U32 mEventKey = 0;
   Point2I mCapturePosition;
   Point2I mCaptureExtent;
   bool mCaptureSet = false;
};
