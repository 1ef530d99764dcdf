// Copying text into the fixed buffers of the text controls without splitting a character: a
// UTF-8 copy stops before a sequence that would not fit whole.
#pragma once

#include "platform/types.h"

// Copies at most maxBytes bytes of text (and never more than size - 1) into destination and
// terminates it; the cut falls before the first byte of a character that would not fit whole.
// Returns the bytes copied.
U32 copyTextCut(char* destination, U32 size, const char* text, U32 maxBytes);
