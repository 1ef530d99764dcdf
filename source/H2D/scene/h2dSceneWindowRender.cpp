// Drawing a scene window: an orthographic projection from the camera (shaken when the camera
// shakes) over the update rectangle, the graph's layers and groups the window shows, then the
// window's child controls.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "math/mRandom.h"
#include "platform/profiler.h"

// Draws one frame of the window, or nothing without a graph. The camera's view is brought up to
// date first, since the projection, the shake and the culling rectangle all read it; the graph
// then renders the chosen layers and groups. Matrices, viewport and the hidden object's visibility
// are put back afterwards, and the child controls are drawn last, over the scene.
void h2dSceneWindow::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mSceneGraph)
      return;
   const RectI oldViewport = dgl::getViewport();
   {
      PROFILE_SCOPE(H2D_h2dSceneWindow_onRender);
      mSceneGraph->setRenderingWindow(this);
      calculateCameraView(mCurrentCamera);
      const h2dCameraView& view = mCurrentCamera;

      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glLoadIdentity();
      if (mCameraShaking)
      {
         // The magnitude is in pixels, scaled here to world units and halved for each direction:
         // 10 over a view 100 wide on 800 pixels gives 10 * 0.125 * 0.5 = 0.625 either way.
         const F32 rangeX = mShakeMagnitude * (view.zoomedArea[2] / F32(updateRect.extent.x)) * 0.5f;
         const F32 rangeY = mShakeMagnitude * (view.zoomedArea[3] / F32(updateRect.extent.y)) * 0.5f;
         mShakeOffset.x = mGetRandomF(-rangeX, rangeX);
         mShakeOffset.y = mGetRandomF(-rangeY, rangeY);
      }
      const F32 shakeX = mCameraShaking ? mShakeOffset.x : 0.0f;
      const F32 shakeY = mCameraShaking ? mShakeOffset.y : 0.0f;
      // Taking off the offset gives a pixel within the window; scale and minimum turn it into
      // world units.
      const F32 left = F32(updateRect.point.x - offset.x) * view.viewScale[0] + view.viewMin[0] + shakeX;
      const F32 right =
         F32(updateRect.point.x - offset.x + updateRect.extent.x) * view.viewScale[0] + view.viewMin[0] + shakeX;
      const F32 top = F32(updateRect.point.y - offset.y) * view.viewScale[1] + view.viewMin[1] + shakeY;
      const F32 bottom =
         F32(updateRect.point.y - offset.y + updateRect.extent.y) * view.viewScale[1] + view.viewMin[1] + shakeY;
      // Bottom below top: world y grows downwards on the screen.
      glOrtho(left, right, bottom, top, 0.0, 32.0);

      dgl::setViewport(updateRect);
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glLoadIdentity();
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GREATER, 0.0f);
      glDisable(GL_DEPTH_TEST);

      // The hidden object is made invisible for this window's drawing only.
      h2dSceneObject* hidden = mDontRenderObject;
      // An object already invisible is left alone, or restoring it would make it appear.
      const bool hide = hidden && hidden->getVisible();
      if (hide)
         hidden->setVisible(false);
      const RectF viewRect(view.zoomedArea[0], view.zoomedArea[1], view.zoomedArea[2], view.zoomedArea[3]);
      mSceneGraph->renderView(viewRect, mRenderLayerMask, mRenderGroupMask, mSceneGraph->getCurrentStats());
      if (hide)
         hidden->setVisible(true);

      glDisable(GL_ALPHA_TEST);
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      glPopMatrix();
      if (mSceneGraph->getDebugOn(0))
         renderDebugBanner(updateRect);
   }
   mSceneGraph->setRenderingWindow(nullptr);
   renderChildren(offset, updateRect);
   // Asks for another redraw, so the scene keeps animating.
   markDirty();
   dgl::setViewport(oldViewport);
}
