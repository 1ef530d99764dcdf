// The chunked sprite's picture and repeat counts.
#include "H2D/sprites/h2dChunkedSprite.h"

#include "console/console.h"

#include <algorithm>

// Both setters check their input before the drawing relies on it. A name that fails leaves the
// picture held before, while repeat counts are clamped and stored even after a warning, so the
// drawing can divide by them.
IMPLEMENT_CONSOLE_CLASS(h2dChunkedSprite);

bool h2dChunkedSprite::setChunkedImage(const char* name)
{
   if (!name || !name[0])
      return false;
   h2dChunkedImageDatablock* chunkedImage = dynamic_cast<h2dChunkedImageDatablock*>(Sim::findObject(name));
   if (!h2dIsDatablockValid(chunkedImage))
   {
      Con::warnf("h2dChunkedSprite::setChunkedImage() - h2dChunkedImageDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   mChunkedImage = chunkedImage;
   return true;
}

void h2dChunkedSprite::setRepeat(S64 repeatX, S64 repeatY)
{
   if (repeatX < 1 || repeatY < 1)
      Con::warnf("h2dChunkedSprite::setRepeat() - Repeats cannot be less than one!");
   if (repeatX > MaxRepeat || repeatY > MaxRepeat)
      Con::warnf("h2dChunkedSprite::setRepeat() - Repeats cannot be more than %d!", S32(MaxRepeat));
   // Clamped while still 64-bit: narrowed first, -1 would turn into 4294967295 and end up as 256
   // instead of 1.
   mRepeatX = U32(std::clamp<S64>(repeatX, 1, MaxRepeat));
   mRepeatY = U32(std::clamp<S64>(repeatY, 1, MaxRepeat));
}
