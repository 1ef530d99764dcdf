// A scene object for drawing tests: a flat quad of one colour over its world area, drawn with
// plain GL through the entry-point table.
#pragma once

#include "H2D/scene/h2dSceneObject.h"
#include "gl/glEntryPoints.h"

class ColouredQuadObject : public h2dSceneObject
{
public:
   ColouredQuadObject(F32 red, F32 green, F32 blue) : mRed(red), mGreen(green), mBlue(blue) {}

   // Covers (x, y) to (x + width, y + height) in world units.
   void place(F32 x, F32 y, F32 width, F32 height)
   {
      getPhysics().setSize(h2dVector(width, height));
      getPhysics().setPosition(h2dVector(x + width * 0.5f, y + height * 0.5f));
      if (getSceneGraph())
         updateSpatialConfig(false);
   }

   void renderObject(const RectF&, const RectF&) override
   {
      const F32* bounds = getWorldBounds();
      glDisable(GL_TEXTURE_2D);
      glColor4f(mRed, mGreen, mBlue, 1.0f);
      glBegin(GL_QUADS);
      glVertex2f(bounds[0], bounds[1]);
      glVertex2f(bounds[0] + bounds[2], bounds[1]);
      glVertex2f(bounds[0] + bounds[2], bounds[1] + bounds[3]);
      glVertex2f(bounds[0], bounds[1] + bounds[3]);
      glEnd();
   }

   F32 red() const { return mRed; }

private:
   F32 mRed, mGreen, mBlue;
};
