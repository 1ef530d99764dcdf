// The error messages of the image and font cache readers: each names the reader, the file it
// is reading (when the loader that opened it has named it with a ReadingFile) and what is wrong.
#pragma once

namespace ImageRead
{
// The file being read, or "(stream)" when no loader named one.
const char* currentFile();

// Prints "<reader> - <file>: <message>" as a console error.
void error(const char* reader, const char* format, ...) __attribute__((format(printf, 2, 3)));
} // namespace ImageRead
