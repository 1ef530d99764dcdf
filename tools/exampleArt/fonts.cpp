// Fills a font with the pixel letters of "Harbour Pixel" at each size the game's profiles ask
// for, every character the typeface has, and writes it as the font cache file the engine looks
// for in the game's font folder. The cache goes by the name of a face the machine has (its
// fonts are a dependency of the build), which the engine opens beside the cache for characters
// the pixel letters lack: so the game draws its own letters and finds every face it names.
#include "fonts.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "core/memStream.h"
#include "core/unicode.h"
#include "dgl/gFont.h"
#include "pixelFont.h"

#include <fstream>

namespace
{
const U32 FontSizes[] = {16, 24, 32, 48};
// The face the game's profiles name.
constexpr const char* CacheFaceName = "DejaVu Sans Mono";

bool writeFont(const std::string& folder, U32 size)
{
   std::unique_ptr<GFont> font(GFont::createFromPlatformFont(new HarbourPixelFont(size), CacheFaceName, size, 0));
   if (!font)
      return false;
   for (UTF16 code = 0x20; code < 0x7F; code++)
      font->getCharInfo(code);
   std::vector<U8> buffer(4 << 20);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   char name[256];
   std::snprintf(name, sizeof(name), "%s/%s %u (%s).uft", folder.c_str(), CacheFaceName, size,
                 getCharSetName(0));
   std::ofstream file(name, std::ios::binary);
   if (!font->write(stream) || !file.write(reinterpret_cast<const char*>(buffer.data()), stream.getPosition()))
   {
      std::fprintf(stderr, "exampleArt: could not write %s\n", name);
      return false;
   }
   return true;
}
} // namespace

bool makeFonts(const std::string& folder)
{
   bool written = true;
   for (U32 size : FontSizes)
      written &= writeFont(folder, size);
   return written;
}
