// The byte forms of the string, line, colour and copy operations every stream shares.
#include "core/stream.h"

#include <cstring>

#include "math/mColor.h"

// Builds strings, lines, colours and copies out of the raw read and write that each stream
// supplies. The string readers return nothing about failure: they leave an empty terminated
// string, so the text alone does not tell a failed read from an empty one. Colours travel as four
// bytes, red to alpha.
const char* Stream::getStatusString(Status status)
{
   switch (status)
   {
   case Ok:
      return "Ok";
   case IOError:
      return "IOError";
   case EOS:
      return "EOS";
   case IllegalCall:
      return "IllegalCall";
   case Closed:
      return "Closed";
   case UnknownError:
      return "UnknownError";
   }
   return "Invalid";
}

void Stream::readString(char destination[256])
{
   U8 length;
   if (!read(&length) || !read(length, destination))
      length = 0;
   // A U8 length is at most 255, so the terminator fits into the 256 bytes.
   destination[length] = 0;
}

void Stream::writeString(const char* text, S32 maxLength)
{
   // The sign is tested before the cast, or -1 would become the largest U32: -1 gives 0, 300 gives
   // 255.
   U32 limit = maxLength < 0 ? 0 : (U32(maxLength) > MaxStringLength ? MaxStringLength : U32(maxLength));
   U32 length = text ? U32(std::strlen(text)) : 0;
   if (length > limit)
      length = limit;
   write(U8(length));
   if (length)
      write(length, text);
}

StringTableEntry Stream::readSTString(bool caseSensitive)
{
   char buffer[256];
   readString(buffer);
   return StringTable::insert(buffer, caseSensitive);
}

void Stream::readLongString(U32 maxLength, char* destination)
{
   U32 length;
   if (!read(&length))
      length = 0;
   else if (length > maxLength)
   {
      setStatus(IOError);
      length = 0;
   }
   else if (!read(length, destination))
      length = 0;
   destination[length] = 0;
}

void Stream::writeLongString(U32 maxLength, const char* text)
{
   U32 length = text ? U32(std::strlen(text)) : 0;
   if (length > maxLength)
      length = maxLength;
   write(length);
   if (length)
      write(length, text);
}

void Stream::readLine(char* destination, U32 size)
{
   if (size == 0)
      return;
   U32 count = 0;
   // One byte is kept for the terminator. With size 3, the line ab fills the buffer before its CR
   // LF is read, so the next call returns an empty line.
   while (count < size - 1)
   {
      U8 c;
      if (!read(&c) || c == '\n')
         break;
      if (c != '\r')
         destination[count++] = char(c);
   }
   destination[count] = 0;
}

bool Stream::writeLine(const char* text)
{
   U32 length = text ? U32(std::strlen(text)) : 0;
   return (length == 0 || write(length, text)) && write(2, "\r\n");
}

bool Stream::writeColorI(const ColorI& color)
{
   return write(color.red) && write(color.green) && write(color.blue) && write(color.alpha);
}

bool Stream::readColorI(ColorI* color)
{
   U8 channels[4];
   if (!read(4, channels))
      return false;
   color->set(channels[0], channels[1], channels[2], channels[3]);
   return true;
}

bool Stream::writeColorF(const ColorF& color)
{
   // The channels pass through ColorI's bytes, so finer float steps are lost.
   return writeColorI(color.toColorI());
}

bool Stream::readColorF(ColorF* color)
{
   ColorI bytes;
   if (!readColorI(&bytes))
      return false;
   *color = bytes.toColorF();
   return true;
}

bool Stream::copyFrom(Stream* other)
{
   const U32 PieceSize = 1024;
   U8 piece[PieceSize];

   U32 size = other->getStreamSize();
   U32 position = other->getPosition();
   U32 remaining = position < size ? size - position : 0;
   // A source already at EOS copies nothing and still gives true. Otherwise 2500 remaining bytes
   // go as 1024, 1024 and 452, never asking for more than is left.
   while (other->getStatus() != EOS)
   {
      if (remaining == 0)
         return true;
      U32 count = remaining < PieceSize ? remaining : PieceSize;
      if (!other->read(count, piece) || !write(count, piece))
         return false;
      remaining -= count;
   }
   return true;
}

bool Stream::read(bool* value)
{
   // Read as a U8 first, since a stored byte such as 2 is not a valid bool representation.
   U8 byte;
   if (!read(&byte))
      return false;
   *value = byte != 0;
   return true;
}
