// Growing texts for what action maps write: binding lists and saved lines, which have no
// length limit.
#pragma once

#include "core/vector.h"

namespace ActionMapText
{
// Appends the text (without its terminator); the vector stays unterminated.
void append(Vector<char>& text, const char* piece);
// Appends a short formatted piece (a number or a name, at most 127 bytes).
void appendf(Vector<char>& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Terminates the text and gives it as a C string.
const char* finish(Vector<char>& text);
} // namespace ActionMapText
