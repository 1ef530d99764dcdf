// Starting another program: a new process given an argument vector, never a shell, so no
// argument is ever read as a command.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Starts program with argv (argv[0] first, ending with null) and the engine's environment, in
// directory (the working folder when null or empty). With searchPath a program name without '/'
// is looked up on $PATH; without it program must be an absolute path. The process id, or 0,
// with a console error, when no process started. The caller waits for the process
// (waitForProcess) or hands it to reapProcess.
U32 startProcess(const char* program, const char* const* argv, const char* directory, bool searchPath);
// Checks whether the process has ended, waiting at most timeoutMs milliseconds; true once it
// has ended (it is then reaped and its id is no longer valid).
bool waitForProcess(U32 processId, U32 timeoutMs);
// Reaps the process in the background when it ends, so that it never lingers as a zombie.
void reapProcess(U32 processId);
// Starts a program that is reaped in the background; true when the process started. A start
// hook, when installed, receives the start instead.
bool spawnProcess(const char* program, const char* const* argv, bool searchPath);
} // namespace Platform

namespace PlatformProcess
{
// Receives every spawnProcess start in place of the system (for tests); returns the start's
// result. A seam kept on purpose: what a started program does differs between machines.
typedef bool (*SpawnHook)(const char* program, const char* const* argv, bool searchPath);

// Installs the hook; null restores real starts.
void setSpawnHook(SpawnHook hook);
} // namespace PlatformProcess
