// The in-line codes of the engine's text: codes 1-7, 11, 12 and 14 pick a colour from the
// text's colour table, 15 returns to the anchor colour, 16 saves the colour and 17 restores
// it. Drawing applies them; measuring and line breaking skip them, since they draw nothing.
#pragma once

#include "platform/types.h"

namespace TextCodes
{
enum Code : UTF16
{
   Tab = 9,
   AnchorColor = 15,
   SaveColor = 16,
   RestoreColor = 17,
};

// The colour-table index a code picks, or -1 for a unit that picks none.
inline S32 colorIndexOf(UTF16 code)
{
   static constexpr S8 IndexOfCode[16] = {-1, 0, 1, 2, 3, 4, 5, 6, -1, -1, -1, 7, 8, -1, 9, -1};
   return code < 16 ? IndexOfCode[code] : -1;
}

// Whether the unit picks, returns to, saves or restores a colour.
inline bool isColorCode(UTF16 code)
{
   return colorIndexOf(code) >= 0 || (code >= AnchorColor && code <= RestoreColor);
}
} // namespace TextCodes
