// The script's number conversions (see numberConversion.h).
#include "platform/numberConversion.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
U32 terminate(char* out, std::to_chars_result result)
{
   *result.ptr = 0;
   return U32(result.ptr - out);
}
} // namespace

U32 Number::formatInt(char* out, S64 value)
{
   return terminate(out, std::to_chars(out, out + TextSize - 1, value));
}

U32 Number::formatGeneral(char* out, F64 value)
{
   return terminate(out, std::to_chars(out, out + TextSize - 1, value, std::chars_format::general, 6));
}

U32 Number::formatFloat(char* out, F64 value)
{
   if (std::fabs(value) < WholeNumberLimit && value == std::trunc(value))
      return formatInt(out, S64(value));
   return formatGeneral(out, value);
}

U32 Number::formatFixed(char* out, F64 value)
{
   // A whole number the integer digits hold exactly, the usual case, is its integer's text,
   // written far quicker (-0 keeps its sign, as "%.0f" writes it).
   if (value > -1e15 && value < 1e15 && F64(S64(value)) == value && !(value == 0 && std::signbit(value)))
      return formatInt(out, S64(value));
   return terminate(out, std::to_chars(out, out + FixedTextSize - 1, value, std::chars_format::fixed, 0));
}

U32 Number::formatGeneralList(char* out, U32 size, const F32* values, U32 count)
{
   if (size == 0)
      return 0;
   U32 used = 0;
   for (U32 i = 0; i < count && used + 1 < size; i++)
   {
      char text[TextSize + 1];
      U32 length = 0;
      if (i > 0)
         text[length++] = ' ';
      length += formatGeneral(text + length, values[i]);
      U32 room = size - 1 - used;
      U32 copied = length < room ? length : room;
      std::memcpy(out + used, text, copied);
      used += copied;
   }
   out[used] = 0;
   return used;
}
