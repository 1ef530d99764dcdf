// NetEvent's reference count.
#include "sim/net/netEvent.h"

void NetEvent::decRef()
{
   if (mRefCount)
      mRefCount--;
   if (!mRefCount)
      delete this;
}
