// durnix loaded by path as the program loads it, drawing through its software Direct3D device
// into a window that lives in memory. Kept apart from the engine's headers: the device's types
// (its HDC among them) are its own.
#pragma once

#include "platform/types.h"

namespace DurnixMemoryWindow
{
// Loads the library, gives its device a window of that size in memory and makes the context.
// Prints why under the program's name and returns false when it cannot.
bool open(const char* program, S32 width, S32 height);
// An exported function of the library by name, or null.
void* function(const char* name);
// Ends the frame (the device's scene ends and the frame is presented into the window's memory)
// and begins the next one.
void endFrame();
// Deletes the context.
void close();
} // namespace DurnixMemoryWindow
