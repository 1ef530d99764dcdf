// The image readers' error messages, naming the file being read.
#include "dgl/imageReadErrors.h"

#include <cstdarg>

#include "console/console.h"
#include "core/readingFile.h"
#include "platform/platformString.h"

// Formats the caller's printf-style message into a fixed buffer of 1024 bytes, then prints it
// behind the reader's name and whatever file ReadingFile gives at the time of the call.
const char* ImageRead::currentFile()
{
   const char* path = ReadingFile::current();
   return path ? path : "(stream)";
}

void ImageRead::error(const char* reader, const char* format, ...)
{
   char message[1024];
   va_list arguments;
   va_start(arguments, format);
   strFormatV(message, sizeof(message), format, arguments);
   va_end(arguments);
   Con::errorf("%s - %s: %s", reader, currentFile(), message);
}
