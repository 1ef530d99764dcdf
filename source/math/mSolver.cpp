// Portable quadratic, cubic and quartic solvers. They take and give floats but work in double:
// the quartic splits into quadratics through a root of its resolvent cubic, and in single
// precision that root is too rough for the 1e-8 zero test, so quartics with four real roots
// (x^4 - 5x^2 + 4, for one) would come out with none.
#include "math/mSolver.h"

#include "math/mConstants.h"

#include <cmath>

namespace
{
constexpr F64 ONE_THIRD = 1.0 / 3.0;
constexpr F64 PI_OVER_3 = M_PI_D / 3.0;

bool isZero(F64 v)
{
   return v > -SOLVER_EPSILON && v < SOLVER_EPSILON;
}

// Shifts every root by -offset, then sorts ascending by swapping each later smaller root in.
void shiftAndSort(F64* roots, U32 count, F64 offset)
{
   for (U32 i = 0; i < count; i++)
      roots[i] -= offset;
   for (U32 i = 0; i < count; i++)
      for (U32 j = i + 1; j < count; j++)
         if (roots[j] < roots[i])
         {
            const F64 tmp = roots[i];
            roots[i] = roots[j];
            roots[j] = tmp;
         }
}

U32 quadratic(F64 a, F64 b, F64 c, F64* x)
{
   if (isZero(a))
   {
      if (isZero(b))
         return 0;
      x[0] = -c / b;
      return 1;
   }

   const F64 d = b * b - 4.0 * a * c;
   if (isZero(d))
   {
      x[0] = -b / (2.0 * a);
      return 1;
   }
   if (d > 0.0)
   {
      const F64 r = std::sqrt(d);
      x[0] = (r - b) / (2.0 * a);
      x[1] = (-b - r) / (2.0 * a);
      if (x[0] > x[1])
      {
         const F64 tmp = x[0];
         x[0] = x[1];
         x[1] = tmp;
      }
      return 2;
   }
   return 0;
}

U32 cubic(F64 a, F64 b, F64 c, F64 d, F64* x)
{
   if (isZero(a))
      return quadratic(b, c, d, x);

   // Reduce to the depressed cubic y^3 + 3p y + 2q = 0 with x = y - k1/3.
   const F64 k1 = b / a;
   const F64 k2 = c / a;
   const F64 k3 = d / a;
   const F64 p = (k2 - k1 * k1 * ONE_THIRD) * ONE_THIRD;
   const F64 q = (2.0 / 27.0 * k1 * k1 * k1 - k1 * k2 * ONE_THIRD + k3) * 0.5;
   const F64 pCubed = p * p * p;
   const F64 discriminant = q * q + pCubed;

   U32 count;
   if (isZero(discriminant))
   {
      if (isZero(q))
      {
         x[0] = 0.0;
         count = 1;
      }
      else
      {
         const F64 u = std::cbrt(-q);
         x[0] = 2.0 * u;
         x[1] = -u;
         count = 2;
      }
   }
   else if (discriminant < 0.0)
   {
      // Three real roots. The cosine is clamped to its range: rounding can carry it just past 1
      // and acos would then give NaN roots.
      F64 cosine = -q / std::sqrt(-pCubed);
      cosine = cosine > 1.0 ? 1.0 : (cosine < -1.0 ? -1.0 : cosine);
      const F64 phi = std::acos(cosine) * ONE_THIRD;
      const F64 t = 2.0 * std::sqrt(-p);
      x[0] = t * std::cos(phi);
      x[1] = -t * std::cos(phi + PI_OVER_3);
      x[2] = -t * std::cos(phi - PI_OVER_3);
      count = 3;
   }
   else
   {
      const F64 s = std::sqrt(discriminant);
      x[0] = std::cbrt(s - q) - std::cbrt(s + q);
      count = 1;
   }

   shiftAndSort(x, count, k1 * ONE_THIRD);
   return count;
}

U32 quartic(F64 a, F64 b, F64 c, F64 d, F64 e, F64* x)
{
   if (isZero(a))
      return cubic(b, c, d, e, x);

   // Reduce to the depressed quartic y^4 + p y^2 + q y + r = 0 with x = y - k1/4.
   const F64 k1 = b / a;
   const F64 k2 = c / a;
   const F64 k3 = d / a;
   const F64 k4 = e / a;
   const F64 k1Squared = k1 * k1;
   const F64 p = k2 - 0.375 * k1Squared;
   const F64 q = k3 + k1Squared * k1 * 0.125 - k1 * k2 * 0.5;
   const F64 r = -0.01171875 * k1Squared * k1Squared + k1Squared * k2 * 0.0625 - k1 * k3 * 0.25 + k4;

   U32 count;
   if (isZero(r))
   {
      count = cubic(1.0, 0.0, p, q, x);
      x[count++] = 0.0;
   }
   else
   {
      // Split into two quadratics through the smallest root of the resolvent cubic.
      F64 resolvent[3];
      if (cubic(1.0, -0.5 * p, -r, 0.5 * r * p - 0.125 * q * q, resolvent) == 0)
         return 0;
      const F64 z = resolvent[0];
      F64 u = z * z - r;
      F64 v = 2.0 * z - p;

      if (isZero(u))
         u = 0.0;
      else if (u > 0.0)
         u = std::sqrt(u);
      else
         return 0;

      if (isZero(v))
         v = 0.0;
      else if (v > 0.0)
         v = std::sqrt(v);
      else
         return 0;

      const F64 vSigned = q < 0.0 ? -v : v;
      count = quadratic(1.0, vSigned, z - u, x);
      count += quadratic(1.0, -vSigned, z + u, x + count);
   }

   shiftAndSort(x, count, k1 * 0.25);
   return count;
}

// Roots beyond the float range become infinities of their sign (a plain narrowing of such a
// double is undefined behaviour).
U32 narrow(const F64* in, U32 count, F32* out)
{
   for (U32 i = 0; i < count; i++)
      out[i] = in[i] > F64(F32_MAX) ? HUGE_VALF : (in[i] < -F64(F32_MAX) ? -HUGE_VALF : F32(in[i]));
   return count;
}

U32 solveQuadratic(F32 a, F32 b, F32 c, F32* roots)
{
   F64 x[2];
   return narrow(x, quadratic(a, b, c, x), roots);
}

U32 solveCubic(F32 a, F32 b, F32 c, F32 d, F32* roots)
{
   F64 x[3];
   return narrow(x, cubic(a, b, c, d, x), roots);
}

U32 solveQuartic(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots)
{
   F64 x[4];
   return narrow(x, quartic(a, b, c, d, e, x), roots);
}
} // namespace

U32 (*mSolveQuadratic)(F32, F32, F32, F32*) = solveQuadratic;
U32 (*mSolveCubic)(F32, F32, F32, F32, F32*) = solveCubic;
U32 (*mSolveQuartic)(F32, F32, F32, F32, F32, F32*) = solveQuartic;
