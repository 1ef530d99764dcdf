// FileStream: the windowed buffer over a File.
#include "core/fileStream.h"

#include <cstring>

// Serves reads and writes from one buffered run of file bytes, mBufferHead to mBufferTail
// inclusive, and turns to the File when the run is used up. While something is buffered,
// mBufferPosition is the stream's position and stays between the head and one past the tail;
// otherwise the File's own position counts. A clean run has the File standing just past its tail,
// and flush brings a dirty one to the same place. Flushing has to come before clearBuffer, which
// drops unwritten bytes.
FileStream::FileStream()
   : mCapabilities(0), mBufferHead(NothingBuffered), mBufferPosition(0), mBufferTail(0), mDirty(false),
     mEndOfFile(false)
{
   setStatus(Closed);
}

FileStream::~FileStream()
{
   close();
}

void FileStream::clearBuffer()
{
   mBufferHead = NothingBuffered;
   mBufferPosition = 0;
   mBufferTail = 0;
   mDirty = false;
   mEndOfFile = false;
}

bool FileStream::open(const char* path, AccessMode mode)
{
   close();
   clearBuffer();
   mFile.open(path, File::AccessMode(mode));
   return takeOpenedFile(mode);
}

bool FileStream::createExclusive(const char* path, U32 permissions)
{
   close();
   clearBuffer();
   mFile.createExclusive(path, permissions);
   return takeOpenedFile(ReadWrite);
}

bool FileStream::takeOpenedFile(AccessMode mode)
{
   takeFileStatus();
   if (getStatus() != Ok)
      return false;
   switch (mode)
   {
   case Read:
      mCapabilities = StreamRead | StreamPosition;
      break;
   case ReadWrite:
      mCapabilities = StreamRead | StreamWrite | StreamPosition;
      break;
   default:
      mCapabilities = StreamWrite | StreamPosition;
      break;
   }
   return true;
}

void FileStream::close()
{
   if (getStatus() == Closed)
      return;
   flush();
   mFile.close();
   mCapabilities = 0;
   setStatus(Closed);
   clearBuffer();
}

bool FileStream::hasCapability(U32 capabilities) const
{
   // One shared bit is enough; the capabilities asked for need not all be present.
   return (capabilities & mCapabilities) != 0;
}

U32 FileStream::getPosition() const
{
   return isBuffered() ? mBufferPosition : mFile.getPosition();
}

U32 FileStream::getStreamSize() const
{
   U32 size = mFile.getSize();
   // Unwritten bytes can lie past the file's end: with 100 bytes in the file and a tail of 149 the
   // size is 150.
   if (mDirty && mBufferTail + 1 > size)
      size = mBufferTail + 1;
   return size;
}

bool FileStream::flush()
{
   if (!mDirty)
      return true;
   // Filling the buffer leaves the File past the tail, so a changed run must seek back to its
   // head; a run begun by a write already starts at the File's position.
   if (mFile.getPosition() != mBufferHead)
   {
      File::FileStatus status = mFile.setPosition(S32(mBufferHead), true);
      if (status != File::Ok && status != File::EOS)
      {
         takeFileStatus();
         return false;
      }
   }
   mFile.write(mBufferTail - mBufferHead + 1, reinterpret_cast<const char*>(bufferAt(mBufferHead)));
   takeFileStatus();
   if (getStatus() == EOS)
      mEndOfFile = true;
   else if (getStatus() != Ok)
      return false;
   mDirty = false;
   return true;
}

bool FileStream::setPosition(U32 position)
{
   // One past the tail does not count as buffered, so seeking there takes the longer path with a
   // flush and a new File position.
   if (isBuffered() && position >= mBufferHead && position <= mBufferTail)
   {
      // The byte at the position is in the buffer, so reading can go on from it.
      mBufferPosition = position;
      setStatus(Ok);
      return true;
   }
   // Files stay below 2 GiB; a position beyond that is refused rather than wrapped negative.
   if (position > File::MaxSize)
   {
      setStatus(UnknownError);
      return false;
   }
   if (!flush())
      return false;
   clearBuffer();
   mFile.setPosition(S32(position), true);
   takeFileStatus();
   mEndOfFile = getStatus() == EOS;
   return getStatus() == Ok || getStatus() == EOS;
}

bool FileStream::failAtEnd()
{
   setStatus(EOS);
   return false;
}

bool FileStream::_read(U32 size, void* destination)
{
   if (!(mCapabilities & StreamRead))
   {
      setStatus(IllegalCall);
      return false;
   }
   if (getStatus() != Ok)
      return false;
   if (size == 0)
      return true;

   U8* out = static_cast<U8*>(destination);
   if (isBuffered())
   {
      U32 available = mBufferPosition <= mBufferTail ? mBufferTail - mBufferPosition + 1 : 0;
      U32 count = size < available ? size : available;
      std::memcpy(out, bufferAt(mBufferPosition), count);
      mBufferPosition += count;
      out += count;
      size -= count;
      if (size == 0)
         return true;
      // Past the buffered bytes with more wanted: the file goes on from the tail, unless it
      // ends there.
      bool atEnd = mEndOfFile;
      if (!flush())
         return false;
      // Clearing resets mEndOfFile, which is why atEnd was copied beforehand.
      clearBuffer();
      if (atEnd)
         return failAtEnd();
   }
   else if (mEndOfFile)
      return failAtEnd();
   return readFromFile(out, size);
}

bool FileStream::readFromFile(U8* destination, U32 size)
{
   U32 position = mFile.getPosition();
   U32 end = windowEnd(position);

   // From position 8000 the window ends at 8191: a request of 191 bytes is buffered, while 192 or
   // more goes straight to the file.
   if (U64(position) + size > end)
   {
      mFile.read(size, reinterpret_cast<char*>(destination));
      takeFileStatus();
      if (getStatus() == EOS)
         mEndOfFile = true;
      return getStatus() == Ok;
   }

   // Fill the buffer from the position to the window's end, then serve the request from it.
   U32 filled = 0;
   mFile.read(end - position + 1, reinterpret_cast<char*>(bufferAt(position)), &filled);
   takeFileStatus();
   if (getStatus() != Ok && getStatus() != EOS)
      return false;
   if (filled == 0)
   {
      mEndOfFile = true;
      return failAtEnd();
   }
   mBufferHead = position;
   mBufferTail = position + filled - 1;
   mEndOfFile = getStatus() == EOS;
   // A short fill is no failure yet: in a 100-byte file a first read of 10 succeeds with the tail
   // at 99, and EOS is reported once a read wants more than those bytes.
   setStatus(Ok);

   U32 count = size < filled ? size : filled;
   std::memcpy(destination, bufferAt(position), count);
   mBufferPosition = position + count;
   // A request larger than the fill still delivers the bytes there are before it fails.
   return count == size ? true : failAtEnd();
}

bool FileStream::_write(U32 size, const void* source)
{
   if (!(mCapabilities & StreamWrite))
   {
      setStatus(IllegalCall);
      return false;
   }
   if (getStatus() != Ok && getStatus() != EOS)
      return false;
   if (size == 0)
      return true;

   const U8* in = static_cast<const U8*>(source);
   if (isBuffered())
   {
      U32 end = windowEnd(mBufferHead);
      // Room runs to the window's end, not to the tail, so a write may overwrite buffered bytes
      // and then extend the run without leaving a gap.
      U32 room = mBufferPosition <= end ? end - mBufferPosition + 1 : 0;
      U32 count = size < room ? size : room;
      if (count)
      {
         std::memcpy(bufferAt(mBufferPosition), in, count);
         mBufferPosition += count;
         if (mBufferPosition - 1 > mBufferTail)
            mBufferTail = mBufferPosition - 1;
         mDirty = true;
         in += count;
         size -= count;
      }
      if (size == 0)
         return true;
   }

   // A run buffered until now fills its window to the end, so after the flush the File stands
   // exactly where the remaining bytes belong.
   if (!flush())
      return false;
   U32 position = mFile.getPosition();
   if (U64(position) + size > windowEnd(position))
   {
      clearBuffer();
      mFile.write(size, reinterpret_cast<const char*>(in));
      takeFileStatus();
      return getStatus() == Ok || getStatus() == EOS;
   }
   std::memcpy(bufferAt(position), in, size);
   mBufferHead = position;
   mBufferPosition = position + size;
   mBufferTail = mBufferPosition - 1;
   mDirty = true;
   mEndOfFile = false;
   return true;
}
