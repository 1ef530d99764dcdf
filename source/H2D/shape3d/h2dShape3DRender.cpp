// The 3D shape object's drawing: the shape in an orthographic projection fitted to its bounds,
// drawn into the screen rectangle the object covers on its graph's rendering window, with its
// own orientation, scale and offset and a depth buffer reset over that rectangle alone.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "H2D/shape3d/h2dShape3D.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "math/mMatrix.h"
#include "platform/platformString.h"
#include "platform/platformWindowState.h"
#include "platform/profiler.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>

namespace
{
// No 3D shape is drawn on the Direct3D display device.
bool onDirect3DDevice()
{
   return strCompareNoCase(Con::getVariable("$pref::Video::displayDevice"), "D3D") == 0;
}

// A window coordinate truncated toward zero, kept within reach of S32 arithmetic (an object far
// larger than the window still gives its rectangle).
S32 windowPixel(F32 coordinate)
{
   constexpr S32 Limit = 1 << 30;
   // Written so that a NaN goes to the lower limit.
   if (!(coordinate > -F32(Limit)))
      return -Limit;
   return coordinate < F32(Limit) ? S32(coordinate) : Limit;
}

// Writes the depth of the plane z = 0, the middle of the depth range, over the whole viewport
// and no colour, so that the shape, nearer than that plane, draws over whatever depth the frame
// held there before.
void resetDepth()
{
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_ALWAYS);
   glColor4f(0, 0, 0, 1);
   glColorMask(false, false, false, false);
   glBegin(GL_TRIANGLE_FAN);
   glVertex3f(-1, -1, 0);
   glVertex3f(-1, 1, 0);
   glVertex3f(1, 1, 0);
   glVertex3f(1, -1, 0);
   glEnd();
   glColorMask(true, true, true, true);
}
} // namespace

void h2dShape3D::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   if (mShapeInstance && !onDirect3DDevice())
      renderShape();
   Parent::renderObject(viewRect, clipRect);
}

void h2dShape3D::renderShape()
{
   PROFILE_SCOPE(H2D_h2dShape3D_renderObject);
   const RectI savedViewport = dgl::getViewport();
   h2dSceneWindow* window = getSceneGraph() ? getSceneGraph()->getRenderingWindow() : nullptr;
   if (window)
   {
      // The world clip's corners on the canvas.
      const h2dVector windowMin = window->sceneToWindowPoint(h2dVector(mWorldClip[0], mWorldClip[2]));
      const h2dVector windowMax = window->sceneToWindowPoint(h2dVector(mWorldClip[1], mWorldClip[3]));
      const Point2I min = window->localToCanvas(Point2I(windowPixel(windowMin.x), windowPixel(windowMin.y)));
      const Point2I max = window->localToCanvas(Point2I(windowPixel(windowMax.x), windowPixel(windowMax.y)));
      const RectI screen(min.x, min.y, max.x - min.x, max.y - min.y);
      RectI scissor = screen;
      // Nothing of the object shows in the window's view: a scissor of no size would leave GL's
      // last one in place.
      if (!scissor.intersect(savedViewport))
         return;
      dgl::setViewport(screen);
      S32 windowWidth = 0, windowHeight = 0;
      Platform::getWindowSize(windowWidth, windowHeight);
      glEnable(GL_SCISSOR_TEST);
      glScissor(scissor.point.x, windowHeight - scissor.point.y - scissor.extent.y, scissor.extent.x,
                scissor.extent.y);
   }

   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   resetDepth();

   // An orthographic projection over the shape's bounds, deep enough for its scaled radius.
   const TSShape* shape = mShapeInstance->getShape();
   const Box3F& bounds = shape->bounds;
   const F32 largestScale = std::max({mShapeScale.x, mShapeScale.y, mShapeScale.z});
   const F64 halfWidth = (bounds.max.x - bounds.min.x) * 0.5;
   const F64 halfHeight = (bounds.max.y - bounds.min.y) * 0.5;
   const F64 depth = F64(shape->radius) * largestScale;
   dgl::setFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, -depth, 10.0 * depth, true);

   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
   MatrixF rotation;
   mOrientation.setMatrix(rotation);
   dgl::multMatrix(rotation);
   glScalef(mShapeScale.x, mShapeScale.y, mShapeScale.z);
   const h2dVector& size = mPhysics.getSize();
   const Point3F& centre = shape->center;
   glTranslatef(-centre.x - mShapeOffset.x / size.x, -centre.y - mShapeOffset.y, -centre.z - mShapeOffset.z / size.y);
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_LEQUAL);

   mShapeInstance->setCurrentDetail(mDetailLevel, mIntraDetail);
   mShapeInstance->setAlpha(getBlendColor().alpha);
   mShapeInstance->render();

   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glDisable(GL_DEPTH_TEST);
   dgl::setViewport(savedViewport);
   glDisable(GL_SCISSOR_TEST);
}
