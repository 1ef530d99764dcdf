// TSShapeInstance snapshots: the instance drawn offscreen, centered in the window, once over a
// black and once over a white background; where the two differ the shape let the background
// through, which gives each pixel its alpha.
#include <algorithm>

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "gl/glEntryPoints.h"
#include "platform/platformWindowState.h"
#include "ts/tsShapeInstance.h"

namespace
{
// Clears to the grey level, draws the detail and reads the viewport's pixels into the bitmap.
void drawOver(TSShapeInstance& instance, F32 grey, S32 detail, F32 intraDetail, const GLint viewport[4],
              GBitmap& into)
{
   glClearColor(grey, grey, grey, grey);
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   instance.renderDetail(detail, intraDetail);
   glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, into.getAddress(0, 0));
}
} // namespace

U32 TSShapeInstance::snapshotFactor(U32 width, U32 height, S32 windowWidth, S32 windowHeight, bool highQuality)
{
   U32 factor = 1;
   if (highQuality)
      while (width * 2 * factor <= U32(windowWidth) && height * 2 * factor <= U32(windowHeight))
         factor *= 2;
   return std::min(factor, 2u);
}

void TSShapeInstance::combineSnapshots(const GBitmap& black, const GBitmap& white, U32 factor, GBitmap& result)
{
   for (U32 y = 0; y < result.getHeight(); y++)
      for (U32 x = 0; x < result.getWidth(); x++)
      {
         F32 colour[3] = {0, 0, 0};
         F32 coverage = 0;
         U32 opacitySum = 0;
         U32 covered = 0;
         for (U32 sy = y * factor; sy < (y + 1) * factor; sy++)
            for (U32 sx = x * factor; sx < (x + 1) * factor; sx++)
            {
               const U8* onBlack = black.getAddress(S32(sx), S32(sy));
               const U8* onWhite = white.getAddress(S32(sx), S32(sy));
               // How much of the background shows through: none for an opaque pixel (765), all
               // of it for an empty one (0).
               const S32 through = (onWhite[0] + onWhite[1] + onWhite[2]) - (onBlack[0] + onBlack[1] + onBlack[2]);
               const U32 k = U32(std::clamp(765 - through, 0, 765));
               coverage += F32(k) / 765.0f;
               opacitySum += k;
               if (k == 0)
                  continue;
               // Over black the pixel is its colour already multiplied by its coverage.
               for (U32 c = 0; c < 3; c++)
                  colour[c] += onBlack[c];
               covered++;
            }
         U8* out = result.getAddress(S32(x), S32(y));
         for (U32 c = 0; c < 3; c++)
            out[c] = coverage > 0.01f ? U8(std::min(colour[c] / coverage, 255.0f)) : 0;
         out[3] = covered ? U8(opacitySum / (3 * covered)) : 0;
      }
}

GBitmap* TSShapeInstance::snapshot(U32 width, U32 height, bool mip, const MatrixF& cameraMatrix, S32 detail,
                                   F32 intraDetail, bool highQuality)
{
   S32 windowWidth = 0, windowHeight = 0;
   Platform::getWindowSize(windowWidth, windowHeight);
   const F32 r = mShape->radius;
   // No window to draw in, or a shape of no size to frame (its projection would be empty).
   if (windowWidth <= 0 || windowHeight <= 0 || width == 0 || height == 0 || !(r > 0))
      return nullptr;
   const U32 factor = snapshotFactor(width, height, windowWidth, windowHeight, highQuality);
   // Pixels outside the window are not drawn and read back as nothing defined.
   if (width * factor > U32(windowWidth) || height * factor > U32(windowHeight))
      return nullptr;

   GLfloat savedClear[4];
   glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClear);
   GLint savedViewport[4];
   glGetIntegerv(GL_VIEWPORT, savedViewport);
   const GLint viewport[4] = {windowWidth / 2 - GLint(width * factor) / 2, windowHeight / 2 - GLint(height * factor) / 2,
                              GLint(width * factor), GLint(height * factor)};
   glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   dgl::setFrustum(-r, r, -r, r, 1, 20 * r, true);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   // The camera stands 10 radii back from the center along its view axis.
   MatrixF camera = cameraMatrix;
   const Point3F forward(camera.m[1], camera.m[5], camera.m[9]);
   camera.setPosition(mShape->center - forward * (10 * r));
   camera.inverse();
   dgl::loadMatrix(camera);

   glDisable(GL_CULL_FACE);
   glDisable(GL_LIGHTING);
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_LEQUAL);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   GBitmap onBlack{U32(viewport[2]), U32(viewport[3]), false, RGB};
   GBitmap onWhite{U32(viewport[2]), U32(viewport[3]), false, RGB};
   drawOver(*this, 0, detail, intraDetail, viewport, onBlack);
   drawOver(*this, 1, detail, intraDetail, viewport, onWhite);
   glPixelStorei(GL_PACK_ALIGNMENT, 4);
   glDisable(GL_DEPTH_TEST);
   glClearColor(savedClear[0], savedClear[1], savedClear[2], savedClear[3]);
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);

   GBitmap* result = new GBitmap(width, height, mip, RGBA);
   combineSnapshots(onBlack, onWhite, factor, *result);
   if (mip)
      result->extrudeMipLevels();
   return result;
}
