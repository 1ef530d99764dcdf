// Named profile regions around hot paths. The regions cost nothing until the profiler is
// built into the engine; the macros keep every call site in place for it.
#pragma once

// Opens a named region that ends with the enclosing scope.
#define PROFILE_SCOPE(name) ((void)0)
// Opens and closes a named region explicitly; every PROFILE_START has a matching PROFILE_END.
#define PROFILE_START(name) ((void)0)
#define PROFILE_END() ((void)0)
