// The shape vector's drawing: the filled interior when fill mode is on, then the closed outline,
// both untextured, around the object's render position and turned by its render angle.
#include "H2D/vector/h2dShapeVector.h"

#include "gl/glEntryPoints.h"

void h2dShapeVector::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   if (mDrawPoints.empty())
      return;

   glDisable(GL_TEXTURE_2D);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   const h2dVector& position = getPhysics().getRenderTickPosition();
   glTranslatef(position.x, position.y, 0.0f);
   glRotatef(getPhysics().getRenderTickRotation(), 0.0f, 0.0f, 1.0f);
   setBlendOptions();

   if (mFillMode)
   {
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glColor4fv(&mFillColour.red);
      glBegin(GL_POLYGON);
      for (const Point2F& point : mDrawPoints)
         glVertex2f(point.x, point.y);
      glEnd();
   }

   // A closed outline: each point to the next, the last back to the first.
   glColor4fv(&mLineColour.red);
   glBegin(GL_LINES);
   for (U32 i = 0; i < mDrawPoints.size(); ++i)
   {
      const Point2F& from = mDrawPoints[i];
      const Point2F& to = mDrawPoints[(i + 1) % mDrawPoints.size()];
      glVertex2f(from.x, from.y);
      glVertex2f(to.x, to.y);
   }
   glEnd();

   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glPopMatrix();
   Parent::renderObject(viewRect, clipRect);
}
