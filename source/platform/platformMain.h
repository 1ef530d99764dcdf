// The platform layer's start-up, per-frame step and shutdown, the window size and the mouse
// lock. (The quit message is posted through platform/platformQuit.h.)
#pragma once

#include "platform/types.h"

namespace Platform
{
// Sets $platform, starts the text console stand-in and marks the platform initialised.
void init();
// Releases the single-instance lock, unlocks the mouse and stops the text console stand-in.
void shutdown();
// The per-frame platform step: the message pump, which posts a QuitEvent once the quit
// message has been posted, and the background test.
void process();
// True while a window of another process is in front; frame pacing then waits longer.
bool isInBackground();
// True while the game's window is active: GL work is allowed only then.
bool isWindowActive();
// The stored client size of the window.
void getWindowSize(S32& width, S32& height);
void setWindowSize(S32 width, S32 height);
void setMouseLock(bool locked);
} // namespace Platform
