// Shared pieces of the game tests: a fake millisecond clock and console capture.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace GameTest
{
// A millisecond clock the test moves.
extern U32 fakeNow;
U32 fakeClock();

// The console lines printed while it exists.
class ConsoleCapture
{
public:
   ConsoleCapture();
   ~ConsoleCapture();
   ConsoleCapture(const ConsoleCapture&) = delete;
   ConsoleCapture& operator=(const ConsoleCapture&) = delete;

   bool contains(const std::string& text) const;
   std::vector<std::string> lines;
};
} // namespace GameTest
