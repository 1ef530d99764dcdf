// Fuzzes FileObject's line reading over a file made of the input. Every line read must be the
// text up to the next CR or LF, peekLine must show its first 511 characters without moving
// on, and the lines with their ends must account for the whole file.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/memStream.h"
#include "sim/fileObjects/fileObject.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   const std::string text(reinterpret_cast<const char*>(data), size);
   FileObject file;
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   check(file.readText(stream, U32(size)));

   size_t consumed = 0;
   while (!file.isEOF())
   {
      char peeked[FileObject::PeekBufferSize];
      file.peekLine(peeked, sizeof(peeked));
      std::string line = file.readLine();

      size_t end = text.find_first_of("\r\n", consumed);
      std::string expected = text.substr(consumed, end == std::string::npos ? std::string::npos : end - consumed);
      // A NUL inside the line ends the text the script sees there.
      check(line == expected.substr(0, expected.find('\0')));
      std::string expectedPeek = expected.substr(0, FileObject::PeekBufferSize - 1);
      check(std::string(peeked) == expectedPeek.substr(0, expectedPeek.find('\0')));

      if (end == std::string::npos)
         consumed = size;
      else
         consumed = end + ((text[end] == '\r' && end + 1 < size && text[end + 1] == '\n') ? 2 : 1);
   }
   check(consumed == size);
   check(std::strcmp(file.readLine(), "") == 0);
   return 0;
}
