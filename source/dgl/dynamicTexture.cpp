// DynamicTexture: frame-buffer captures into a clamped texture without a name.
#include "dgl/dynamicTexture.h"

#include "dgl/gBitmap.h"
#include "gl/glEntryPoints.h"
#include "platform/platformWindowState.h"

// Keeps a texture the size of a screen rectangle and copies back-buffer pixels into it. update()
// must run first: it sets the position and extent that copyFromScreen() reads, and makes the
// texture when there is none. Registering here lets texture events reach onTextureEvent(), which
// drops and rebuilds the texture through the same helpers.
DynamicTexture::DynamicTexture()
{
   mEventKey = TextureManager::registerEventCallback(onTextureEvent, this);
}

DynamicTexture::~DynamicTexture()
{
   // Unregistered before anything is freed, so no event reaches an object being torn down.
   TextureManager::unregisterEventCallback(mEventKey);
   freeTexture();
}

void DynamicTexture::makeTexture(U32 width, U32 height)
{
   freeTexture();
   mTexture = new TextureHandle(nullptr, new GBitmap(width, height, false, RGBA), TextureKindKeepBitmap, true);
   mTextureWidth = width;
   mTextureHeight = height;
}

void DynamicTexture::freeTexture()
{
   // The recorded width and height stay, since the rebuild after a display change needs them.
   delete mTexture;
   mTexture = nullptr;
}

void DynamicTexture::update(const RectI& rect)
{
   mCaptureSet = true;
   if (!mTexture)
   {
      makeTexture(rect.extent.x, rect.extent.y);
      mCaptureExtent = rect.extent;
   }
   S32 windowWidth = 0, windowHeight = 0;
   Platform::getWindowSize(windowWidth, windowHeight);
   // Flips y to GL's bottom origin: in a 600-high window, a 200-high rectangle at y 100 starts at
   // 300.
   const Point2I position(rect.point.x, windowHeight - rect.extent.y - rect.point.y);
   mCapturePosition = position;
   if (rect.extent == mCaptureExtent)
      return;
   mCaptureExtent = rect.extent;
   TextureEntry* entry = mTexture->getEntry();
   // A rectangle that still fits the downloaded size reuses the texture; only the entry's bitmap
   // size changes.
   if (entry && U32(rect.extent.x) <= entry->downloadedWidth && U32(rect.extent.y) <= entry->downloadedHeight)
   {
      entry->bitmapWidth = rect.extent.x;
      entry->bitmapHeight = rect.extent.y;
      return;
   }
   makeTexture(rect.extent.x, rect.extent.y);
}

void DynamicTexture::copyFromScreen()
{
   if (!mCaptureSet || !mTexture)
      return;
   glReadBuffer(GL_BACK);
   glBindTexture(GL_TEXTURE_2D, mTexture->getGLName());
   glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mCapturePosition.x, mCapturePosition.y, mCaptureExtent.x,
                       mCaptureExtent.y);
}

TextureHandle DynamicTexture::getTextureHandle() const
{
   return mTexture ? *mTexture : TextureHandle();
}

void DynamicTexture::onTextureEvent(U32 eventCode, void* userData)
{
   DynamicTexture* self = static_cast<DynamicTexture*>(userData);
   if (eventCode == TextureEventKill)
      self->freeTexture();
   else if (eventCode == TextureEventResurrectDone && self->mTextureWidth > 0)
      self->makeTexture(self->mTextureWidth, self->mTextureHeight);
}
