// The chunked sprite's script methods.
#include "H2D/base/h2dArguments.h"
#include "H2D/sprites/h2dChunkedSprite.h"

#include "console/console.h"
#include "console/consoleConstructor.h"

#include <cstdlib>

namespace
{
// Reads leading digits only, so "3.7" gives 3. Text without a number gives 0, which setRepeat
// raises to 1 with a warning.
S64 repeatCount(const char* text)
{
   return std::strtoll(text, nullptr, 10);
}
} // namespace

ConsoleMethod(h2dChunkedSprite, setChunkedImage, bool, 3, 3, "(chunkedImageName$) - Sets Chunked-Image.")
{
   return object->setChunkedImage(argv[2]);
}

ConsoleMethod(h2dChunkedSprite, setRepeat, void, 3, 4, "(repeatX / repeatY) - Sets the Repeat X/Y repetition.")
{
   if (argc == 3 && h2dStringElementCount(argv[2]) == 2)
   {
      // Converted before the second element is fetched, so the first text need not outlive that
      // call.
      const S64 repeatX = repeatCount(h2dStringElement(argv[2], 0));
      object->setRepeat(repeatX, repeatCount(h2dStringElement(argv[2], 1)));
   }
   else if (argc == 4)
      object->setRepeat(repeatCount(argv[2]), repeatCount(argv[3]));
   else
      Con::warnf("h2dChunkedSprite::setRepeat() - Invalid number of parameters!");
}
