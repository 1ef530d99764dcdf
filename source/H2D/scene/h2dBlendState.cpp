// The blend state scene objects draw with: the object's own factors and colour, or plain opaque
// drawing when its blending is off.
#include "H2D/scene/h2dBlendState.h"

#include "gl/glEntryPoints.h"

void h2dBlendState::apply() const
{
   if (!enabled)
   {
      reset();
      return;
   }
   const F32 colour[4] = {color.red, color.green, color.blue, color.alpha};
   glEnable(GL_BLEND);
   glBlendFunc(GLenum(srcFactor), GLenum(dstFactor));
   glColor4fv(colour);
}

void h2dBlendState::reset()
{
   glDisable(GL_BLEND);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
