// Growing texts for binding lists and saved lines.
#include "sim/actionMapText.h"

#include <cstdarg>
#include <cstring>

#include "platform/platformString.h"

// Grows the vector by the piece's length and copies the piece in. The old size is taken first as
// the write offset, and address() is read after growing, since growth may move the storage.
void ActionMapText::append(Vector<char>& text, const char* piece)
{
   const U32 length = strLength(piece);
   if (length == 0)
      return;
   const U32 start = text.size();
   text.increment(length);
   std::memcpy(text.address() + start, piece, length);
}

void ActionMapText::appendf(Vector<char>& text, const char* format, ...)
{
   char piece[128];
   va_list args;
   va_start(args, format);
   strFormatV(piece, sizeof(piece), format, args);
   va_end(args);
   append(text, piece);
}

const char* ActionMapText::finish(Vector<char>& text)
{
   // The zero becomes part of the vector, so anything appended afterwards would lie behind it and
   // be missed by C string readers.
   text.push_back(0);
   return text.address();
}
