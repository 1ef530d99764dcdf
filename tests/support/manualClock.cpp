// The test clock (see manualClock.h).
#include "support/manualClock.h"

// Stands in for the platform's clock: construction installs the object, destruction uninstalls it,
// and both kinds of wait log themselves before moving time through advance().
ManualClock::ManualClock()
{
   Platform::setClockSource(this);
}

ManualClock::~ManualClock()
{
   Platform::setClockSource(nullptr);
}

bool ManualClock::queryFrequency(S64& countsPerSecond)
{
   countsPerSecond = frequency;
   return hasCounter;
}

bool ManualClock::readCounter(S64& count)
{
   count = counter;
   return hasCounter;
}

void ManualClock::sleep(U32 ms)
{
   waits.push_back("sleep:" + std::to_string(ms));
   advance(ms);
}

void ManualClock::waitForInput(U32 ms)
{
   waits.push_back("wait:" + std::to_string(ms));
   advance(ms);
}

void ManualClock::advance(U32 ms)
{
   // Multiplying before dividing keeps short steps exact: 5 ms at a frequency of 1000000 adds 5000
   // counts.
   counter += S64(ms) * frequency / 1000;
   ticks += ms;
}
