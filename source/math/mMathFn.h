// Scalar float functions, comparisons with tolerance, angle conversion and safe float-to-integer
// conversion used throughout the engine.
#pragma once

#include "math/mConstants.h"

#include <cmath>

inline F32 mSqrtF(F32 v)
{
   return std::sqrt(v);
}

inline F32 mFabsF(F32 v)
{
   return std::fabs(v);
}

inline F32 mFloorF(F32 v)
{
   return std::floor(v);
}

inline F32 mCeilF(F32 v)
{
   return std::ceil(v);
}

inline F32 mSinF(F32 angle)
{
   return std::sin(angle);
}

inline F32 mCosF(F32 angle)
{
   return std::cos(angle);
}

inline F32 mAcosF(F32 v)
{
   return std::acos(v);
}

inline F32 mPowF(F32 base, F32 exponent)
{
   return std::pow(base, exponent);
}

inline F32 mFmodF(F32 value, F32 divisor)
{
   return std::fmod(value, divisor);
}

// Two-argument arc tangent: y first, x second.
inline F32 mAtan2F(F32 y, F32 x)
{
   return std::atan2(y, x);
}

inline void mSinCosF(F32 angle, F32& outSin, F32& outCos)
{
   outSin = std::sin(angle);
   outCos = std::cos(angle);
}

inline F32 mMinF(F32 a, F32 b)
{
   return a < b ? a : b;
}

inline F32 mMaxF(F32 a, F32 b)
{
   return a > b ? a : b;
}

// max(min(value, high), low): the low bound wins when the bounds are crossed.
inline F32 mClampF(F32 value, F32 low, F32 high)
{
   return mMaxF(mMinF(value, high), low);
}

inline S32 mClampS32(S32 value, S32 low, S32 high)
{
   const S32 upper = value < high ? value : high;
   return upper > low ? upper : low;
}

inline bool mIsZero(F32 v)
{
   return std::fabs(v) < POINT_EPSILON;
}

inline bool mNotZero(F32 v)
{
   return !mIsZero(v);
}

inline bool mIsEqual(F32 a, F32 b)
{
   return std::fabs(a - b) < POINT_EPSILON;
}

inline bool mLessThan(F32 a, F32 b)
{
   return a < b;
}

inline bool mGreaterThan(F32 a, F32 b)
{
   return a > b;
}

inline bool mLessThanOrEqual(F32 a, F32 b)
{
   if (a < b)
      return true;
   if (a > b)
      return false;
   return mIsEqual(a, b);
}

inline bool mGreaterThanOrEqual(F32 a, F32 b)
{
   if (a > b)
      return true;
   if (a < b)
      return false;
   return mIsEqual(a, b);
}

// The larger of a and b into larger, the smaller into smaller.
inline void mOrderF(F32 a, F32 b, F32& larger, F32& smaller)
{
   larger = mMaxF(a, b);
   smaller = mMinF(a, b);
}

// Degrees and radians, converted in double and narrowed to float.
inline F32 mDegToRad(F32 degrees)
{
   return F32(F64(degrees) * M_PI_D / 180.0);
}

inline F32 mRadToDeg(F32 radians)
{
   return F32(F64(radians) * 180.0 / M_PI_D);
}

// The integer part of v (rounded toward zero), saturated to the S32 range; NaN gives 0. A plain
// cast of an out-of-range float is undefined behaviour, so every float-to-integer conversion of
// values that may be out of range goes through here.
inline S32 mTruncToS32(F64 v)
{
   if (!(v == v))
      return 0;
   if (v >= 2147483647.0)
      return S32_MAX;
   if (v <= -2147483648.0)
      return S32_MIN;
   return S32(v);
}
