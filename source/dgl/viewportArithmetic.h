// The window coordinates the renderer gives a vertex drawn in a clip rectangle's own viewport and
// projection (as the draw batch sets them), worked out on the processor with the renderer's own
// rounding. Where that arithmetic is known, lines from different clip rectangles can be drawn
// together in one viewport at the coordinates their own viewports would have given them, so
// that every pixel is lit exactly as before: whether a line lights a pixel its end lies on turns
// on the last bits of those coordinates.
#pragma once

#include "math/mRect.h"
#include "platform/types.h"

namespace dglViewportArithmetic
{
// The viewport every clip rectangle's lines can share: centred on the window's top-left corner,
// a power of two wide and high, so that its own arithmetic gives every window coordinate back
// exactly. Empty (extent 0) when the current renderer's arithmetic is not known or its
// viewports cannot be that large. Asks GL, so call it with a context current.
RectI sharedViewport();

// The window coordinates (y down) of the vertex (x, y) drawn in the viewport and projection of
// the rectangle.
Point2F windowPosition(const RectI& viewport, F32 x, F32 y);
} // namespace dglViewportArithmetic
