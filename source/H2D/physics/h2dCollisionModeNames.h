// The script names of the collision detection and response modes.
#pragma once

#include "platform/types.h"

// The mode of a name, compared without regard to case; a name outside the table gives
// H2D_DETECTION_INVALID or H2D_RESPONSE_INVALID, which the body refuses.
U32 h2dCollisionDetectionFromName(const char* name);
U32 h2dCollisionResponseFromName(const char* name);
// The name of a mode, or "Undefined" for one outside the table.
const char* h2dCollisionDetectionName(U32 mode);
const char* h2dCollisionResponseName(U32 mode);
