// The platform back end's start-up, per-frame step and shutdown, the background test and the
// mouse lock. (The quit message is posted through platformWin32/platformQuit.h; the window's
// size and activity are recorded in platform/platformWindowState.h.)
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
void setMouseLock(bool locked);
} // namespace Platform
