// FileObject: whole-file reads, line reading, writes under the preference path, and its
// script methods.
#include "sim/fileObjects/fileObject.h"

#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "console/library/scriptPathExpansion.h"
#include "sim/simBase.h"
#include "core/memory.h"
#include "core/resManager.h"
#include "core/wholeRead.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

// Gives scripts line-based access to text files. An object is either reading, with the whole file
// in mFileBuffer and mCurPos as the read position, or writing through mStream. Opening in one mode
// closes the other first, so the two states do not overlap. Reads go through readResource and
// readText, which fill the buffer that readLine and peekLine walk; writes go straight to the
// stream. close() returns the object to its empty state.
IMPLEMENT_CONSOLE_CLASS(FileObject);

namespace
{
// Either character ends a line, so files with "\n", "\r\n" or a lone "\r" can all be read.
bool isLineEnd(U8 c)
{
   return c == '\r' || c == '\n';
}
} // namespace

FileObject::~FileObject()
{
   close();
}

void FileObject::close()
{
   mStream.close();
   Memory::free(mFileBuffer);
   // Clearing the pointer and both positions makes later reads see no file and lets close() be
   // called repeatedly.
   mFileBuffer = nullptr;
   mBufferSize = 0;
   mCurPos = 0;
}

bool FileObject::readText(Stream& stream, U32 size)
{
   // The size comes from the file (a zip member's declared size, however little it takes in the
   // archive), so it is held to the whole-read limit before anything is allocated.
   if (!WholeRead::allows(size, "FileObject::readText - the file"))
      return false;
   // The extra byte holds a final zero, which ends the last line when the file has no line end
   // there. An empty file still gets a one-byte buffer, so it counts as open.
   U8* buffer = static_cast<U8*>(Memory::alloc(size + 1));
   if (size && !stream.read(size, buffer))
   {
      Memory::free(buffer);
      return false;
   }
   buffer[size] = 0;
   // The old buffer is released only after the new one has been filled; close() also resets the
   // size and position, so they are set after it.
   close();
   mFileBuffer = buffer;
   mBufferSize = size;
   mCurPos = 0;
   return true;
}

bool FileObject::readResource(const char* path, Stream* stream)
{
   if (!stream)
      return false;
   // The result is kept so that the stream can be given back to the resource manager whether or
   // not the read worked.
   bool read = readText(*stream, gResourceManager->getSize(path));
   gResourceManager->closeStream(stream);
   return read;
}

bool FileObject::readEntireFile(const char* fileName)
{
   char name[MaxFileName];
   if (!Con::expandOldScriptFilename(name, sizeof(name), fileName))
      return false;
   // The name is expanded before this, so a name that cannot be expanded leaves the current file
   // open. From here on the old content is gone even if the new file cannot be opened.
   close();
   if (!gResourceManager)
      return false;
   const char* path = name;
   StringTableEntry prefsPath = getPrefsPath(name);
   // A copy under the preference path wins over the file at the expanded name. As openForWrite
   // writes to that path, a script reads back what it saved and not the file it started from.
   if (prefsPath && *prefsPath && gResourceManager->isKnown(prefsPath))
      path = prefsPath;
   return readResource(path, gResourceManager->openStream(path));
}

// Unlike readEntireFile, this looks for no preference copy: the expanded name is opened directly,
// through openStreamRescan.
bool FileObject::enhancedReadEntireFile(const char* fileName)
{
   char name[MaxFileName];
   Con::expandScriptFilename(name, sizeof(name), fileName);
   close();
   if (!gResourceManager)
      return false;
   return readResource(name, gResourceManager->openStreamRescan(name));
}

bool FileObject::openForWrite(const char* fileName, bool append)
{
   char name[MaxFileName];
   if (!Con::expandOldScriptFilename(name, sizeof(name), fileName))
      return false;
   StringTableEntry path = getPrefsPath(name);
   // Writing goes to the preference path alone. A name without one is refused before close(), so
   // whatever was open stays open.
   if (!path || !*path)
      return false;
   close();
   if (!gResourceManager ||
       !gResourceManager->openFileForWrite(mStream, path, append ? FileStream::WriteAppend : FileStream::Write))
      return false;
   // Moves to the end so that new lines follow the existing content.
   if (append)
      mStream.setPosition(mStream.getStreamSize());
   return true;
}

// Returns a pointer into the file buffer, not a copy, so the text is valid until the object is
// closed or opens another file. The line end is overwritten with a zero. For "ab\r\ncd" the first
// call returns "ab" and moves the position to 4; the second returns "cd", ended by the buffer's
// extra zero. At the end of the file the result is an empty string, just as for a blank line, so
// callers need isEOF to tell them apart.
const char* FileObject::readLine()
{
   if (!mFileBuffer)
      return "";
   U32 start = mCurPos;
   U32 end = start;
   while (end < mBufferSize && !isLineEnd(mFileBuffer[end]))
      end++;
   mCurPos = end;
   if (end < mBufferSize)
   {
      // Remembered before the zero overwrites it, because a "\n" after a "\r" belongs to the same
      // line end and must not produce an extra blank line.
      bool carriageReturn = mFileBuffer[end] == '\r';
      mFileBuffer[end] = 0;
      mCurPos++;
      if (carriageReturn && mCurPos < mBufferSize && mFileBuffer[mCurPos] == '\n')
         mCurPos++;
   }
   return reinterpret_cast<const char*>(mFileBuffer + start);
}

// Copies the next line without moving the position or changing the buffer. A line that does not
// fit is cut to size - 1 characters: with size 4, "hello" gives "hel". With no file open the
// result is an empty string, and with size 0 nothing is written.
void FileObject::peekLine(char* buffer, U32 size) const
{
   if (!size)
      return;
   U32 length = 0;
   if (mFileBuffer)
      while (length + 1 < size && mCurPos + length < mBufferSize && !isLineEnd(mFileBuffer[mCurPos + length]))
      {
         buffer[length] = char(mFileBuffer[mCurPos + length]);
         length++;
      }
   buffer[length] = 0;
}

void FileObject::writeLine(const char* text)
{
   mStream.writeLine(text);
}

void FileObject::writeObject(SimObject* object, const char* prepend)
{
   // The given text replaces the default line break and is written as it is, so any break wanted
   // after it must be part of it.
   if (prepend)
      mStream.write(strLength(prepend), prepend);
   else
      mStream.write(2, "\r\n");
   object->write(mStream, 0, 0);
}

// ---- Script methods --------------------------------------------------------------------------

ConsoleMethod(FileObject, openForRead, bool, 3, 3,
              "( filename ) Use the openForRead method to open a previously created file for reading.\n@param "
              "filename The path and filename of the file to open for reading.\n@return Returns true if the file was "
              "successfully opened for reading, false otherwise.\n@sa close, OpenForAppend, OpenForWrite")
{
   return object->readEntireFile(argv[2]);
}

ConsoleMethod(FileObject, enhancedOpenForRead, bool, 3, 3,
              "( filename ) Use the openForRead method to open a previously created file for reading.\n@param "
              "filename The path and filename of the file to open for reading.\n@return Returns true if the file was "
              "successfully opened for reading, false otherwise.\n@sa close, OpenForAppend, OpenForWrite")
{
   return object->enhancedReadEntireFile(argv[2]);
}

ConsoleMethod(FileObject, openForWrite, bool, 3, 3,
              "( filename ) Use the openForWrite method to previously created or a new file for writing. In either "
              "case, the file will be overwritten.\n@param filename The path and filename of the file to open for "
              "writing.\n@return Returns true if the file was successfully opened for writing, false otherwise.\n@sa "
              "close, OpenForAppend, openForRead")
{
   return object->openForWrite(argv[2], false);
}

ConsoleMethod(FileObject, openForAppend, bool, 3, 3,
              "( filename ) Use the openForAppend method to open a previously created file for appending. If the "
              "file specified by filename does not exist, the file is created first.\n@param filename The path and "
              "filename of the file to open for appending.\n@return Returns true if the file was successfully opened "
              "for appending, false otherwise.\n@sa close, openForRead, openForWrite")
{
   return object->openForWrite(argv[2], true);
}

ConsoleMethod(FileObject, isEOF, bool, 2, 2,
              "() Use the isEOF method to check to see if the end of the current file (opened for read) has been "
              "reached.\n@return Returns true if the end of file has been reached, false otherwise.\n@sa openForRead")
{
   return object->isEOF();
}

ConsoleMethod(FileObject, readLine, const char*, 2, 2,
              "() Use the readLine method to read a single line from a file previously opened for reading.\nUse "
              "isEOF to check for end of file while reading.\n@return Returns the next line in the file, or a NULL "
              "string if the end-of-file has been reached.\n@sa isEOF, openForRead")
{
   return object->readLine();
}

ConsoleMethod(FileObject, peekLine, const char*, 2, 2, "Read a line from the file without moving the stream position.")
{
   // The result must outlive this call, so it goes into a console return buffer. Lines longer than
   // PeekBufferSize - 1 characters arrive cut here, while readLine returns them whole.
   char* line = Con::getReturnBuffer(FileObject::PeekBufferSize);
   object->peekLine(line, FileObject::PeekBufferSize);
   return line;
}

ConsoleMethod(FileObject, writeLine, void, 3, 3,
              "( text ) Use the writeLine method to write a value ( text ) into a file that was previously opened for "
              "appending or over-writing.\n@param text The value to write to the file.\n@return No return value.\n@sa "
              "openForAppend, openForWrite")
{
   object->writeLine(argv[2]);
}

ConsoleMethod(FileObject, close, void, 2, 2,
              "() Use the close method to close the current file handle. If the file was opened for writing, this "
              "flushes the contents of the last write to disk.\n@return No return value.\n@sa openForAppend, "
              "openForRead, openForWrite")
{
   object->close();
}

ConsoleMethod(FileObject, writeObject, void, 3, 4, "FileObject.writeObject(SimObject, object prepend)")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      Con::printf("FileObject::writeObject - Invalid Object!");
      return;
   }
   // The prefix is optional in script; without it the null selects the line break in front of the
   // object.
   object->writeObject(target, argc > 3 ? argv[3] : nullptr);
}
