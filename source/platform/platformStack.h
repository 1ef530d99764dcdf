// How deep the calling thread's stack may still grow: recursive walks over deep input (the
// code generator's passes over a syntax tree) check their frame against this limit and stop
// with an error instead of running off the end of the stack.
#pragma once

#include "platform/types.h"

namespace Platform
{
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
