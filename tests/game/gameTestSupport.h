// Shared pieces of the game tests: console capture.
#pragma once

#include <string>
#include <vector>

namespace GameTest
{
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
