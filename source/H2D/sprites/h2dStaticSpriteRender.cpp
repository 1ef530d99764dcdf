// The static sprite's drawing: one textured immediate-mode quad, either the whole frame through
// the object's world corners (which carry its rotation and flips) or the part of the frame that
// the render rectangle picks out, placed axis-aligned over the same part of the object.
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dTexturedQuad.h"
#include "H2D/sprites/h2dStaticSprite.h"
#include "gl/glEntryPoints.h"
#include "platformWin32/displayDevice.h"

void h2dStaticSprite::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   const h2dImageMapDatablock* imageMap = getValidImageMap();
   if (!imageMap)
      return;
   U32 frame = U32(mFrame);
   imageMap->clampFrame(frame);

   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, imageMap->getFrameTextureHandle(frame).getGLName());
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   setBlendOptions();
   renderFrame(*imageMap);
   glDisable(GL_TEXTURE_2D);
   Parent::renderObject(viewRect, clipRect);
}

void h2dStaticSprite::renderFrame(const h2dImageMapDatablock& imageMap) const
{
   U32 frameIndex = U32(mFrame);
   imageMap.clampFrame(frameIndex);
   const h2dOutputFrame& frame = imageMap.getFrameInfo(frameIndex);
   const F32 s0 = frame.texLeft, t0 = frame.texTop, s1 = frame.texRight, t1 = frame.texBottom;
   const h2dVector* corners = getWorldCorners();

   const Point2F& min = mRenderRectMin;
   const Point2F& max = mRenderRectMax;
   if (min.x == 0.0f && min.y == 0.0f && max.x == 0.0f && max.y == 0.0f)
   {
      h2dDrawTexturedQuad(corners, s0, t0, s1, t1);
      return;
   }
   // Written so that a NaN fails it as well.
   if (!(min.x >= -1.0f && min.y >= -1.0f && max.x <= 1.0f && max.y <= 1.0f))
      return;

   // Axis-aligned in world space: it follows the flips (negative half extents) but not rotation.
   const F32 halfWidth = (corners[2].x - corners[0].x) * 0.5f;
   const F32 halfHeight = (corners[2].y - corners[1].y) * 0.5f;
   const F32 centreX = corners[0].x + halfWidth;
   const F32 centreY = corners[1].y + halfHeight;
   const h2dVector part[4] = {h2dVector(centreX + halfWidth * min.x, centreY + halfHeight * min.y),
                              h2dVector(centreX + halfWidth * max.x, centreY + halfHeight * min.y),
                              h2dVector(centreX + halfWidth * max.x, centreY + halfHeight * max.y),
                              h2dVector(centreX + halfWidth * min.x, centreY + halfHeight * max.y)};

   const F32 halfS = (s1 - s0) * 0.5f, halfT = (t1 - t0) * 0.5f;
   const F32 middleS = s0 + halfS, middleT = t0 + halfT;
   F32 sMin = middleS + halfS * min.x, tMin = middleT + halfT * min.y;
   F32 sMax = middleS + halfS * max.x, tMax = middleT + halfT * max.y;
   // Direct3D samples texel corners where GL samples centres: half a texel lines them up.
   if (Video::isD3DActive())
   {
      const h2dTexturePage& page = imageMap.getTexturePage(frame.page);
      const F32 halfTexelS = page.width ? 0.5f / F32(page.width) : 0.0f;
      const F32 halfTexelT = page.height ? 0.5f / F32(page.height) : 0.0f;
      sMin += halfTexelS;
      sMax += halfTexelS;
      tMin += halfTexelT;
      tMax += halfTexelT;
   }
   h2dDrawTexturedQuad(part, sMin, tMin, sMax, tMax);
}
