// Fuzzes the language file reader: every string it keeps lies within the input, in order.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/memStream.h"
#include "i18n/langFile.h"

#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startStringTable();
   if (size > 1 << 16)
      return 0;
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   LangFile file("fuzz");
   if (!file.load(&stream))
      std::abort();
   // Each string took its length byte and at least its characters from the input.
   size_t used = 0;
   for (U32 id = 0; id < file.getStringCount(); id++)
   {
      const char* text = file.getString(id);
      if (!text)
         std::abort();
      size_t length = std::strlen(text);
      if (length > 255 || used + 1 + length > size || std::memcmp(text, data + used + 1, length) != 0)
         std::abort();
      used += 1 + data[used];
   }
   if (file.getString(file.getStringCount()))
      std::abort();
   return 0;
}
