// The 2D drawing functions over GL immediate mode: the modulation colour, bitmap blits from
// texture entries, lines and rectangles, the clip rectangle that maps window pixels (y down) to
// GL, the viewport, the frustum and the matrix helpers of the shape library.
#pragma once

#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class MatrixF;
struct TextureEntry;

namespace dgl
{
// Flip flags of the blits.
enum BitmapFlip : U32
{
   FlipNone = 0,
   FlipX = 1,
   FlipY = 2,
};

void setBitmapModulation(const ColorF& color);
void setTextAnchorColor(const ColorF& color);
void clearBitmapModulation();
void getBitmapModulation(ColorI* color);
void getBitmapModulation(ColorF* color);
// The colour text returns to after colour code 15.
ColorI getTextAnchorColor();
// The modulation colour alone, as text colour codes set it (the anchor stays).
void setModulationColor(const ColorI& color);

void drawBitmapStretchSR(const TextureEntry* entry, const RectI& destination, const RectI& source, U32 flip = FlipNone,
                         F32 angleDegrees = 0.0f, bool environmentBlend = false);
void drawBitmap(const TextureEntry* entry, const Point2I& at, U32 flip = FlipNone);
void drawBitmapStretch(const TextureEntry* entry, const RectI& destination, U32 flip = FlipNone,
                       F32 angleDegrees = 0.0f, bool environmentBlend = false);
void drawBitmapSR(const TextureEntry* entry, const Point2I& at, const RectI& source, U32 flip = FlipNone);
// The bound texture on a square of that side about the centre, rotated by the angle (radians).
void drawRotatedSquare(const Point2F& centre, F32 side, F32 angleRadians);

void drawLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color);
void drawLinePoints(const Point2I& from, const Point2I& to, const ColorI& color);
// Outlines the pixels from upperLeft to lowerRight inclusive.
void drawRectPoints(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
void drawRect(const RectI& rect, const ColorI& color);
// Fills from upperLeft up to lowerRight exclusive.
void drawRectFillPoints(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
void drawRectFill(const RectI& rect, const ColorI& color);
// The rectangle's outline as drawRect draws it, then its inside (a pixel in from each side) as
// drawRectFill fills it.
void drawFramedRectFill(const RectI& rect, const ColorI& frameColor, const ColorI& fillColor);
// Fills the triangle with those corners (menu arrows and pop-up markers).
void drawTriangleFill(const Point2I& a, const Point2I& b, const Point2I& c, const ColorI& color);

// Between these the drawing functions may gather their draws into few GL draw calls (see
// dglBatch.h); the pixels are those of drawing each at once. The transform must stay the clip
// rectangle's window mapping: setting a viewport, frustum or matrix through these functions
// ends the batching, and GL calls of one's own need endBatching first.
void beginBatching();
void endBatching();
bool isBatching();
// Turns GL's face culling off, reaching GL once a batch while batching.
void disableCulling();
// With batching not allowed (it is by default) beginBatching does nothing: every draw goes to GL
// at once, as a frame to compare the batched frame with.
void setBatchingAllowed(bool allowed);

void setClipRect(const RectI& rect);
const RectI& getClipRect();
void setViewport(const RectI& rect);
const RectI& getViewport();
void setFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool ortho = false);
void loadMatrix(const MatrixF& matrix);
void multMatrix(const MatrixF& matrix);
void getModelview(MatrixF* matrix);

bool supportsARBMultitexture();
bool supportsCompiledVertexArray();
} // namespace dgl
