// The particle emitter's drawing: one textured, coloured quad per live particle in immediate
// mode, skipping texture binds and colour calls that would repeat the last ones. The colour
// changes from particle to particle, which the shared quad batch cannot carry.
#include "H2D/particles/h2dParticleEmitter.h"

#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/particles/h2dParticleEffect.h"
#include "H2D/scene/h2dTexturedQuad.h"
#include "gl/glEntryPoints.h"

// Draws the live particles as textured quads, provided there is an effect and a usable image,
// which is checked before any GL state is touched. A still image is bound once for the whole draw,
// while an animated emitter looks up texture and coordinates for each particle. The last texture
// and colour sent are remembered between particles, so both must be updated with every GL call
// that changes them.
bool h2dParticleEmitter::imageUsable() const
{
   if (mUsingAnimation)
   {
      const h2dAnimationDatablock* animation = mAnimationController.getAnimation();
      return animation && animation->getImageMap();
   }
   return mImageMap.getValidImageMap() != nullptr;
}

void h2dParticleEmitter::draw()
{
   if (mParticles.count() == 0 || !mParentEffect || !imageUsable())
      return;
   const h2dParticleEmitterSettings& s = mSettings;

   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   // Intense particles add their light to what is behind them and take precedence over the
   // blending flag and its stored factors.
   if (s.intenseParticles)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
   }
   else if (s.blending)
   {
      glEnable(GL_BLEND);
      glBlendFunc(s.srcBlendFactor, s.dstBlendFactor);
   }
   else
      glDisable(GL_BLEND);

   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   F32 x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = 1.0f;
   // Zero is not a name GL hands out for a texture, so the first animated particle's texture is
   // bound.
   U32 boundTexture = 0;
   if (!mUsingAnimation)
   {
      const h2dImageMapDatablock* imageMap = mImageMap.getValidImageMap();
      boundTexture = imageMap->getFrameTextureHandle(mImageMapFrame).getGLName();
      glBindTexture(GL_TEXTURE_2D, boundTexture);
      const h2dOutputFrame& frame = imageMap->getFrameTexCoords(mImageMapFrame);
      x0 = frame.texLeft, y0 = frame.texTop, x1 = frame.texRight, y1 = frame.texBottom;
   }

   const h2dPhysics& effect = mParentEffect->getPhysics();
   if (s.attachPositionToEmitter)
   {
      // Attached particles are placed relative to the effect. The rotation follows the
      // translation, so they turn about the effect's position, not the world's origin.
      glTranslatef(effect.getRenderTickPosition().x, effect.getRenderTickPosition().y, 0.0f);
      if (s.attachRotationToEmitter)
         glRotatef(effect.getRenderTickRotation(), 0.0f, 0.0f, 1.0f);
   }

   // The last particle drawn is in front: newest to oldest puts the oldest on top.
   const bool newestFirst = s.firstInFrontOrder;
   const U32 count = mParticles.count();
   bool colourSet = false;
   ColorF lastColour;
   h2dVector corners[4];
   for (U32 i = 0; i < count; ++i)
   {
      // With slots 3 to 6 live, newest first visits 6, 5, 4, 3 and the other order 3, 4, 5, 6.
      const U32 slot = newestFirst ? mParticles.end() - 1 - i : mParticles.begin() + i;
      if (mUsingAnimation)
      {
         const h2dAnimationController& animation = animationAt(slot);
         const U32 texture = animation.getFrameTextureHandle().getGLName();
         if (texture != boundTexture)
         {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
         }
         const F32* area = animation.getTexCoords();
         x0 = area[0], y0 = area[1], x1 = area[2], y1 = area[3];
      }
      const ColorF& colour = mParticles.colour[slot];
      // Before the first particle lastColour matches nothing sent to GL, so the flag forces that
      // first call.
      if (!colourSet || colour != lastColour)
      {
         glColor4fv(&colour.red);
         lastColour = colour;
         colourSet = true;
      }
      cornersAt(slot, corners);
      h2dDrawTexturedQuad(corners, x0, y0, x1, y1);
   }

   // The current colour outlives this draw and would tint whatever is drawn next without setting
   // its own.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
   glPopMatrix();
}
