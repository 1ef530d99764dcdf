// VectorField: a grid of 2D points over an extent with a copy of their texture coordinates and
// the quad-strip indices between neighbouring rows; drawn as a textured warp mesh, or as lines
// and points for debugging.
#pragma once

#include <vector>

#include "math/mPoint2.h"
#include "platform/types.h"

class VectorField
{
public:
   // Moves a point's texture coordinate when the field is placed: (i, j, field, extent x,
   // extent y, texture coordinate).
   typedef void (*PlacementCallback)(S32 i, S32 j, VectorField* field, F32 extentX, F32 extentY, Point2F& texCoord);

   enum Flip : U32
   {
      FlipHorizontal = 1,
      FlipVertical = 2,
   };

   VectorField(const Point2I& dimensions, F32 extentX, F32 extentY, U32 flipFlags = 0,
               PlacementCallback placement = nullptr);

   void allocate(const Point2I& dimensions);
   void init(const Point2F& extent, U32 flipFlags, PlacementCallback placement);
   // The warp mesh; the caller binds the texture.
   void render(bool useTexture) const;
   void renderDebug(F32 alpha) const;

   const Point2I& getDimensions() const { return mDimensions; }
   const std::vector<Point2F>& getTexCoords() const { return mTexCoords; }
   std::vector<Point2F>& getTexCoords() { return mTexCoords; }
   const std::vector<Point2F>& getVertices() const { return mVertices; }
   const std::vector<U16>& getStripIndices() const { return mStripIndices; }
   const std::vector<Point2F>& getRestCoords() const { return mRestCoords; }
   const Point2F& getExtent() const { return mExtent; }

private:
   void pushExtentProjection() const;
   void popProjection() const;
   void drawStrips(bool useTexture) const;

   Point2I mDimensions;
   std::vector<Point2F> mTexCoords;
   std::vector<Point2F> mVertices;
   std::vector<U16> mStripIndices;
   Point2F mExtent;
   std::vector<Point2F> mRestCoords;
};
