// The names of the GL blend factors that scripts give scene objects and particle emitters.
#pragma once

#include "platform/types.h"

// Case-insensitive; -1 for a name not in the source (respectively destination) table.
S32 h2dGetSrcBlendFactorValue(const char* name);
S32 h2dGetDstBlendFactorValue(const char* name);
// "" for a value not in the table.
const char* h2dGetSrcBlendFactorName(U32 value);
const char* h2dGetDstBlendFactorName(U32 value);
