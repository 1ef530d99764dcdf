// StreamObject and FileStreamObject with their script methods.
#include "sim/fileObjects/streamObject.h"

#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "console/scriptFileAccess.h"
#include "console/library/scriptPathExpansion.h"
#include "sim/simBase.h"
#include "platform/platformString.h"

// Lets scripts work on a Stream through an object. The script methods fetch the current stream
// with getStream, or call a member that checks it, and give an empty, zero or false result when
// there is none. FileStreamObject inherits them all by pointing mStream at its own mFileStream:
// open sets the pointer once the file is open, and close clears it. A script therefore has to open
// a file before the inherited methods have any effect.
IMPLEMENT_CONSOLE_CLASS(StreamObject);
IMPLEMENT_CONSOLE_CLASS(FileStreamObject);

// ---- StreamObject ----------------------------------------------------------------------------

bool StreamObject::onAdd()
{
   // This check runs at registration, so engine code must supply the stream in the constructor or
   // through setStream before it registers the object.
   if (!mStream)
   {
      Con::errorf("StreamObject::onAdd - StreamObject can not be instantiated from script.");
      return false;
   }
   return Parent::onAdd();
}

const char* StreamObject::getStatus() const
{
   if (!mStream)
      return "";
   return Stream::getStatusString(mStream->getStatus());
}

bool StreamObject::isEOS() const
{
   // A stream that failed can give nothing more: it reads as ended, and getStatus tells why.
   if (!mStream)
      return true;
   // IllegalCall is not in this list, so a refused operation alone does not end a script's read
   // loop.
   Stream::Status status = mStream->getStatus();
   return status == Stream::EOS || status == Stream::IOError || status == Stream::UnknownError ||
          status == Stream::Closed;
}

const char* StreamObject::readLongString(S32 maxLength)
{
   if (!mStream || maxLength < 0)
      return "";
   // The characters cannot outnumber the bytes left, so the result buffer need not be larger
   // than they are, however large a length the script asks for.
   U32 size = mStream->getStreamSize();
   // A position beyond the size counts as nothing left, because the unsigned subtraction would
   // otherwise wrap. With size 100, position 90 and maxLength 5000, left and limit are 10 and the
   // buffer takes 11 bytes, one of them for the terminator.
   U32 position = mStream->getPosition();
   U32 left = size > position ? size - position : 0;
   U32 limit = U32(maxLength) < left ? U32(maxLength) : left;
   char* text = Con::getReturnBuffer(limit + 1);
   mStream->readLongString(limit, text);
   return text;
}

// ---- FileStreamObject ------------------------------------------------------------------------

FileStreamObject::~FileStreamObject()
{
   // Clears the inherited pointer along with closing the file, so mStream does not outlast the
   // member it points to.
   close();
}

bool FileStreamObject::onAdd()
{
   // Calls SimObject directly and so passes over StreamObject::onAdd, which would refuse this
   // object: mStream is still null until open succeeds.
   return SimObject::onAdd();
}

bool FileStreamObject::open(const char* fileName, const char* mode)
{
   static const struct
   {
      const char* name;
      FileStream::AccessMode mode;
   } modes[] = {{"read", FileStream::Read},
                {"write", FileStream::Write},
                {"readwrite", FileStream::ReadWrite},
                {"writeappend", FileStream::WriteAppend}};

   // Points into the static table, so it stays valid after the loop. The loop must take its
   // entries by reference for that; a copy would be gone by the time the mode is used.
   const FileStream::AccessMode* accessMode = nullptr;
   for (const auto& entry : modes)
      if (strCompareNoCase(mode, entry.name) == 0)
         accessMode = &entry.mode;
   if (!accessMode)
   {
      Con::errorf("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend.");
      return false;
   }

   char path[1024];
   if (!Con::expandOldScriptFilename(path, sizeof(path), fileName))
      return false;
   // An unknown mode or a name that cannot be expanded returns before this point and leaves the
   // current file open. Later failures, a refused path or a failed open, leave the object with no
   // file.
   close();
   // The test takes the expanded path, the same text that is opened below, so what is checked and
   // what is opened cannot differ.
   if (*accessMode != FileStream::Read && !ScriptFileAccess::checkWritable("FileStreamObject::open", path))
      return false;
   if (!mFileStream.open(path, *accessMode))
      return false;
   // Set only after a successful open; until then the script methods treat the object as having no
   // stream.
   mStream = &mFileStream;
   return true;
}

void FileStreamObject::close()
{
   mFileStream.close();
   mStream = nullptr;
}

// ---- Script methods of StreamObject ----------------------------------------------------------

ConsoleMethod(StreamObject, getStatus, const char*, 2, 2,
              "() Gets the current status of the StreamObject@return The current status as a string (Ok, IOError, "
              "EOS, IllegalCall, Closed, UnknownError, Invalid)")
{
   return object->getStatus();
}

ConsoleMethod(StreamObject, isEOS, bool, 2, 2,
              "() Test for end of stream@return Returns true if at the end of the stream, false otherwise.")
{
   return object->isEOS();
}

ConsoleMethod(StreamObject, isEOF, bool, 2, 2,
              "() Test for end of file stream (identical to isEOS()@return Returns true if at the end of the stream, "
              "false otherwise.@sa isEOS")
{
   return object->isEOS();
}

ConsoleMethod(StreamObject, getPosition, S32, 2, 2,
              "()\n@return Returns the current position in the stream as an integer or zero if failed")
{
   Stream* stream = object->getStream();
   // Zero is also the position at the start of a stream, so a script needs getStatus to tell the
   // two apart: it returns an empty string when there is no stream.
   return stream ? S32(stream->getPosition()) : 0;
}

ConsoleMethod(StreamObject, setPosition, bool, 3, 3,
              "(newPosition) Resets the current stream position\n@param The desired index\n@return Returns true if "
              "succeeded, flase otherwise")
{
   Stream* stream = object->getStream();
   // Arguments begin at argv[2], after the method name and the object, which is why the argument
   // limits in these declarations count two more than the script passes.
   return stream && stream->setPosition(U32(strToInt(argv[2])));
}

ConsoleMethod(StreamObject, getStreamSize, S32, 2, 2, "() Get the size of the stream@return The size of the stream as an integer")
{
   Stream* stream = object->getStream();
   return stream ? S32(stream->getStreamSize()) : 0;
}

ConsoleMethod(StreamObject, readLine, const char*, 2, 2,
              "() Read the stream until '\\n' or EOS\n@return A string containing the read line or an empty string if "
              "failed\n")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   // The text goes into a console return buffer because a local array would be gone when the
   // script receives the pointer.
   char* line = Con::getReturnBuffer(StreamObject::LineBufferSize);
   stream->readLine(line, StreamObject::LineBufferSize);
   return line;
}

ConsoleMethod(StreamObject, writeLine, void, 3, 3,
              "(line) Writes a line of text to the stream buffer\n@param The line to write\n@return No return value.")
{
   if (Stream* stream = object->getStream())
      stream->writeLine(argv[2]);
}

ConsoleMethod(StreamObject, readSTString, const char*, 2, 3,
              "([caseSensitive = false]) Read a String and insert it into a StringTable\n@param caseSensitive A "
              "boolean representing whether the parser should ignore case or not (default false)\n@return Returns "
              "the string, or empty string if failed\n")
{
   Stream* stream = object->getStream();
   // With no argument argc is 2, so the count is tested before argv[2] is touched and the string
   // is read without regard to case.
   return stream ? stream->readSTString(argc > 2 && strToBool(argv[2])) : "";
}

ConsoleMethod(StreamObject, readString, const char*, 2, 2,
              "() Reads a string from a stream buffer\n@return The string or an empty string if failed.")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   // readString is given no size, so LineBufferSize must stay large enough for the longest string
   // it can store, terminator included.
   char* text = Con::getReturnBuffer(StreamObject::LineBufferSize);
   stream->readString(text);
   return text;
}

ConsoleMethod(StreamObject, readLongString, const char*, 3, 3,
              "(maxLength) Reads a string of provided length from the stream buffer.\n@param The maximum length to "
              "read in\n@return The requested string")
{
   return object->readLongString(strToInt(argv[2]));
}

ConsoleMethod(StreamObject, writeLongString, void, 4, 4,
              "(maxLength, string) Writes a string to buffer or provided length\n@param maxLength The maximum length "
              "to write\n@param string The string to write\n@return No return value")
{
   // Kept signed until it has been tested: -1 converted straight to U32 would ask for 4294967295
   // characters. A negative length writes nothing.
   S32 maxLength = strToInt(argv[2]);
   if (Stream* stream = object->getStream(); stream && maxLength >= 0)
      stream->writeLongString(U32(maxLength), argv[3]);
}

ConsoleMethod(StreamObject, writeString, void, 3, 4,
              "(string, [maxLength = 255]) Write a string to the stream buffer\n@param string The string to "
              "write\n@param maxLength The maximum length to write (default 255).\n@return No return value.")
{
   // When the script leaves the length out, argc is 3 and the stream's own maximum applies.
   if (Stream* stream = object->getStream())
      stream->writeString(argv[2], argc > 3 ? strToInt(argv[3]) : S32(Stream::MaxStringLength));
}

ConsoleMethod(StreamObject, copyFrom, bool, 3, 3,
              "(StreamObject other) Copies stream contents from current position\n@param other The StreamObject "
              "from which to copy\n@return Returns true on success, and false otherwise.")
{
   StreamObject* other;
   // Fails when the argument does not lead to a StreamObject, so other is not used unset. Both
   // objects must also hold a stream, or the result is false.
   if (!Sim::findObject(argv[2], other))
      return false;
   Stream* stream = object->getStream();
   Stream* source = other->getStream();
   return stream && source && stream->copyFrom(source);
}

// ---- Script methods of FileStreamObject ------------------------------------------------------

ConsoleMethod(FileStreamObject, open, bool, 4, 4,
              "(filename, mode) Open a file. Mode can be one of Read, Write, ReadWrite or WriteAppend.")
{
   return object->open(argv[2], argv[3]);
}

ConsoleMethod(FileStreamObject, close, void, 2, 2, "() Close the file.")
{
   // The object stays registered and can open another file afterwards.
   object->close();
}
