// The blend state scene objects draw with.
#include "H2D/h2dSceneObject.h"

#include "platformWin32/glEntryPoints.h"

void h2dSceneObject::setBlendOptions() const
{
   static const F32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4fv(white);
}
