// Reading the numbers of the 2D script methods' arguments (a point or a list may come as one
// argument whose text holds several elements separated by blanks, tabs or newlines), and the
// lists of ids they return.
#pragma once

#include "H2D/h2dVector.h"
#include "core/vector.h"

// The number of elements of the text; an empty text has none.
U32 h2dStringElementCount(const char* text);
// Elements index and index + 1 as a vector, or the zero vector when the text has too few.
h2dVector h2dParseVector(const char* text, U32 index = 0);

// The ids each followed by a space, in a result of 4096 characters; the ids that do not fit are
// left out after the warning.
const char* h2dIdListResult(const Vector<U32>& ids, const char* overflowWarning);
