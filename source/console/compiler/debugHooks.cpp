// The installed debugger hooks (see debugHooks.h).
#include "console/compiler/debugHooks.h"

DebugHooks gDebugHooks;
