// The pixels a one-pixel-wide line lights when it runs along a row or a column between two
// pixel centres, as a rectangle of whole pixels, so that what an outline of such lines lights
// is known before it is drawn. GL lights the pixels whose diamond the line leaves: the one it
// starts in and each one it crosses, not the one it ends in. The renderer
// whose arithmetic the draw batch knows (see viewportArithmetic.h) decides the end pixels of
// lines running left or down the window by which side of the pixel centre each end lies on, so
// an end a hair off its centre (as its viewport's rounding leaves it) can add or drop a pixel;
// lines running right or up light the same pixels either way. Measured on that renderer for
// ends up to 32 steps of single precision (about a thousandth of a pixel) off their centres.
#pragma once

#include "dgl/coveredBoxes.h"
#include "platform/types.h"

namespace dglBatch
{
// The pixels the line from (x0, y0) to (x1, y1), in window coordinates (y down), lights on that
// renderer; false when the line does not run along a row or column between ends within
// NearCentre of two different pixel centres, or lights nothing.
bool uprightLinePixels(F32 x0, F32 y0, F32 x1, F32 y1, PixelBox& pixels);

// How far off a pixel centre an end may lie, in pixels.
constexpr F32 NearCentre = 1.0f / 2048.0f;
} // namespace dglBatch
