// Text results of the console's script functions: copies of texts into return buffers of the
// string stack, so that a result stays valid after its source changes.
#pragma once

#include "platform/types.h"

namespace ConsoleResult
{
// A return buffer holding the first length bytes of text and a terminator.
char* copy(const char* text, U32 length);
// A return buffer holding the whole text.
char* copy(const char* text);
} // namespace ConsoleResult
