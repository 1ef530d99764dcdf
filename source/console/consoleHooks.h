// The return buffer under the name the script functions use.
#pragma once

#include "platform/types.h"

namespace Con
{
// A return buffer of at least size bytes on the string stack (Con::getReturnBuffer).
char* returnBuffer(U32 size);
} // namespace Con
