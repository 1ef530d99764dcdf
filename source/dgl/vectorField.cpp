// VectorField: placing the grid and drawing it as a warp mesh or a debug picture.
#include "dgl/vectorField.h"

#include "gl/glEntryPoints.h"

VectorField::VectorField(const Point2I& dimensions, F32 extentX, F32 extentY, U32 flipFlags,
                         PlacementCallback placement)
{
   // Must run before init, which reads mDimensions and writes by index into the arrays sized here.
   allocate(dimensions);
   init(Point2F(extentX, extentY), flipFlags, placement);
}

void VectorField::allocate(const Point2I& dimensions)
{
   mDimensions = dimensions;
   const U32 count = U32(dimensions.x * dimensions.y);
   mVertices.assign(count, Point2F());
   mTexCoords.assign(count, Point2F());
   mRestCoords.assign(count, Point2F());
   // One index list serves each pair of neighbouring rows: for 4 points across it is 0, 4, 1, 5,
   // 2, 6, 3, 7. Indices are 16-bit, so 2 x dimensions.x - 1 must not exceed 65535.
   mStripIndices.resize(U32(dimensions.x) * 2);
   for (S32 i = 0; i < dimensions.x; i++)
   {
      mStripIndices[i * 2] = U16(i);
      mStripIndices[i * 2 + 1] = U16(i + dimensions.x);
   }
}

void VectorField::init(const Point2F& extent, U32 flipFlags, PlacementCallback placement)
{
   mExtent = extent;
   const S32 across = mDimensions.x, down = mDimensions.y;
   for (S32 j = 0; j < down; j++)
      for (S32 i = 0; i < across; i++)
      {
         const U32 k = U32(i + j * across);
         // Needs at least two points each way, since a single row or column would divide by zero.
         // With 5 across and an extent of 100, column 1 lands at 25.
         const Point2F at(F32(i) / F32(across - 1) * extent.x, F32(j) / F32(down - 1) * extent.y);
         mTexCoords[k] = at;
         mVertices[k] = at;
         if (placement)
            placement(i, j, this, extent.x, extent.y, mTexCoords[k]);
      }
   // Taken after placement but before the flips, so renderDebug measures against unflipped
   // coordinates.
   mRestCoords = mTexCoords;
   if (!(flipFlags & (FlipHorizontal | FlipVertical)))
      return;
   // The flips read from a copy because the loop overwrites entries that later points still need.
   // Index count - 1 - k is the point opposite in both row and column: in a 3 x 2 grid, point 0
   // takes its x from point 5. On a regular grid that is a plain mirror, as x there depends on the
   // column alone.
   const std::vector<Point2F> placed = mTexCoords;
   const U32 count = U32(placed.size());
   for (U32 k = 0; k < count; k++)
   {
      if (flipFlags & FlipHorizontal)
         mTexCoords[k].x = placed[count - 1 - k].x;
      if (flipFlags & FlipVertical)
         mTexCoords[k].y = placed[count - 1 - k].y;
   }
}

// Maps (0, 0) to the bottom left of the viewport, with y up. Each call needs a popProjection to
// balance both matrix stacks.
void VectorField::pushExtentProjection() const
{
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   glOrtho(0, mExtent.x, 0, mExtent.y, -1, 1);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
}

void VectorField::popProjection() const
{
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
}

// Moves the array pointers down a row per strip instead of changing the indices, so a grid of 3
// rows draws 2 strips. The caller enables the client arrays first.
void VectorField::drawStrips(bool useTexture) const
{
   for (S32 row = 0; row + 1 < mDimensions.y; row++)
   {
      const U32 first = U32(row * mDimensions.x);
      if (useTexture)
         glTexCoordPointer(2, GL_FLOAT, 0, &mTexCoords[first]);
      glVertexPointer(2, GL_FLOAT, 0, &mVertices[first]);
      glDrawElements(GL_QUAD_STRIP, GLsizei(mStripIndices.size()), GL_UNSIGNED_SHORT, mStripIndices.data());
   }
}

// Binding a texture and enabling GL_TEXTURE_2D is left to the caller. Blending is off on return.
void VectorField::render(bool useTexture) const
{
   pushExtentProjection();
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   if (useTexture)
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glColor4f(1, 1, 1, 1);
   drawStrips(useTexture);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisable(GL_BLEND);
   popProjection();
}

void VectorField::renderDebug(F32 alpha) const
{
   pushExtentProjection();
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // GL returns separate front and back modes, hence two values and two restoring calls.
   GLint polygonModes[2] = {GL_FILL, GL_FILL};
   glGetIntegerv(GL_POLYGON_MODE, polygonModes);
   glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
   glEnableClientState(GL_VERTEX_ARRAY);
   glColor4f(1, 1, 1, alpha);
   drawStrips(false);
   glDisableClientState(GL_VERTEX_ARRAY);
   glPolygonMode(GL_FRONT, polygonModes[0]);
   glPolygonMode(GL_BACK, polygonModes[1]);

   glColor4f(0, 1, 0, 1);
   glBegin(GL_LINES);
   // Each green line joins a vertex to its rest coordinate and has no length where the two agree.
   for (size_t k = 0; k < mVertices.size(); k++)
   {
      glVertex2f(mVertices[k].x, mVertices[k].y);
      glVertex2f(mRestCoords[k].x, mRestCoords[k].y);
   }
   glEnd();

   glPointSize(3);
   glEnable(GL_POINT_SMOOTH);
   glColor4f(1, 0, 0, alpha);
   glBegin(GL_POINTS);
   for (const Point2F& v : mVertices)
      glVertex2f(v.x, v.y);
   glEnd();
   glPointSize(1);
   glDisable(GL_POINT_SMOOTH);
   glDisable(GL_BLEND);
   popProjection();
}
