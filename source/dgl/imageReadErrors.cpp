// The name of the file being read, kept per thread for the readers' error messages.
#include "dgl/imageReadErrors.h"

#include <cstdarg>

#include "console/console.h"
#include "platform/platformString.h"

namespace
{
thread_local const char* tCurrentFile = nullptr;
} // namespace

ImageRead::FileScope::FileScope(const char* fileName) : mPrevious(tCurrentFile)
{
   tCurrentFile = fileName;
}

ImageRead::FileScope::~FileScope()
{
   tCurrentFile = mPrevious;
}

const char* ImageRead::currentFile()
{
   return tCurrentFile && *tCurrentFile ? tCurrentFile : "(stream)";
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
