// Collects the lines printed on the console between startConsoleCapture and
// takeConsoleCapture, one per line with a line feed, for tests that check a message.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace ConsoleCaptureDetail
{
inline std::string gText;
inline bool gCapturing = false;

inline void collect(U32, const char* line)
{
   gText += line;
   gText += '\n';
}
} // namespace ConsoleCaptureDetail

inline void startConsoleCapture()
{
   ConsoleCaptureDetail::gText.clear();
   if (!ConsoleCaptureDetail::gCapturing)
      Con::addConsumer(ConsoleCaptureDetail::collect);
   ConsoleCaptureDetail::gCapturing = true;
}

inline std::string takeConsoleCapture()
{
   if (ConsoleCaptureDetail::gCapturing)
      Con::removeConsumer(ConsoleCaptureDetail::collect);
   ConsoleCaptureDetail::gCapturing = false;
   return ConsoleCaptureDetail::gText;
}

// What the console printed while run ran.
inline std::string consoleOutputOf(const std::function<void()>& run)
{
   startConsoleCapture();
   run();
   return takeConsoleCapture();
}
