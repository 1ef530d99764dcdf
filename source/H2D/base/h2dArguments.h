// Reading script arguments that carry several numbers: a position may come as one argument
// "x y" or as two, a rectangle as one argument of four numbers. Elements are separated by
// blanks, tabs or newlines.
#pragma once

#include "H2D/base/h2dVector.h"
#include "core/vector.h"
#include "math/mColor.h"

// The number of elements in the text; runs of separators count once, an empty text has none.
U32 h2dStringElementCount(const char* text);
// The element of that 0-based index, copied into one shared buffer that the next call
// overwrites; a single blank when there is no such element.
const char* h2dStringElement(const char* text, U32 index);
// Elements index and index + 1 as floats, or zero when the text has too few.
h2dVector h2dParseVector(const char* text, U32 index = 0);
// Elements index to index + 2 as floats, or all zero when the text has too few.
void h2dParsePoint3F(const char* text, U32 index, F32 out[3]);
// Elements index to index + 3 as integers, or all zero when the text has too few.
void h2dParseRectI(const char* text, U32 index, S32 out[4]);
// A colour of three or four elements, red green blue and alpha (1 when left out); false, with
// the colour untouched, for any other count.
bool h2dParseColour(const char* text, ColorF& colour);

// A vector given either as one argument of two numbers or as two arguments, starting at
// argv[first]; told apart by the element count of the first, and in the two-argument form the
// second holds one number too. Answers how many arguments the
// vector took (1 or 2), or 0 when neither form fits.
U32 h2dVectorArgument(S32 argc, const char** argv, S32 first, h2dVector& vector);

// Reads `wanted` numbers from the argCount arguments at args: each argument holds the same share
// of them, as one list of words or one number each. False when the arguments have another shape.
bool h2dReadNumbers(S32 argCount, const char** args, U32 wanted, F32* numbers);

// The ids each followed by a space, in a result of 4096 characters; the ids that do not fit are
// left out after the warning.
const char* h2dIdListResult(const Vector<U32>& ids, const char* overflowWarning);

// A mask of the numbers 0 to highest named from argv[2] on: one argument is a list of words,
// several are one number each. A number out of range is skipped with the refusal, which takes
// it as its one "%d".
U32 h2dReadNumberMask(S32 argc, const char** argv, U32 highest, const char* refusal);
