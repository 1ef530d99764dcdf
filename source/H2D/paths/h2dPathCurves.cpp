// Curve points and sampled curve lengths for paths and grid routes.
#include "H2D/paths/h2dPathCurves.h"

// Evaluates points on the two curve kinds and approximates a curve's length by adding up the
// straight distances between closely spaced samples. The functions keep no state of their own.
h2dVector h2dCatmullRomPoint(const h2dVector& p0, const h2dVector& p1, const h2dVector& p2, const h2dVector& p3,
                             F32 t)
{
   const F32 t2 = t * t;
   const F32 t3 = t2 * t;
   return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                  (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

h2dVector h2dBezierPoint(const h2dVector& a, const h2dVector& c0, const h2dVector& c1, const h2dVector& b, F32 t)
{
   // The four weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
   const F32 u = 1.0f - t;
   return a * (u * u * u) + c0 * (3.0f * u * u * t) + c1 * (3.0f * u * t * t) + b * (t * t * t);
}

F32 h2dSampledCurveLength(const h2dVector& start, const std::function<h2dVector(F32)>& curve)
{
   F32 length = 0.0f;
   h2dVector previous = start;
   for (F32 t = 0.0f; t < 1.001f; t += 0.001f)
   {
      const h2dVector point = curve(t);
      length += (point - previous).len();
      previous = point;
   }
   return length;
}
