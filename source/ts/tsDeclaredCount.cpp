// Holding a count a file declares against the bytes left in its stream.
#include "ts/tsDeclaredCount.h"

#include "console/console.h"
#include "core/stream.h"

U32 TSDeclaredCount::bytesLeft(const Stream& stream)
{
   return stream.hasCapability(Stream::StreamPosition) ? stream.getBytesLeft() : 0xFFFFFFFFu;
}

bool TSDeclaredCount::fits(const Stream& stream, U64 count, U32 itemBytes, const char* what)
{
   const U32 left = bytesLeft(stream);
   if (count <= left / itemBytes)
      return true;
   Con::errorf("%s: %llu declared, of %u bytes each at least, cannot fit in the %u bytes left", what,
               (unsigned long long)count, itemBytes, left);
   return false;
}
