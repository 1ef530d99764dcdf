// The per-thread name of the file being read.
#include "core/readingFile.h"

namespace
{
thread_local const char* tCurrent = nullptr;
} // namespace

ReadingFile::ReadingFile(const char* path) : mOuter(tCurrent)
{
   tCurrent = path;
}

ReadingFile::~ReadingFile()
{
   tCurrent = mOuter;
}

const char* ReadingFile::current()
{
   return tCurrent && *tCurrent ? tCurrent : nullptr;
}
