// TSLastDetail: a billboard detail of a shape. Pictures of the shape taken from a ring of
// headings (each at several pitches) and optionally from the two poles; each draw shows the
// picture taken nearest the viewer's direction on a square facing the viewer.
#pragma once

#include "dgl/textureHandle.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

#include <vector>

class TSShapeInstance;

class TSLastDetail
{
public:
   // Takes every picture of the instance drawn at the detail level, dimension pixels square.
   TSLastDetail(TSShapeInstance* shapeInstance, U32 numEquatorSteps, U32 numPolarSteps, F32 polarAngle,
                bool includePoles, S32 detailLevel, S32 dimension);
   TSLastDetail(const TSLastDetail&) = delete;
   TSLastDetail& operator=(const TSLastDetail&) = delete;

   // Draws the square with the current modelview matrix and the picture chosen for it.
   void render(F32 alpha, bool fog = false);

   // Chooses the picture and the square's roll for a modelview matrix whose translation is the
   // shape center's place in eye space.
   void chooseView(const MatrixF& modelview);

   S32 pictureCount() const { return S32(mTextures.size()); }
   const TextureHandle& picture(S32 index) const { return mTextures[size_t(index)]; }
   S32 chosenPicture() const { return mBitmapIndex; }
   F32 chosenRotation() const { return mRotY; }
   // The camera a picture is taken with: looking along its y axis, heading first, then pitch.
   static MatrixF pictureCamera(F32 heading, F32 pitch);

private:
   U32 mNumEquatorSteps;
   U32 mNumPolarSteps;
   F32 mPolarAngle;
   bool mIncludePoles;
   Point3F mCenter;
   S32 mBitmapIndex = 0;
   F32 mRotY = 0;
   // One texture per picture, registered without a name and keeping its bitmap; empty where the
   // snapshot failed.
   std::vector<TextureHandle> mTextures;
   Point3F mPoints[4];
};
