// The 2D drawing functions: colour state, blits, lines, rectangles, clip rectangle, viewport
// and matrices, all through the GL entry-point table.
#include "dgl/dgl.h"

#include <algorithm>

#include "dgl/dglBatch.h"
#include "dgl/textureManager.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "platform/platformWindowState.h"

namespace
{
// The tint of the bitmap draws, passed both as the vertices' colour and as the environment colour.
// It stays in force for later draws until it is set again or cleared.
ColorI gModulation(255, 255, 255, 255);
// Kept apart from the modulation so that setModulationColor can change the tint while this colour
// stays. Only setBitmapModulation writes both.
ColorI gTextAnchor(255, 255, 255, 255);
RectI gViewport;
// Read only by beginBatching. Turning it off does not end a batch already begun, and endBatching
// works whatever its value.
bool gBatchingAllowed = true;

ColorI clampedColor(const ColorF& color)
{
   // Each channel is limited before it becomes a byte: 1.5 counts as 1.0 and -0.2 as 0.0.
   return ColorF(std::clamp(color.red, 0.0f, 1.0f), std::clamp(color.green, 0.0f, 1.0f),
                 std::clamp(color.blue, 0.0f, 1.0f), std::clamp(color.alpha, 0.0f, 1.0f))
      .toColorI();
}

S32 windowHeight()
{
   S32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   return height;
}

dglBatch::Vertex vertex(F32 x, F32 y, F32 u, F32 v, const ColorI& color)
{
   return {x, y, u, v, {color.red, color.green, color.blue, color.alpha}};
}

// Lines and rectangles draw untextured in one colour, blended unless it is opaque; blending is
// left on.
dglBatch::DrawState flatState(const ColorI& color, GLenum primitive = GL_TRIANGLES)
{
   dglBatch::DrawState state;
   state.primitive = primitive;
   state.opaque = color.alpha == 255;
   dglBatch::setCurrentColor(color);
   return state;
}

// The corners of the filled rectangle from upperLeft up to lowerRight exclusive, in the order
// glRecti gives them.
void writeRectFill(dglBatch::Vertex* out, const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color)
{
   const F32 x1 = F32(upperLeft.x), y1 = F32(upperLeft.y), x2 = F32(lowerRight.x), y2 = F32(lowerRight.y);
   out[0] = vertex(x1, y1, 0, 0, color);
   out[1] = vertex(x2, y1, 0, 0, color);
   out[2] = vertex(x2, y2, 0, 0, color);
   out[3] = vertex(x1, y2, 0, 0, color);
}

// Lines between the pixel centres of the point pairs.
void drawLines(const Point2I* points, U32 count, const ColorI& color)
{
   // The count is of points, two to a line: 2 from drawLine, 8 from drawRectPoints. The vertices
   // are written straight into the reserved space, so all of them must be filled in before the
   // commit.
   dglBatch::Vertex* out = dglBatch::reserve(flatState(color, GL_LINES), count);
   for (U32 i = 0; i < count; i++)
      out[i] = vertex(F32(points[i].x) + 0.5f, F32(points[i].y) + 0.5f, 0, 0, color);
   dglBatch::commit(count);
}

// Rotates a point about the origin by the rotation of Euler angles (0, 0, angle).
Point2F rotated(const MatrixF& rotation, F32 x, F32 y)
{
   Point3F p(x, y, 0.0f);
   rotation.mulPInPlace(p);
   return Point2F(p.x, p.y);
}

void submitMatrix(const MatrixF& matrix, void (*submit)(const GLfloat*))
{
   // MatrixF stores its elements by row and GL reads them by column. The transpose is done on a
   // copy, so the caller's matrix is unchanged.
   MatrixF columnMajor = matrix;
   columnMajor.transpose();
   submit(columnMajor.m);
}
} // namespace

namespace dgl
{
void setBitmapModulation(const ColorF& color)
{
   gModulation = clampedColor(color);
   gTextAnchor = gModulation;
}

void setTextAnchorColor(const ColorF& color)
{
   gTextAnchor = clampedColor(color);
}

void clearBitmapModulation()
{
   // The text anchor colour is left as it was, unlike in setBitmapModulation.
   gModulation.set(255, 255, 255, 255);
}

void getBitmapModulation(ColorI* color)
{
   *color = gModulation;
}

void getBitmapModulation(ColorF* color)
{
   *color = gModulation.toColorF();
}

ColorI getTextAnchorColor()
{
   return gTextAnchor;
}

void setModulationColor(const ColorI& color)
{
   // The channels are already bytes, so there is nothing to clamp.
   gModulation = color;
}

void drawBitmapStretchSR(const TextureEntry* entry, const RectI& destination, const RectI& source, U32 flip,
                         F32 angleDegrees, bool environmentBlend)
{
   // An empty or negative destination draws nothing; mirroring is asked for through flip, not
   // through a negative extent.
   if (!entry || destination.extent.x < 1 || destination.extent.y < 1)
      return;
   dglBatch::DrawState state;
   state.texture = entry->glName;
   state.environmentBlend = environmentBlend;
   state.environmentColor = gModulation;

   // Divided by the texture's size, not the bitmap's, since the two can differ: a bitmap 100
   // pixels wide in a texture 128 wide ends at 100 / 128 = 0.78125.
   F32 left = F32(source.point.x) / F32(entry->texWidth);
   F32 right = F32(source.point.x + source.extent.x) / F32(entry->texWidth);
   F32 top = F32(source.point.y) / F32(entry->texHeight);
   F32 bottom = F32(source.point.y + source.extent.y) / F32(entry->texHeight);
   if (flip & FlipX)
      std::swap(left, right);
   // Flipping swaps texture coordinates and leaves the corners alone, so the image is mirrored
   // within its rectangle first and the rotation then turns the mirrored image.
   if (flip & FlipY)
      std::swap(top, bottom);

   const F32 x = F32(destination.point.x), y = F32(destination.point.y);
   const F32 w = F32(destination.extent.x), h = F32(destination.extent.y);
   Point2F topLeft(x, y), topRight(x + w, y), bottomLeft(x, y + h), bottomRight(x + w, y + h);
   if (angleDegrees != 0.0f)
   {
      // The angle is in degrees here, while drawRotatedSquare takes radians. With an angle of zero
      // this block is skipped and the corners keep their whole-pixel positions.
      const MatrixF rotation(Point3F(0.0f, 0.0f, mDegToRad(angleDegrees)));
      const Point2F centre(x + w / 2, y + h / 2);
      for (Point2F* corner : {&topLeft, &topRight, &bottomLeft, &bottomRight})
      {
         // The rotation turns about the origin, so each corner is taken relative to the centre and
         // moved back afterwards. For a 40 x 20 rectangle at (10, 10) the centre is (30, 20), and
         // the top left corner is turned as (-20, -10).
         const Point2F turned = rotated(rotation, corner->x - centre.x, corner->y - centre.y);
         corner->x = turned.x + centre.x;
         corner->y = turned.y + centre.y;
      }
   }

   dglBatch::setCurrentColor(gModulation);
   dglBatch::Vertex* out = dglBatch::reserveQuads(state, 1);
   // The corners go round the quad from the bottom left. Each position must stay paired with its
   // own texture coordinates, and a crosswise order would no longer trace the rectangle's outline.
   out[0] = vertex(bottomLeft.x, bottomLeft.y, left, bottom, gModulation);
   out[1] = vertex(bottomRight.x, bottomRight.y, right, bottom, gModulation);
   out[2] = vertex(topRight.x, topRight.y, right, top, gModulation);
   out[3] = vertex(topLeft.x, topLeft.y, left, top, gModulation);
   dglBatch::commitQuads(1, dglBatch::QuadSplit::Fan);
}

void drawBitmap(const TextureEntry* entry, const Point2I& at, U32 flip)
{
   if (!entry)
      return;
   // The bitmap's own size serves as both source and destination, so it draws one texel to a pixel
   // and any part of the texture beyond the bitmap stays out.
   const Point2I size(S32(entry->bitmapWidth), S32(entry->bitmapHeight));
   drawBitmapStretchSR(entry, RectI(at, size), RectI(Point2I(0, 0), size), flip);
}

void drawBitmapStretch(const TextureEntry* entry, const RectI& destination, U32 flip, F32 angleDegrees,
                       bool environmentBlend)
{
   // Checked here as well because the entry's size is read before drawBitmapStretchSR makes its
   // own check.
   if (!entry)
      return;
   const RectI whole(0, 0, S32(entry->bitmapWidth), S32(entry->bitmapHeight));
   drawBitmapStretchSR(entry, destination, whole, flip, angleDegrees, environmentBlend);
}

void drawBitmapSR(const TextureEntry* entry, const Point2I& at, const RectI& source, U32 flip)
{
   // Needs no null check: nothing is read from the entry before drawBitmapStretchSR tests it.
   drawBitmapStretchSR(entry, RectI(at, source.extent), source, flip);
}

void drawRotatedSquare(const Point2F& centre, F32 side, F32 angleRadians)
{
   const MatrixF rotation(Point3F(0.0f, 0.0f, angleRadians));
   const F32 half = side / 2;
   // Corners of a square reaching 1 from its centre, scaled by half the side: a side of 10 puts
   // them 5 away on each axis before the turn.
   static const F32 corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
   static const F32 texCoords[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
   // What follows goes to GL directly, so the waiting draws must be issued first or they would
   // land on top of this one. The function sets no texture, colour or blending; the caller has to
   // have them in place.
   dglBatch::flushForDirectGL();
   glBegin(GL_TRIANGLE_FAN);
   for (U32 i = 0; i < 4; i++)
   {
      const Point2F p = rotated(rotation, corners[i][0] * half, corners[i][1] * half);
      glTexCoord2f(texCoords[i][0], texCoords[i][1]);
      glVertex2f(p.x + centre.x, p.y + centre.y);
   }
   glEnd();
}

void drawLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   const Point2I ends[2] = {Point2I(x1, y1), Point2I(x2, y2)};
   drawLines(ends, 2, color);
}

void drawLinePoints(const Point2I& from, const Point2I& to, const ColorI& color)
{
   drawLine(from.x, from.y, to.x, to.y, color);
}

void drawRectPoints(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color)
{
   // The loop's four sides as lines of their own, as GL draws a loop; the Direct3D device draws
   // no loops from vertex arrays.
   const Point2I topRight(lowerRight.x, upperLeft.y), bottomLeft(upperLeft.x, lowerRight.y);
   // Four point pairs, each side starting where the one before it ended, so every corner appears
   // twice.
   const Point2I sides[8] = {upperLeft, topRight, topRight, lowerRight, lowerRight, bottomLeft, bottomLeft, upperLeft};
   drawLines(sides, 8, color);
}

void drawRect(const RectI& rect, const ColorI& color)
{
   // Lines run through pixel centres, so the far corner is the last pixel inside: x = 10 with a
   // width of 5 ends at 14. The fill in drawRectFill takes the edge past it, 15.
   const Point2I lowerRight(rect.point.x + rect.extent.x - 1, rect.point.y + rect.extent.y - 1);
   drawRectPoints(rect.point, lowerRight, color);
}

void drawRectFillPoints(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color)
{
   writeRectFill(dglBatch::reserveQuads(flatState(color), 1), upperLeft, lowerRight, color);
   dglBatch::commitQuads(1, dglBatch::QuadSplit::Quad);
}

void drawRectFill(const RectI& rect, const ColorI& color)
{
   const Point2I lowerRight(rect.point.x + rect.extent.x, rect.point.y + rect.extent.y);
   drawRectFillPoints(rect.point, lowerRight, color);
}

void drawFramedRectFill(const RectI& rect, const ColorI& frameColor, const ColorI& fillColor)
{
   // One pixel in from each side, so both extents shrink by 2: a 10 x 8 rectangle leaves 8 x 6
   // inside.
   const RectI inside(rect.point.x + 1, rect.point.y + 1, rect.extent.x - 2, rect.extent.y - 2);
   // Both opaque and the outline's lines lighting its whole ring: the rectangle filled in the
   // outline's colour and the inside over it light every pixel alike, two triangles in place of
   // four lines.
   if (frameColor.alpha == 255 && fillColor.alpha == 255 && dglBatch::ringLightsWhole(rect))
      drawRectFill(rect, frameColor);
   else
      drawRect(rect, frameColor);
   // Must come after the frame: when the frame was drawn as a filled rectangle, this is what
   // covers its middle.
   drawRectFill(inside, fillColor);
}

void drawTriangleFill(const Point2I& a, const Point2I& b, const Point2I& c, const ColorI& color)
{
   dglBatch::Vertex* out = dglBatch::reserve(flatState(color), 3);
   out[0] = vertex(F32(a.x), F32(a.y), 0, 0, color);
   out[1] = vertex(F32(b.x), F32(b.y), 0, 0, color);
   out[2] = vertex(F32(c.x), F32(c.y), 0, 0, color);
   dglBatch::commit(3);
}

void beginBatching()
{
   if (gBatchingAllowed)
      dglBatch::begin();
}

void setBatchingAllowed(bool allowed)
{
   gBatchingAllowed = allowed;
}

void endBatching()
{
   dglBatch::end();
}

bool isBatching()
{
   return dglBatch::isActive();
}

void disableCulling()
{
   dglBatch::disableCulling();
}

void setClipRect(const RectI& rect)
{
   dglBatch::setClipRect(rect);
}

const RectI& getClipRect()
{
   return dglBatch::getClipRect();
}

void setViewport(const RectI& rect)
{
   // The waiting draws were placed for the old viewport, so they have to be issued before it
   // changes. The matrix functions below end the batch for the same reason.
   dglBatch::end();
   gViewport = rect;
   // GL measures the viewport from the window's bottom edge, the rectangle from its top: in a
   // window 600 high, y = 100 with a height of 200 gives 600 - 100 - 200 = 300.
   glViewport(rect.point.x, windowHeight() - rect.point.y - rect.extent.y, rect.extent.x, rect.extent.y);
}

const RectI& getViewport()
{
   return gViewport;
}

void setFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool ortho)
{
   dglBatch::end();
   // Both calls multiply the current matrix and do not replace it, so the caller selects the
   // projection matrix and loads the identity beforehand.
   if (ortho)
      glOrtho(left, right, bottom, top, nearPlane, farPlane);
   else
      glFrustum(left, right, bottom, top, nearPlane, farPlane);
   // World axes (x right, y forward, z up) to GL's: GL x = x, GL y = z, GL z = -y.
   static const GLfloat axisConversion[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
   // Multiplied in after the projection, which makes it act on the vertices first. The array is by
   // column: a point at (1, 5, 2) in world axes becomes (1, 2, -5), five units ahead of the
   // viewer.
   glMultMatrixf(axisConversion);
}

void loadMatrix(const MatrixF& matrix)
{
   dglBatch::end();
   // The lambda captures nothing, so it converts to the plain function pointer submitMatrix takes.
   submitMatrix(matrix, [](const GLfloat* m) { glLoadMatrixf(m); });
}

void multMatrix(const MatrixF& matrix)
{
   dglBatch::end();
   submitMatrix(matrix, [](const GLfloat* m) { glMultMatrixf(m); });
}

void getModelview(MatrixF* matrix)
{
   // GL writes the matrix by column, so it is transposed back to rows, the reverse of
   // submitMatrix. Reading changes no GL state, so the batch need not end.
   glGetFloatv(GL_MODELVIEW_MATRIX, matrix->m);
   matrix->transpose();
}

bool supportsARBMultitexture()
{
   return gGLExtensionState.arbMultitexture;
}

bool supportsCompiledVertexArray()
{
   return gGLExtensionState.extCompiledVertexArray;
}
} // namespace dgl
