// The animated sprite's drawing: the animation's shown frame as one textured quad over the
// object's world corners, which already carry its rotation and flips.
#include "H2D/h2dAnimatedSprite.h"

#include "H2D/h2dAnimationDatablock.h"
#include "platformWin32/glEntryPoints.h"

void h2dAnimatedSprite::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   // Without an animation over an image map the sprite is hidden, debug overlays included.
   const h2dAnimationDatablock* animation = mController.getAnimation();
   if (!animation || !animation->getImageMap())
      return;

   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, mController.getFrameTextureHandle().getGLName());
   const F32* texCoords = mController.getTexCoords();
   const F32 x0 = texCoords[0], y0 = texCoords[1], x1 = texCoords[2], y1 = texCoords[3];
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   setBlendOptions();

   const h2dVector* corners = getWorldCorners();
   glBegin(GL_QUADS);
   glTexCoord2f(x0, y0);
   glVertex2f(corners[0].x, corners[0].y);
   glTexCoord2f(x1, y0);
   glVertex2f(corners[1].x, corners[1].y);
   glTexCoord2f(x1, y1);
   glVertex2f(corners[2].x, corners[2].y);
   glTexCoord2f(x0, y1);
   glVertex2f(corners[3].x, corners[3].y);
   glEnd();

   glDisable(GL_TEXTURE_2D);
   Parent::renderObject(viewRect, clipRect);
}
