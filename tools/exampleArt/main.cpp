// exampleArt <folder>: makes the example game's pictures, sounds and fonts under the folder
// (art/, sounds/ and fonts/) and the tools' pictures (tools/gui/images/), so that everything
// a game shows and plays is made by the project. The build runs it; scripts/run-example,
// scripts/new-game and the games' tests copy its output beside the game's scripts.
#include <cstdio>
#include <filesystem>

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "dgl/textureManager.h"
#include "fonts.h"
#include "pictures.h"
#include "platform/platformWindowState.h"
#include "sounds.h"
#include "toolImages.h"

int main(int argc, char** argv)
{
   if (argc != 2)
   {
      std::fprintf(stderr, "usage: exampleArt <folder>\n");
      return 2;
   }
   const std::string folder = argv[1];
   for (const char* part : {"art", "sounds", "fonts", "tools/gui/images"})
      std::filesystem::create_directories(folder + "/" + part);

   // The fonts keep their sheets as textures: the texture manager holds them without a window.
   StringTable::create();
   Con::init();
   FrameAllocator::init(FrameAllocator::DefaultSize);
   Platform::setWindowActive(false);
   TextureManager::create();

   const bool made = drawPictures(folder + "/art") && makeSounds(folder + "/sounds") && makeFonts(folder + "/fonts") &&
                     drawToolImages(folder + "/tools/gui/images");
   TextureManager::destroy();
   return made ? 0 : 1;
}
