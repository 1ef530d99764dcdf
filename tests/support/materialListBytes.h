// Material list streams made by the tests: the binary form (tag byte, count, length-prefixed
// names), the text form (one name a line), and the little-endian values shape lists append.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/types.h"

namespace MaterialListBytes
{
template <class T>
void put(std::string& out, T value)
{
   char bytes[sizeof(T)];
   std::memcpy(bytes, &value, sizeof(T));
   out.append(bytes, sizeof(T));
}

// The binary form with the given count (the names' own count unless told otherwise).
inline std::string binary(const std::vector<std::string>& names, S64 count = -1)
{
   std::string out(1, char(1));
   put(out, U32(count < 0 ? names.size() : U64(count)));
   for (const std::string& name : names)
   {
      out += char(U8(name.size()));
      out += name;
   }
   return out;
}

// The lines joined with the line end.
inline std::string text(const std::vector<std::string>& lines, const std::string& lineEnd = "\n")
{
   std::string out;
   for (const std::string& line : lines)
      out += line + lineEnd;
   return out;
}
} // namespace MaterialListBytes
