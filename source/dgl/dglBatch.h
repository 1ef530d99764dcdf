// The draw batch under the 2D drawing functions. Every blit, rectangle, line and glyph becomes
// triangles (or lines) in window pixels handed to the batch with the GL state it needs. Outside
// batching each hand-over is drawn at once, as a draw call of its own; while batching (the GUI
// canvas turns it on around controls that draw only through these functions) the draws wait in
// buckets of one state each and reach GL together, clipped by the scissor instead of a viewport
// per clip rectangle.
//
// A waiting draw may join a bucket opened before later draws of other states only when it
// covers none of their pixels, so the frame's pixels are those of drawing in order: the order of
// two draws matters only where both touch a pixel.
#pragma once

#include "gl/glTypes.h"
#include "math/mColor.h"
#include "math/mRect.h"
#include "platform/types.h"

namespace dglBatch
{
struct Vertex
{
   F32 x;
   F32 y;
   F32 u;
   F32 v;
   U8 color[4];
};
static_assert(sizeof(Vertex) == 20, "a batch vertex is a position, texture coordinates and a colour");

// What a draw asks of GL beside its vertices.
struct DrawState
{
   // The texture's GL name; 0 draws untextured.
   U32 texture = 0;
   // The GL_BLEND texture environment with this colour instead of GL_MODULATE.
   bool environmentBlend = false;
   ColorI environmentColor;
   // GL_TRIANGLES or GL_LINES.
   GLenum primitive = GL_TRIANGLES;
   // Untextured in one fully opaque colour: drawn with blending off, which lights the pixels as
   // blending that colour does, without reading what lies under it.
   bool opaque = false;

   bool operator==(const DrawState& other) const;
};

// Room for count vertices of a draw in that state; fill them, then call commit. The pointer
// holds until the next reserve.
Vertex* reserve(const DrawState& state, U32 count);
// Hands the first count reserved vertices over. The draw is clipped to the clip rectangle; a
// draw of triangles whose vertices lie inside it needs no clipping and joins its bucket's
// unclipped run.
void commit(U32 count);
// How GL splits a quad of corners bottom-left, bottom-right, top-right, top-left into triangles:
// as GL_QUADS does (corners 0, 1, 3 and 1, 2, 3) or as GL_TRIANGLE_FAN does (0, 1, 2 and 0, 2, 3).
// Outside batching the quads are drawn with that primitive; while batching as those triangles.
enum class QuadSplit
{
   Quad,
   Fan,
};
// Room for quadCount quads of four corners each; fill them, then call commitQuads. A quad
// sticking out of the clip rectangle is cut to it when it is an upright rectangle (its
// texture coordinates following its sides), so it needs no scissor: each pixel left gets the
// colour and texture coordinates it had in the whole quad.
Vertex* reserveQuads(const DrawState& state, U32 quadCount);
void commitQuads(U32 quadCount, QuadSplit split);
// Whether the four lines drawRect draws round the rectangle, handed over now, would light each
// pixel of its one-pixel ring and no other, and two triangles filling the rectangle would light
// its pixels alike (no lighting, no culling, filled polygons neither smoothed nor stippled): so
// an opaque outline may be drawn as the whole rectangle under an opaque fill of its inside. Only
// while batching, on the renderer whose line ends are known (see uprightLinePixels.h), and
// inside the clip rectangle.
bool ringLightsWhole(const RectI& rect);
// Sets the colour the current GL colour is left at once the draws are done, as a call drawing
// with glColor leaves it.
void setCurrentColor(const ColorI& color);

// The clip rectangle in window pixels (y down); outside batching the caller sets the viewport.
void setClipRect(const RectI& rect);
const RectI& getClipRect();

void begin();
// Draws what waits and leaves GL as the drawing functions leave it drawing unbatched: the
// viewport and projection of the clip rectangle, no scissor, no client arrays.
void end();
bool isActive();
// Turns face culling off; while active GL hears it once until the batch next lets GL go.
void disableCulling();
// Draws what waits and puts GL back as end does, staying active: for GL calls of the caller's
// own between batched draws. The next draw sets the batch's state again.
void flushForDirectGL();
} // namespace dglBatch
