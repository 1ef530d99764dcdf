// TSLastDetail: taking the billboard pictures, choosing one for the viewer and drawing it on a
// square that faces the viewer.
#include "ts/tsLastDetail.h"

#include <algorithm>
#include <cmath>

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "gl/glEntryPoints.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

namespace
{
// Replaces a distant shape with a picture of itself. The constructor photographs the shape from a
// ring of headings and pitches, plus two poles if asked, and stores the textures in a fixed order.
// On each draw, render places the shape center in eye space, chooseView turns the view direction
// into an index in that order and a roll angle, and render draws that texture on one blended
// square. The constructor's loop order and chooseView's index arithmetic must therefore change
// together.
constexpr F32 Pi = 3.14159265358979f;
constexpr F32 HalfPi = Pi / 2;

const Point2F gTexCoords[4] = {Point2F(0, 1), Point2F(1, 1), Point2F(1, 0), Point2F(0, 0)};
// The square's normal, once per corner.
const Point3F gNormals[4] = {Point3F(0, -1, 0), Point3F(0, -1, 0), Point3F(0, -1, 0), Point3F(0, -1, 0)};

// Spreads the steps between polarAngle and the horizon. With 2 steps and a polarAngle of 30
// degrees the step is 30, so the constructor takes pitches -60, -30, 0, 30 and 60. Zero steps give
// 0, which avoids the division and leaves a single level picture per heading.
F32 polarStepOf(U32 polarSteps, F32 polarAngle)
{
   return polarSteps > 0 ? (HalfPi - polarAngle) / F32(polarSteps) : 0.0f;
}
} // namespace

MatrixF TSLastDetail::pictureCamera(F32 heading, F32 pitch)
{
   MatrixF camera(Point3F(0, 0, heading));
   camera.mul(MatrixF(Point3F(pitch, 0, 0)));
   return camera;
}

TSLastDetail::TSLastDetail(TSShapeInstance* shapeInstance, U32 numEquatorSteps, U32 numPolarSteps, F32 polarAngle,
                           bool includePoles, S32 detailLevel, S32 dimension)
   : mNumEquatorSteps(numEquatorSteps), mNumPolarSteps(numPolarSteps), mPolarAngle(polarAngle),
     mIncludePoles(includePoles)
{
   const TSShape* shape = shapeInstance->getShape();
   // Taking pictures changes the instance's current detail, so the caller's detail is saved here
   // and put back after the last picture.
   const S32 savedDetail = shapeInstance->getCurrentDetail();
   const F32 savedIntraDetail = shapeInstance->getCurrentIntraDetail();
   const F32 equatorStep = numEquatorSteps > 0 ? 2 * Pi / F32(numEquatorSteps) : 0.0f;
   const F32 polarStep = polarStepOf(numPolarSteps, polarAngle);
   auto take = [&](F32 heading, F32 pitch) {
      shapeInstance->setCurrentDetail(detailLevel, 1.0f);
      shapeInstance->animate();
      GBitmap* bitmap = shapeInstance->snapshot(U32(dimension), U32(dimension), true, pictureCamera(heading, pitch),
                                                detailLevel, 1.0f, true);
      // A failed snapshot still adds an empty handle; leaving it out would shift the index of
      // every later picture.
      mTextures.push_back(bitmap ? TextureHandle(nullptr, bitmap, false) : TextureHandle());
   };
   // Picture p of heading e lands at e * (2 * numPolarSteps + 1) + p. With 4 headings and 2 polar
   // steps the ring fills 0 to 19 and the poles take 20 and 21.
   for (U32 e = 0; e < numEquatorSteps; e++)
   {
      const F32 heading = -Pi + F32(e) * equatorStep;
      F32 pitch = numPolarSteps > 0 ? polarAngle - HalfPi : 0.0f;
      for (U32 p = 0; p < 2 * numPolarSteps + 1; p++, pitch += polarStep)
         take(heading, pitch);
   }
   // The first pole picture is the one chosen for a viewer looking up at the shape, the second
   // for one looking down on it.
   if (includePoles)
   {
      take(0, -HalfPi);
      take(0, HalfPi);
   }
   shapeInstance->setCurrentDetail(savedDetail, savedIntraDetail);

   const F32 r = shape->radius;
   // The corners lie in the x-z plane, 2r on a side, in the same order as gTexCoords, so the two
   // arrays must be reordered together.
   mPoints[0].set(-r, 0, r);
   mPoints[1].set(r, 0, r);
   mPoints[2].set(r, 0, -r);
   mPoints[3].set(-r, 0, -r);
   mCenter = shape->center;
}

void TSLastDetail::chooseView(const MatrixF& modelview)
{
   // Multiplying by the transposed 3x3 part undoes the view's rotation, which takes the eye-space
   // offset back to shape space.
   const F32* m = modelview.m;
   const Point3F t = modelview.getPosition();
   // The direction from the viewer to the shape center in shape space.
   const Point3F v(m[0] * t.x + m[4] * t.y + m[8] * t.z, m[1] * t.x + m[5] * t.y + m[9] * t.z,
                   m[2] * t.x + m[6] * t.y + m[10] * t.z);
   const F32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
   F32 pitch = 0;
   if (mNumPolarSteps > 0 || mIncludePoles)
      // A viewer at the center itself has no direction: it counts as level with the shape.
      pitch = length > 0 ? std::acos(std::clamp(v.z / length, -1.0f, 1.0f)) : HalfPi;

   const S32 ringPictures = S32(2 * mNumPolarSteps + 1);
   S32 index;
   if (mIncludePoles && (pitch < mPolarAngle || pitch > Pi - mPolarAngle))
   {
      index = ringPictures * S32(mNumEquatorSteps) + (pitch > mPolarAngle ? 1 : 0);
      mRotY = std::atan2(m[4], m[5]);
   }
   else
   {
      const F32 heading = std::atan2(v.x, v.y);
      // The factor 0.999 keeps a heading of exactly Pi inside the last sector: with 4 headings it
      // gives 3.996, hence 3, where the plain quotient would give 4.
      const S32 equator =
         mNumEquatorSteps > 0 ? S32(((heading + Pi) * 0.999f) / (2 * Pi / F32(mNumEquatorSteps))) : 0;
      index = equator * ringPictures;
      const F32 polarStep = polarStepOf(mNumPolarSteps, mPolarAngle);
      // With polarAngle and step both 30 degrees, a pitch of 100 gives floor(70 / 30) = 2, the
      // level picture of that heading.
      if (polarStep > 0)
         index += S32(std::floor((pitch - mPolarAngle) / polarStep));
      mRotY = std::atan2(m[2], m[10]);
   }
   mBitmapIndex = std::clamp(index, 0, std::max(pictureCount() - 1, 0));
}

void TSLastDetail::render(F32 alpha, bool)
{
   if (mTextures.empty())
      return;
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   MatrixF modelview;
   dgl::getModelview(&modelview);
   Point3F center;
   modelview.mulP(mCenter, center);
   // chooseView reads the translation as the shape center's place, so the center has to replace
   // the shape origin before the call.
   modelview.setPosition(center);
   chooseView(modelview);
   const TextureHandle& texture = mTextures[size_t(mBitmapIndex)];
   if (texture.isNull())
   {
      // The matrix was pushed before the texture was known to be missing, so this early return has
      // to pop it as well.
      glPopMatrix();
      return;
   }

   // The square keeps only the roll of the view, about the eye's y axis.
   MatrixF square;
   // Rolls within 0.01 radians, a little over half a degree, are not applied.
   if (mRotY * mRotY > 0.0001f)
   {
      const F32 s = std::sin(mRotY);
      const F32 c = std::cos(mRotY);
      square.m[0] = c;
      square.m[2] = s;
      square.m[8] = -s;
      square.m[10] = c;
   }
   square.setPosition(center);
   dgl::loadMatrix(square);
   // The matrix just loaded holds only roll and position, so the object's scale has to be applied
   // again.
   if (const Point3F* scale = TSRenderState::data().objectScale)
      glScalef(scale->x, scale->y, scale->z);

   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(3, GL_FLOAT, 0, mPoints);
   glNormalPointer(GL_FLOAT, 0, gNormals);
   glTexCoordPointer(2, GL_FLOAT, 0, gTexCoords);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   const GLfloat material[4] = {1, 1, 1, alpha};
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, texture.getGLName());
   glColor4f(1, 1, 1, 1);
   // The square's transparent parts would otherwise write depth and hide things drawn later behind
   // them. Depth writing has to come back on after the draw, since glClear obeys the mask too.
   glDepthMask(GL_FALSE);
   glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDepthMask(GL_TRUE);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   glPopMatrix();
}
