// Taking apart a chain of filter streams.
#include "core/filterChain.h"

#include "core/filterStream.h"

Stream* releaseFilterChain(Stream* stream)
{
   while (FilterStream* filter = dynamic_cast<FilterStream*>(stream))
   {
      stream = filter->getStream();
      filter->detachStream();
      delete filter;
   }
   return stream;
}
