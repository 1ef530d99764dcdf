// h2dCameraView: what a scene window's camera looks at, a world area with a zoom factor and
// the view worked out from them; and the easing of a camera move between two views.
#pragma once

#include "platform/types.h"

struct h2dCameraView
{
   // x, y (the top-left corner), width, height: the world area before zoom.
   F32 area[4] = {0.0f, 0.0f, 10.0f, 10.0f};
   F32 zoom = 1.0f;
   // The area shrunk about its centre by the zoom and moved into the view limits.
   F32 zoomedArea[4] = {};
   F32 viewMin[2] = {};
   F32 viewMax[2] = {};
   // World units per window pixel.
   F32 viewScale[2] = {};

   // Whether corner, size and zoom match (within the engine's float tolerance).
   bool sameAreaAndZoom(const h2dCameraView& other) const;
};

// How a camera move eases from its source to its target.
enum h2dCameraInterpolationMode : S32
{
   H2D_CAMERA_LINEAR = 0,
   H2D_CAMERA_SIGMOID = 1,
   H2D_CAMERA_SQUARE = 2,
};

// The mode a name selects (letter case ignored); an unknown name selects SIGMOID.
h2dCameraInterpolationMode h2dCameraModeFromName(const char* name);
// The value between from and to at t (0 to 1) of a move in the mode; from for an unknown mode.
F32 h2dCameraInterpolate(S32 mode, F32 from, F32 to, F32 t);
