// MemStream over a caller's block.
#include "core/memStream.h"

#include <cstring>

// Copies bytes to and from a fixed block, with one position shared by reads and writes. A transfer
// is cut to what remains before the end, and its outcome goes into the stream status as well as
// the return value. The position never exceeds mBufferSize, which keeps the remaining-byte
// subtraction from wrapping.
MemStream::MemStream(U32 size, void* buffer, bool allowRead, bool allowWrite)
   : mBufferSize(size),
     mBuffer(static_cast<U8*>(buffer)),
     mCapabilities((allowRead ? StreamRead : 0) | (allowWrite ? StreamWrite : 0)),
     mPosition(0)
{
   setStatus(Ok);
}

MemStream::~MemStream()
{
   mBuffer = nullptr;
   setStatus(Closed);
}

bool MemStream::hasCapability(U32 capabilities) const
{
   if (getStatus() == Closed)
      return false;
   return (capabilities & (mCapabilities | StreamPosition)) != 0;
}

bool MemStream::setPosition(U32 position)
{
   if (position > mBufferSize)
   {
      setStatus(UnknownError);
      return false;
   }
   mPosition = position;
   setStatus(position == mBufferSize ? EOS : Ok);
   return true;
}

bool MemStream::_read(U32 size, void* destination)
{
   if (size == 0)
      return true;
   if (!(mCapabilities & StreamRead))
   {
      setStatus(IllegalCall);
      return false;
   }
   U32 available = mBufferSize - mPosition;
   U32 count = size < available ? size : available;
   if (count)
      std::memcpy(destination, mBuffer + mPosition, count);
   mPosition += count;
   // EOS means bytes were missing: with 4 left, reading 4 gives Ok, while reading 5 copies 4 and
   // fails.
   setStatus(count < size ? EOS : Ok);
   return count == size;
}

bool MemStream::_write(U32 size, const void* source)
{
   if (size == 0)
      return true;
   if (!(mCapabilities & StreamWrite))
   {
      setStatus(IllegalCall);
      return false;
   }
   U32 available = mBufferSize - mPosition;
   U32 count = size < available ? size : available;
   if (count)
      std::memcpy(mBuffer + mPosition, source, count);
   mPosition += count;
   // Filling the block exactly already sets EOS, yet the write still returns true.
   setStatus(mPosition == mBufferSize ? EOS : Ok);
   return count == size;
}
