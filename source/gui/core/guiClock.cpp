// The GUI's wall clock with its settable reading.
#include "gui/core/guiClock.h"

#include "platform/platformTime.h"

namespace
{
bool sReadingSet = false;
U32 sReading = 0;
} // namespace

U32 GuiClock::getMilliseconds()
{
   return sReadingSet ? sReading : Platform::getRealMilliseconds();
}

void GuiClock::setReading(U32 milliseconds)
{
   sReadingSet = true;
   sReading = milliseconds;
}

void GuiClock::clearReading()
{
   sReadingSet = false;
}
