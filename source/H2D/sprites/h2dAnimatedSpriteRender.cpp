// The animated sprite's drawing: the animation's shown frame as one textured quad over the
// object's world corners, which already carry its rotation and flips.
#include "H2D/sprites/h2dAnimatedSprite.h"

#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/scene/h2dTexturedQuad.h"
#include "gl/glEntryPoints.h"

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

   h2dDrawTexturedQuad(getWorldCorners(), x0, y0, x1, y1);

   glDisable(GL_TEXTURE_2D);
   Parent::renderObject(viewRect, clipRect);
}
