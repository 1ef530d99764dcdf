// Fuzz target for the UTF-8 / UTF-16 conversions and the wide string buffer: any bytes
// convert without reading or writing out of bounds, give no surrogate units, and survive a
// round trip through UTF-8 unchanged.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/unicode.h"
#include "core/wideStringBuffer.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size == 0)
      return 0;
   // The first byte sizes the bounded destinations; the rest is the text.
   U32 limit = data[0];
   std::vector<char> text(data + 1, data + size);
   text.push_back(0);

   UTF16* wide = convertUTF8toUTF16_create(text.data());
   U32 length = utf16Length(wide);
   check(length <= std::strlen(text.data()));
   for (U32 i = 0; i < length; i++)
      check(wide[i] < 0xD800 || wide[i] > 0xDFFF);

   // UTF-16 that came out of the decoder encodes and decodes back to itself.
   UTF8* narrow = convertUTF16toUTF8_create(wide);
   UTF16* again = convertUTF8toUTF16_create(narrow);
   check(utf16Length(again) == length && std::memcmp(again, wide, length * sizeof(UTF16)) == 0);

   std::vector<UTF16> smallWide(limit + 1, 0x7777);
   U32 written = convertUTF8toUTF16(text.data(), smallWide.data(), limit);
   check(limit == 0 ? smallWide[0] == 0x7777 : written < limit && smallWide[written] == 0);
   check(smallWide[limit] == 0x7777);
   std::vector<char> smallNarrow(limit + 1, 'x');
   written = convertUTF16toUTF8(wide, smallNarrow.data(), limit);
   check(limit == 0 ? smallNarrow[0] == 'x' : written < limit && smallNarrow[written] == 0);
   check(smallNarrow[limit] == 'x');

   WideStringBuffer buffer(text.data());
   check(buffer.length() == length);
   buffer.insert(limit % (length + 1), wide);
   buffer.cut(limit / 2, limit);
   check(std::strlen(buffer.getPtr8()) <= 3 * buffer.length());
   WideStringBuffer part = buffer.substring(limit / 3, limit);
   check(part.length() <= buffer.length());

   delete[] wide;
   delete[] narrow;
   delete[] again;
   return 0;
}
