// FilterStream's forwarding to its inner stream.
#include "core/filterStream.h"

// Passes each question and read on to the stream that getStream returns at that moment, so no
// position or size is kept here that could drift from the inner stream's.
bool FilterStream::hasCapability(U32 capabilities) const
{
   const Stream* inner = getStream();
   return inner && inner->hasCapability(capabilities);
}

U32 FilterStream::getPosition() const
{
   const Stream* inner = getStream();
   return inner ? inner->getPosition() : 0;
}

bool FilterStream::setPosition(U32 position)
{
   Stream* inner = getStream();
   return inner && inner->setPosition(position);
}

U32 FilterStream::getStreamSize() const
{
   const Stream* inner = getStream();
   return inner ? inner->getStreamSize() : 0;
}

bool FilterStream::_read(U32 size, void* destination)
{
   Stream* inner = getStream();
   if (!inner)
   {
      setStatus(Closed);
      return false;
   }
   bool result = inner->read(size, destination);
   // Taken after failed reads too, so callers find the inner stream's EOS or error here.
   setStatus(inner->getStatus());
   return result;
}

bool FilterStream::_write(U32, const void*)
{
   return false;
}
