// Fuzzes the font cache file reader: any input gives a font whose glyphs, sheets and code
// table agree with each other, or a failed result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "dgl/gFont.h"
#include "dgl/textureManager.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"

#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Sheets are registered textures; with the window counted inactive no GL work is done.
   static const bool started = (FuzzSupport::startConsole(), FrameAllocator::init(FrameAllocator::DefaultSize),
                                Platform::setWindowActive(false), TextureManager::create(), true);
   (void)started;
   using FuzzSupport::check;
   if (size > (1u << 18))
      return 0;
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   GFont font;
   const U32 waterMark = FrameAllocator::getWaterMark();
   if (font.read(stream))
   {
      const U32 glyphs = font.getGlyphs().size();
      for (const GFont::Glyph& glyph : font.getGlyphs())
         check(!glyph.hasSheet() || glyph.sheetIndex < font.getSheetCount());
      for (U32 code = 0; code < GFont::RemapSize; code++)
      {
         const S32 index = font.getRemap(UTF16(code));
         check(index >= -1 && index < S32(glyphs));
         if (index != -1)
            font.getCharInfo(UTF16(code));
      }
      // Measuring and breaking reach every mapped glyph; a font read from a file adds none.
      const UTF16 text[] = {'A', ' ', 'b', '\t', 0x4E2D, 0};
      font.getStrNWidthPrecise(text, 5);
      font.getBreakPos(text, 5, 40, true);
      check(font.getGlyphs().size() == glyphs);
      // What it read, it writes again (sheets written as PNG take at most about 70 KB each).
      if (font.getSheetCount() <= 16)
      {
         std::vector<uint8_t> out((1u << 20) + font.getSheetCount() * (80u << 10) + glyphs * 32u);
         MemStream written(U32(out.size()), out.data());
         check(font.write(written));
      }
   }
   check(FrameAllocator::getWaterMark() == waterMark);
   return 0;
}
