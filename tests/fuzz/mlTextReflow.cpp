// Fuzzes the layout of marked-up text: any text, laid out at any width from 1 to 511 pixels,
// gives lines and atoms that stay inside the text, and the layout queries and the stripping of
// mark-up stay inside their buffers. The first two bytes choose the width; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "dgl/gFont.h"
#include "dgl/textureManager.h"
#include "gui/controls/text/guiMLTextCtrl.h"
#include "gui/core/guiProfile.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winFont.h"
#include "sim/simBase.h"

#include "fuzzSupport.h"

namespace
{
GuiControlProfile* startLayout()
{
   FuzzSupport::startConsole();
   Sim::initDictionaries();
   FrameAllocator::init(FrameAllocator::DefaultSize);
   // Glyph sheets are registered textures; with the window counted inactive no GL work is done.
   Platform::setWindowActive(false);
   TextureManager::create();
   ResourceManager::create();
   registerFontResourceType();
   initFontSurface();
   // Font cache files go to a folder of the run's own.
   const std::filesystem::path folder = FuzzSupport::freshFolder("mlTextReflowFuzz");
   std::filesystem::create_directories(folder / "fonts");
   setenv("XDG_DATA_HOME", folder.c_str(), 1);
   Con::setVariable("$GUI::fontCacheDirectory", (folder / "fonts").c_str());
   GuiControlProfile* profile = new GuiControlProfile;
   profile->mFontType = StringTable::insert("DejaVu Sans");
   profile->mFontSize = 12;
   return profile;
}
} // namespace

// Fontconfig keeps the blocks it parsed its configuration into until FcFini, which a process
// sharing fontconfig cannot call; its first face look-up would otherwise count as a leak.
extern "C" const char* __lsan_default_suppressions()
{
   return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static GuiControlProfile* const profile = startLayout();
   using FuzzSupport::check;
   if (size < 2 || size > 4096)
      return 0;
   const S32 width = 1 + ((S32(data[0]) << 8 | data[1]) & 511);
   const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

   GuiMLTextCtrl control;
   control.changeProfile(profile);
   control.resize(Point2I(0, 0), Point2I(width, 20));
   control.setText(text.c_str(), U32(text.size()));
   control.reflow();

   const U32 length = control.getTextBuffer().length();
   S32 lastY = 0;
   for (const GuiMLTextCtrl::LayoutLine* line = control.getLines(); line; line = line->next)
   {
      check(line->y >= lastY);
      lastY = line->y;
      check(line->textStart + line->length <= length);
      for (const GuiMLTextCtrl::TextAtom* atom = line->atoms; atom; atom = atom->next)
         check(atom->textStart + atom->length <= length);
   }
   for (const Point2I& point : {Point2I(0, 0), Point2I(width / 2, 10), Point2I(width + 5, lastY + 50)})
   {
      const S32 position = control.getTextPosition(point);
      check(position >= -1 && position <= S32(length));
      control.findHitAtom(point);
   }
   control.setCursorPosition(S32(length / 2));
   Point2I top, bottom;
   control.getCursorPositionAndColor(top, bottom);
   check(bottom.y >= top.y);

   char stripped[64];
   check(strlen(stripMLControlChars(text.c_str(), stripped, sizeof(stripped))) < sizeof(stripped));

   // Every face and size an input names stays loaded until purged; a long run would pile them up.
   static U32 runs = 0;
   if (++runs % 256 == 0)
      gResourceManager->purge();
   return 0;
}
