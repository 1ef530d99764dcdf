// The game window's recorded size and activity (see platform/platformWindowState.h).
#include "platform/platformWindowState.h"

namespace
{
// Both stay 0 until the first setWindowSize, which stores any value unchecked. No lock guards this
// state, so calls from several threads need ordering by the callers.
S32 sWindowWidth = 0;
S32 sWindowHeight = 0;
bool sWindowActive = true;
} // namespace

void Platform::getWindowSize(S32& width, S32& height)
{
   width = sWindowWidth;
   height = sWindowHeight;
}

void Platform::setWindowSize(S32 width, S32 height)
{
   sWindowWidth = width;
   sWindowHeight = height;
}

bool Platform::isWindowActive()
{
   return sWindowActive;
}

void Platform::setWindowActive(bool active)
{
   sWindowActive = active;
}
