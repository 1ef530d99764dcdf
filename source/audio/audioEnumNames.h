// The OpenAL enum names scripts may use, with what each may be used for.
#pragma once

#include "gl/alTypes.h"

namespace AudioEnumNames
{
enum Flags : U32
{
   Source = 0x01,
   Listener = 0x02,
   Context = 0x04,
   Get = 0x10,
   Set = 0x20,
   Int = 0x40,
   Float = 0x80,
   Float3 = 0x100,
   FloatVector = 0x200,
};

// The value of the first row named name (without regard to case) whose flags hold every flag
// asked for; -1 when none does.
ALenum lookup(const char* name, U32 flags);
} // namespace AudioEnumNames
