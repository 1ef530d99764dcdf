// The blend state scene objects draw with: the object's own factors and colour, or plain opaque
// drawing when its blending is off.
#include "H2D/scene/h2dSceneObject.h"

#include "gl/glEntryPoints.h"

void h2dSceneObject::setBlendOptions() const
{
   if (!mBlendingEnabled)
   {
      resetBlendOptions();
      return;
   }
   const F32 colour[4] = {mBlendColor.red, mBlendColor.green, mBlendColor.blue, mBlendColor.alpha};
   glEnable(GL_BLEND);
   glBlendFunc(GLenum(mSrcBlendFactor), GLenum(mDstBlendFactor));
   glColor4fv(colour);
}

void h2dSceneObject::resetBlendOptions()
{
   glDisable(GL_BLEND);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
