// The texture manager for tests that load textures without a window: GL work is held back
// (the window counts as inactive), so entries keep their bitmaps until a window would take
// them.
#pragma once

#include "dgl/textureManager.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"

namespace TextureStart
{
inline void startWithoutWindow()
{
   Platform::setWindowActive(false);
   if (!TextureManager::isCreated())
      TextureManager::create();
}

inline void stop()
{
   if (TextureManager::isCreated())
      TextureManager::destroy();
   Platform::setWindowActive(true);
}
} // namespace TextureStart
