// Escape sequences of script string literals: collapsing them into the bytes they stand for,
// and writing any text back in escaped form so that collapsing gives it back.
#pragma once

#include "platform/types.h"

// Rewrites the escapes of the NUL-terminated text in place: "\xHH" (two hexadecimal digits),
// "\c" with a digit or r, p, o (colour bytes), "\n", "\r", "\t", and a backslash before any
// other character gives that character. Returns false on a malformed escape (a "\x" without
// two hexadecimal digits or standing for the byte 0, "\c" with anything else); the text is
// then rewritten up to the bad escape and left as it was after it. A text never begins with
// byte 1: "\c0" at its start gives the bytes 2, 1. A backslash that ends the text stays.
bool collapseEscape(char* text);

// Writes the escaped form of source into destination and returns the destination's
// terminating NUL. The destination must hold four bytes for each source byte plus one.
char* expandEscape(char* destination, const char* source);
