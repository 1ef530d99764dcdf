// FileObject: the script object through which scripts read whole text files line by line and
// write text files under the preference path.
#pragma once

#include "sim/simObject.h"
#include "core/fileStream.h"

class FileObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(FileObject, SimObject);

   // Longest expanded file name, terminator included.
   static constexpr U32 MaxFileName = 1024;
   // The result buffer of peekLine: at most 511 characters of a line.
   static constexpr U32 PeekBufferSize = 512;

   FileObject() = default;
   // Frees the text and closes the file.
   ~FileObject() override;

   // Reads the whole file, named as scripts name it, into memory: the preference-path copy
   // when the resource manager knows one, else the file itself.
   bool readEntireFile(const char* fileName);
   // The same through the full script path rules, picking up a file that appeared on disk.
   bool enhancedReadEntireFile(const char* fileName);
   // Opens the file of that name under the preference path for writing (truncating it) or
   // appending; every such file passes the writable-path test.
   bool openForWrite(const char* fileName, bool append = false);
   // Takes size bytes from the stream as the text to read; false when they cannot be read or are
   // more than the whole-read limit ($Pref::ResourceManager::maxWholeReadSize) allows.
   bool readText(Stream& stream, U32 size);
   void close();

   // True when every line has been read (also when nothing is open).
   bool isEOF() const { return mCurPos == mBufferSize; }
   // The next line without its CR, LF or CR LF end; it lives in the text buffer until the file
   // is closed or reopened. "" when nothing is left.
   const char* readLine();
   // Up to size - 1 characters of the next line into buffer, without moving on.
   void peekLine(char* buffer, U32 size) const;
   // The text and CR LF, when a file is open for writing.
   void writeLine(const char* text);
   // The object's script form after the prepend text (or, with none, an empty line).
   void writeObject(SimObject* object, const char* prepend);

private:
   // Reads the whole of a stream the resource manager opened for path, and closes it.
   bool readResource(const char* path, Stream* stream);

   U8* mFileBuffer = nullptr;
   U32 mBufferSize = 0;
   U32 mCurPos = 0;
   FileStream mStream;
};
