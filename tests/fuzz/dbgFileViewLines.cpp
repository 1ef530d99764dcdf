// Fuzzes the debugger's file view on any file text: the lines hold no tab, carriage return or
// line feed, the grid has one row per line, and the search's matches stay inside their lines
// however often it runs on. The first byte gives the length of the search text that follows;
// the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "gui/controls/console/dbgFileView.h"
#include "sim/simBase.h"

#include "fuzzSupport.h"

namespace
{
bool startView()
{
   FuzzSupport::startConsole();
   Sim::initDictionaries();
   return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool started = startView();
   (void)started;
   using FuzzSupport::check;
   if (size < 1 || size > 8192)
      return 0;
   const size_t needleLength = std::min<size_t>(data[0] % 33, size - 1);
   const std::string needle(reinterpret_cast<const char*>(data + 1), needleLength);
   const std::string text(reinterpret_cast<const char*>(data + 1 + needleLength), size - 1 - needleLength);

   DbgFileView view;
   view.setText(text.data(), U32(text.size()));
   check(view.getSize().y == S32(view.getLines().size()));
   for (const DbgFileView::FileLine& line : view.getLines())
      check(line.text.find_first_of("\t\r\n") == std::string::npos);

   for (int search = 0; search < 4; search++)
   {
      if (!view.findString(needle.c_str()))
      {
         check(view.getFindLine() == -1 && view.getBlockStart() == -1);
         continue;
      }
      const std::string& line = view.getLines()[size_t(view.getFindLine())].text;
      check(view.getBlockStart() >= 0 && view.getBlockEnd() <= S32(line.size()));
      // The search text ends at its first zero byte.
      check(view.getBlockEnd() - view.getBlockStart() == S32(strlen(needle.c_str())));
   }
   return 0;
}
