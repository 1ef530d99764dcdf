// General script math functions: polynomial roots, rounding, formatting with a fixed number of
// decimals, and the scalar functions.
#include "console/consoleConstructor.h"
#include "platform/numberConversion.h"
#include "math/mMathFn.h"
#include "math/mSolver.h"
#include "console/library/bindings/mathScriptSupport.h"
#include "platform/platformString.h"

#include <cmath>

// Registers script functions that convert their text arguments to numbers, pass them to the
// engine's math layer or the C++ library, and hand back a number or a text. The two counts in each
// declaration are equal and include argv[0], so a body can index its arguments from argv[1]
// without testing argc. Functions with a single numeric result return it directly, while the
// polynomial solvers and mFloatLength write text into a buffer obtained from
// MathScript::resultBuffer. None of them depends on another having been called first.
ConsoleFunctionGroupBegin(GeneralMath,
                          "General math functions. Use these whenever possible, as they'll run much faster than "
                          "script equivalents.");

// The root fields past the root count are printed as 0.
ConsoleFunction(mSolveQuadratic, const char*, 4, 4,
                "(float a, float b, float c) Use the mSolveQuadratic function to find the real roots of "
                "a*x^2 + b*x + c = 0.\n"
                "@param a, b, c The coefficients.\n"
                "@return The number of roots, then two root fields, the smaller root first.")
{
   // Zeroed because all the slots are formatted below, whatever the count: a slot the solver
   // leaves unwritten must still hold a defined value.
   F32 roots[2] = {0, 0};
   // Coefficients 1, -3 and 2 give a count of 2 and the roots 1 and 2, so the result fields are 2,
   // 1 and 2.
   const U32 count = mSolveQuadratic(strToFloat(argv[1]), strToFloat(argv[2]), strToFloat(argv[3]), roots);
   // The caller reads the text after this function has ended, so it cannot be built in a local
   // array.
   char* buffer = MathScript::resultBuffer();
   // The count travels as a float so that one list call can format it with the roots; so small a
   // whole number is exact in F32.
   const F32 values[3] = {F32(count), roots[0], roots[1]};
   Number::formatGeneralList(buffer, MathScript::ResultSize, values, 3);
   return buffer;
}

ConsoleFunction(mSolveCubic, const char*, 5, 5,
                "(float a, float b, float c, float d) Use the mSolveCubic function to find the real roots of "
                "a*x^3 + b*x^2 + c*x + d = 0.\n"
                "@param a, b, c, d The coefficients.\n"
                "@return The number of roots, then three root fields in ascending order.")
{
   // A caller must go by the count, as a 0 field can be either a real root at zero or an unused
   // slot.
   F32 roots[3] = {0, 0, 0};
   const U32 count = mSolveCubic(strToFloat(argv[1]), strToFloat(argv[2]), strToFloat(argv[3]), strToFloat(argv[4]), roots);
   char* buffer = MathScript::resultBuffer();
   const F32 values[4] = {F32(count), roots[0], roots[1], roots[2]};
   // The last argument has to match the length of values: the count and three roots.
   Number::formatGeneralList(buffer, MathScript::ResultSize, values, 4);
   return buffer;
}

ConsoleFunction(mSolveQuartic, const char*, 6, 6,
                "(float a, float b, float c, float d, float e) Use the mSolveQuartic function to find the real "
                "roots of a*x^4 + b*x^3 + c*x^2 + d*x + e = 0.\n"
                "@param a, b, c, d, e The coefficients.\n"
                "@return The number of roots, then four root fields in ascending order.")
{
   F32 roots[4] = {0, 0, 0, 0};
   // Coefficients go from the highest power down, and absent powers are passed as 0: x^4 - 5x^2 +
   // 4 is 1, 0, -5, 0, 4, with the roots -2, -1, 1 and 2.
   const U32 count = mSolveQuartic(strToFloat(argv[1]), strToFloat(argv[2]), strToFloat(argv[3]), strToFloat(argv[4]),
                                   strToFloat(argv[5]), roots);
   char* buffer = MathScript::resultBuffer();
   const F32 values[5] = {F32(count), roots[0], roots[1], roots[2], roots[3]};
   Number::formatGeneralList(buffer, MathScript::ResultSize, values, 5);
   return buffer;
}

ConsoleFunction(mFloor, S32, 2, 2,
                "( val ) Use the mFloor function to round a number down.\n"
                "@param val The number.\n"
                "@return The largest whole number not above val.")
{
   // The floor comes before the conversion because truncation alone goes toward zero: -2.5 has to
   // become -3, not -2.
   return mTruncToS32(mFloorF(strToFloat(argv[1])));
}

ConsoleFunction(mRound, S32, 2, 2,
                "(float v) Use the mRound function to round a number: values from 0.5 up are raised to the "
                "next whole number, smaller values lowered.\n"
                "@param v The number.\n"
                "@return The ceiling of v when v is at least 0.5, otherwise its floor.")
{
   const F32 v = strToFloat(argv[1]);
   // The whole value is compared with 0.5, not its fraction: 2.1 gives 3, 0.4 gives 0 and -1.2
   // gives -2.
   return mTruncToS32(v >= 0.5f ? mCeilF(v) : mFloorF(v));
}

ConsoleFunction(mCeil, S32, 2, 2,
                "( val ) Use the mCeil function to round a number up.\n"
                "@param val The number.\n"
                "@return The smallest whole number not below val.")
{
   // The value is already whole when it is converted, so truncation drops nothing: 2.1 gives 3 and
   // -2.5 gives -2.
   return mTruncToS32(mCeilF(strToFloat(argv[1])));
}

ConsoleFunction(mFloatLength, const char*, 3, 3,
                "( val , numDecimals ) Use the mFloatLength function to write a number with a fixed count of "
                "decimals.\n"
                "@param val The number.\n"
                "@param numDecimals The count of decimals, 0 to 9 (any other count gives 9).\n"
                "@return The number as text, rounded to that many decimals.")
{
   // A writable array rather than a pointer to the literal, since the digit at index 2 is replaced
   // below.
   char format[] = "%.0f";
   const S32 decimals = strToInt(argv[2]);
   // Just one character is replaced, so the count must be a single digit: 2 makes the format
   // "%.2f", while -1 and 12 both fall back to 9.
   format[2] = char('0' + (decimals >= 0 && decimals <= 9 ? decimals : 9));
   char* buffer = MathScript::resultBuffer();
   // With 3.14159 and a count of 2 the text is 3.14. The size passed keeps the write within the
   // result buffer.
   strFormat(buffer, MathScript::ResultSize - 1, format, F64(strToFloat(argv[1])));
   return buffer;
}

ConsoleFunction(mAbs, F64, 2, 2,
                "( val ) Use the mAbs function to drop the sign of a number.\n"
                "@param val The number.\n"
                "@return The absolute value.")
{
   return mFabsF(strToFloat(argv[1]));
}

ConsoleFunction(mSqrt, F64, 2, 2,
                "( val ) Use the mSqrt function to compute a square root.\n"
                "@param val The number.\n"
                "@return The square root.")
{
   return mSqrtF(strToFloat(argv[1]));
}

ConsoleFunction(mPow, F64, 3, 3,
                "( val , power ) Use the mPow function to raise a number to a power.\n"
                "@param val The base.\n"
                "@param power The exponent.\n"
                "@return val to the power.")
{
   return mPowF(strToFloat(argv[1]), strToFloat(argv[2]));
}

ConsoleFunction(mLog, F64, 2, 2,
                "( val ) Use the mLog function to compute a natural logarithm.\n"
                "@param val The number.\n"
                "@return The logarithm to the base e.")
{
   // There is no range check here: zero gives minus infinity and a negative number gives NaN.
   return std::log(strToFloat(argv[1]));
}

ConsoleFunction(mSin, F64, 2, 2,
                "( val ) Use the mSin function to compute a sine.\n"
                "@param val The angle in radians.\n"
                "@return The sine.")
{
   // An angle in degrees has to go through mDegToRad first: 30 degrees is about 0.5236, whose sine
   // is 0.5.
   return mSinF(strToFloat(argv[1]));
}

ConsoleFunction(mCos, F64, 2, 2,
                "( val ) Use the mCos function to compute a cosine.\n"
                "@param val The angle in radians.\n"
                "@return The cosine.")
{
   return mCosF(strToFloat(argv[1]));
}

ConsoleFunction(mTan, F64, 2, 2,
                "( val ) Use the mTan function to compute a tangent.\n"
                "@param val The angle in radians.\n"
                "@return The tangent.")
{
   return std::tan(strToFloat(argv[1]));
}

ConsoleFunction(mAsin, F64, 2, 2,
                "( val ) Use the mAsin function to compute an arc sine.\n"
                "@param val The sine, from -1 to 1.\n"
                "@return The angle in radians.")
{
   // An argument outside -1 to 1 is not clamped and gives NaN.
   return std::asin(strToFloat(argv[1]));
}

ConsoleFunction(mAcos, F64, 2, 2,
                "( val ) Use the mAcos function to compute an arc cosine.\n"
                "@param val The cosine, from -1 to 1.\n"
                "@return The angle in radians.")
{
   return mAcosF(strToFloat(argv[1]));
}

ConsoleFunction(mAtan, F64, 3, 3,
                "( val ) Use the mAtan function to compute the angle of a slope given as rise and run.\n"
                "@param rise The rise (y).\n"
                "@param run The run (x).\n"
                "@return The angle in radians, from -pi to pi.")
{
   // Rise and run stay separate because their signs pick the quadrant: 1 and -1 give about 2.356,
   // whereas their quotient -1 alone would suggest -0.785.
   return mAtan2F(strToFloat(argv[1]), strToFloat(argv[2]));
}

ConsoleFunction(mRadToDeg, F64, 2, 2,
                "( val ) Use the mRadToDeg function to convert radians to degrees.\n"
                "@param val The angle in radians.\n"
                "@return The angle in degrees.")
{
   return mRadToDeg(strToFloat(argv[1]));
}

ConsoleFunction(mDegToRad, F64, 2, 2,
                "( val ) Use the mDegToRad function to convert degrees to radians.\n"
                "@param val The angle in degrees.\n"
                "@return The angle in radians.")
{
   return mDegToRad(strToFloat(argv[1]));
}

ConsoleFunction(mClamp, F64, 4, 4,
                "(float number, float min, float max) Use the mClamp function to keep a number within a range.\n"
                "@param number The number.\n"
                "@param min The lower bound.\n"
                "@param max The upper bound.\n"
                "@return number, raised to min or lowered to max when outside the range.")
{
   // The bounds are passed on as given, without being put in order, so min should not exceed max.
   // With bounds 0 and 10, 12 gives 10 and -3 gives 0.
   return mClampF(strToFloat(argv[1]), strToFloat(argv[2]), strToFloat(argv[3]));
}

// Must name the same group as the opening macro; functions meant for the group go above this line.
ConsoleFunctionGroupEnd(GeneralMath);
