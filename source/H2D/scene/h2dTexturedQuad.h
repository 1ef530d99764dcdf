// One textured quad in immediate mode, as the sprites, scrollers, chunked pieces, particles and
// tiles draw their pictures.
#pragma once

#include "H2D/base/h2dVector.h"

// Draws the quad through the corners (top-left, top-right, bottom-right, bottom-left) with the
// bound texture's rectangle from (left, top) to (right, bottom) laid over them.
void h2dDrawTexturedQuad(const h2dVector corners[4], F32 left, F32 top, F32 right, F32 bottom);
