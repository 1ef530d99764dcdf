// Starting another program: a new process given an argument vector, never a shell, so no
// argument is ever read as a command. The started program is reaped in the background.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Starts program with argv (argv[0] first, ending with null) and the engine's environment.
// With searchPath a program name without '/' is looked up on $PATH; without it program must
// be an absolute path. True when the process started; false, with a console error, otherwise.
bool spawnProcess(const char* program, const char* const* argv, bool searchPath);
} // namespace Platform

namespace PlatformProcess
{
// Receives every start in place of the system (for tests); returns the start's result. A seam
// kept on purpose: what a started program does differs between machines.
typedef bool (*SpawnHook)(const char* program, const char* const* argv, bool searchPath);

// Installs the hook; null restores real starts.
void setSpawnHook(SpawnHook hook);
} // namespace PlatformProcess
