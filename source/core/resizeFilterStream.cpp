// ResizeFilterStream: a window into another stream.
#include "core/resizeFilterStream.h"

// Presents a byte range of another stream as a stream of its own. attachStream takes the inner
// stream, setStreamOffset then picks the range, and _read turns the window's mPosition into mStart
// + mPosition of the inner stream. The inner stream is borrowed: detaching or destroying the
// window drops the pointer without deleting it.
ResizeFilterStream::ResizeFilterStream() : mStream(nullptr), mStart(0), mSize(0), mPosition(0)
{
}

ResizeFilterStream::~ResizeFilterStream()
{
   detachStream();
}

bool ResizeFilterStream::attachStream(Stream* stream)
{
   mStream = stream;
   mStart = 0;
   mSize = stream ? stream->getStreamSize() : 0;
   mPosition = 0;
   setStatus(EOS);
   return stream != nullptr;
}

void ResizeFilterStream::detachStream()
{
   mStream = nullptr;
   mStart = 0;
   mSize = 0;
   mPosition = 0;
   setStatus(Closed);
}

bool ResizeFilterStream::setStreamOffset(U32 start, U32 size)
{
   if (!mStream)
      return false;
   U32 innerSize = mStream->getStreamSize();
   // The sum is taken in 64 bits because start 16 with size 4294967288 would wrap to 8 and pass.
   if (start >= innerSize || U64(start) + size > innerSize)
      return false;
   mStart = start;
   mSize = size;
   mPosition = 0;
   setStatus(size == 0 ? EOS : Ok);
   return true;
}

U32 ResizeFilterStream::getPosition() const
{
   return mStream ? mPosition : 0;
}

bool ResizeFilterStream::setPosition(U32 position)
{
   if (!mStream)
      return false;
   if (position < mSize)
   {
      mPosition = position;
      return true;
   }
   mPosition = mSize;
   return false;
}

bool ResizeFilterStream::_read(U32 size, void* destination)
{
   if (size == 0)
      return true;
   if (getStatus() == Closed || !mStream)
      return false;

   U32 innerPosition = mStream->getPosition();
   if (!mStream->setPosition(mStart + mPosition))
      return false;
   U32 available = mSize - mPosition;
   // With a window of 10 bytes at position 8, asking for 4 reads 2, then ends in EOS and false.
   U32 count = size < available ? size : available;
   if (count == 0)
   {
      setStatus(EOS);
      return false;
   }
   bool result = mStream->read(count, destination);
   mPosition += count;
   setStatus(mStream->getStatus());
   mStream->setPosition(innerPosition);
   if (result && count < size)
   {
      setStatus(EOS);
      return false;
   }
   return result;
}
