// The number formats scripts give the number field: a printf format is taken only when it holds
// exactly one float conversion with small width and precision and no other conversion, so that
// printing a value can neither read a missing argument nor overrun its buffer.
#pragma once

#include "platform/types.h"

// True for text around one conversion of the form %[flags][width][.precision](f|e|E|g|G), with
// width and precision of at most two digits; "%%" may appear anywhere.
bool isSafeFloatFormat(const char* format);
