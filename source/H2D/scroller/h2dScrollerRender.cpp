// The scroller's drawing: one textured quad over the object's four world corners whose texture
// rectangle is moved by the scroll position and stretched by the repeats. Texture wrapping is
// switched to repeat on the axes that repeat, scroll or are offset, and set back to clamp after.
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dTexturedQuad.h"
#include "H2D/scroller/h2dScroller.h"
#include "gl/glEntryPoints.h"
#include "math/mMathFn.h"

void h2dScroller::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   h2dImageMapDatablock* imageMap = getValidImageMap();
   if (!imageMap)
      return;
   glEnable(GL_TEXTURE_2D);
   const F32 u = mFmodF(mRenderPosition.x, 1.0f);
   const F32 v = mFmodF(mRenderPosition.y, 1.0f);
   F32 x0 = mTextureArea[0] + u, y0 = mTextureArea[1] + v;
   F32 x1 = mTextureArea[2] + u, y1 = mTextureArea[3] + v;
   if (!mUseSourceRect)
   {
      x1 = mRepeatX * mTextureArea[2] + u;
      y1 = mRepeatY * mTextureArea[3] + v;
   }
   setBlendOptions();
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

   // An axis shows the picture once, still and in place only when it neither repeats, scrolls
   // nor is offset: then its edges clamp, otherwise the texture repeats along it.
   const bool clampX = mIsEqual(mRepeatX, 1.0f) && mIsZero(mScrollX) && mIsZero(u);
   const bool clampY = mIsEqual(mRepeatY, 1.0f) && mIsZero(mScrollY) && mIsZero(v);
   imageMap->setTextureWrap(clampX, clampY);
   // Setting the wrap binds every page in turn: the picture's own page is bound last.
   glBindTexture(GL_TEXTURE_2D, imageMap->getFrameTextureHandle(0).getGLName());

   h2dDrawTexturedQuad(getWorldCorners(), x0, y0, x1, y1);

   glDisable(GL_TEXTURE_2D);
   imageMap->setTextureWrap(true, true);
   Parent::renderObject(viewRect, clipRect);
}
