// Shared pieces of the game tests (see gameTestSupport.h).
#include "game/gameTestSupport.h"

#include <algorithm>

#include "console/console.h"

namespace GameTest
{
namespace
{
// captureLine is a plain function and finds the live capture through this pointer. Keep one
// capture at a time: each constructor overwrites the pointer and each destructor clears it.
ConsoleCapture* gCapture = nullptr;

void captureLine(U32, const char* line)
{
   if (gCapture)
      gCapture->lines.push_back(line);
}
} // namespace

ConsoleCapture::ConsoleCapture()
{
   gCapture = this;
   Con::addConsumer(captureLine);
}

ConsoleCapture::~ConsoleCapture()
{
   Con::removeConsumer(captureLine);
   gCapture = nullptr;
}

bool ConsoleCapture::contains(const std::string& text) const
{
   // Matches a whole line, not part of one.
   return std::find(lines.begin(), lines.end(), text) != lines.end();
}
} // namespace GameTest
