// The renderer whose arithmetic is written here is Mesa 22.3's llvmpipe on a processor with
// fused multiply-add, measured against its own viewports line by line. Its fixed-function vertex
// program multiplies the position by the projection's scale and adds its offset, rounding after
// each (the matrix built in single precision as glOrtho and glTranslatef build it), and its
// viewport step multiplies by the half extent and adds the centre with one rounding. This file is
// built without contracting multiplies and adds, so each rounding here is the renderer's.
#include "dgl/viewportArithmetic.h"

#include <cmath>
#include <cstring>

#include "gl/glEntryPoints.h"
#include "platform/platformWindowState.h"

namespace
{
// Largest power of two a shared viewport may be: half of it must cover the window.
constexpr S32 MaxSharedExtent = 1 << 14;

bool processorFusesMultiplyAdd()
{
#if defined(__x86_64__) || defined(__i386__)
   return __builtin_cpu_supports("fma");
#else
   return false;
#endif
}

bool rendererArithmeticKnown()
{
   const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
   const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
   return renderer && version && std::strncmp(renderer, "llvmpipe", 8) == 0 && std::strstr(version, "Mesa 22.3.") &&
          processorFusesMultiplyAdd();
}

// One axis: the projection glOrtho(low, high, ...) followed by a translation by shift, then the
// viewport's scale (its half extent, negative where the axis turns over) and centre.
F32 axisPosition(F32 coordinate, F32 low, F32 high, F32 shift, F32 viewportScale, F32 viewportCentre)
{
   const F32 scale = 2.0f / (high - low);
   const F32 offset = -(high + low) / (high - low);
   const F32 shiftedOffset = scale * shift + offset;
   const F32 clip = coordinate * scale + shiftedOffset;
   return std::fma(clip, viewportScale, viewportCentre);
}
} // namespace

namespace dglViewportArithmetic
{
RectI sharedViewport()
{
   if (!rendererArithmeticKnown())
      return RectI(0, 0, 0, 0);
   S32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   S32 half = 1;
   while (half < width || half < height)
      half *= 2;
   GLint maxDims[2] = {0, 0};
   glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxDims);
   const S32 extent = half * 2;
   if (extent > MaxSharedExtent || extent > maxDims[0] || extent > maxDims[1])
      return RectI(0, 0, 0, 0);
   return RectI(-half, -half, extent, extent);
}

Point2F windowPosition(const RectI& viewport, F32 x, F32 y)
{
   const F32 left = F32(viewport.point.x), top = F32(viewport.point.y);
   const F32 width = F32(viewport.extent.x), height = F32(viewport.extent.y);
   // x: glOrtho(left, left + width) in a viewport at left. y: glOrtho's bottom at height and top
   // at 0, moved by -top; GL's viewport rises from the window's bottom, and the renderer turns it
   // over so that y grows downwards, which puts its centre at top + height / 2 (the window
   // being as high as the framebuffer drawn into).
   return Point2F(axisPosition(x, left, left + width, 0.0f, width / 2, left + width / 2),
                  axisPosition(y, height, 0.0f, -top, -(height / 2), top + height / 2));
}
} // namespace dglViewportArithmetic
