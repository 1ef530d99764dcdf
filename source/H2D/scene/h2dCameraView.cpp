// The camera view's comparison and the easing curves of camera moves.
#include "H2D/scene/h2dCameraView.h"

#include "math/mMathFn.h"
#include "platform/platformString.h"

// Compares views by their inputs alone, not by the zoomed area or limits, and eases one value at a
// time between two views along a curve picked by name.
bool h2dCameraView::sameAreaAndZoom(const h2dCameraView& other) const
{
   for (U32 i = 0; i < 4; i++)
      if (mNotZero(area[i] - other.area[i]))
         return false;
   return mIsZero(zoom - other.zoom);
}

h2dCameraInterpolationMode h2dCameraModeFromName(const char* name)
{
   if (strCompareNoCase(name, "LINEAR") == 0)
      return H2D_CAMERA_LINEAR;
   if (strCompareNoCase(name, "SQUARE") == 0)
      return H2D_CAMERA_SQUARE;
   return H2D_CAMERA_SIGMOID;
}

namespace
{
F32 linear(F32 from, F32 to, F32 t)
{
   // The ends are returned exactly, free of rounding.
   if (t <= 0.0f)
      return from;
   if (t >= 1.0f)
      return to;
   return (1.0f - t) * from + t * to;
}
} // namespace

F32 h2dCameraInterpolate(S32 mode, F32 from, F32 to, F32 t)
{
   switch (mode)
   {
   case H2D_CAMERA_LINEAR: return linear(from, to, t);
   // Starts fast and slows towards the end: t = 0.5 is already 0.75 of the way.
   case H2D_CAMERA_SQUARE: return linear(from, to, t * (2.0f - t));
   case H2D_CAMERA_SIGMOID:
   {
      const F32 e = 2.718282f;
      // Slow at both ends and steep in the middle: t = 0.25 gives about 0.0006, t = 0.5 exactly
      // half.
      const F32 d =
         mClampF(1.0f / (mPowF(e, -15.0f * mClampF((t - 0.5f) * 2.0f, -1.0f, 1.0f)) + 1.0f), 0.0f, 1.0f);
      return (1.0f - d) * from + d * to;
   }
   default: return from;
   }
}
