// ASCII case folding for interned names and hash keys: only A-Z change, whatever the locale.
#pragma once

#include "platform/types.h"

constexpr U8 asciiToLower(U8 c)
{
   return (c >= 'A' && c <= 'Z') ? U8(c + ('a' - 'A')) : c;
}
