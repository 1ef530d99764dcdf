// The wall clock the GUI animates by: the platform's real milliseconds, or readings a test
// sets, since real time differs between runs.
#pragma once

#include "platform/types.h"

namespace GuiClock
{
// Milliseconds of the set reading when one is set, else Platform::getRealMilliseconds.
U32 getMilliseconds();
// Fixes the clock at a reading until clearReading.
void setReading(U32 milliseconds);
void clearReading();
} // namespace GuiClock
