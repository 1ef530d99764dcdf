// How deep the calling thread's stack may still grow: recursive walks over deep input (the
// parser, the code generator's passes over a syntax tree, nested script runs) check their frame
// against this limit and stop with an error instead of running off the end of the stack.
#pragma once

#include "platform/types.h"

namespace Platform
{
// C++ stack every recursive walk keeps free below its deepest frame, for the error report, the
// native code it calls and the callers that unwind.
constexpr U32 StackReserve = 256 * 1024;

// The lowest address this thread's stack may reach while keeping reserve bytes free for error
// reports and callers (a small stack keeps half of itself free instead). Worked out once per
// thread.
const char* getStackLimit(U32 reserve);

// The caller's own frame address, to compare against getStackLimit.
inline const char* currentStackPosition()
{
   return static_cast<const char*>(__builtin_frame_address(0));
}
} // namespace Platform
