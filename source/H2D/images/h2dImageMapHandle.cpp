// The image-map holder's reference counting.
#include "H2D/images/h2dImageMapHandle.h"

#include "H2D/images/h2dImageMapDatablock.h"

// Pairs registration with counting: taking a map registers the holder's pointer and then adds a
// user, and release() undoes both, for assignment and destruction alike.
h2dImageMapHandle::~h2dImageMapHandle()
{
   release();
}

h2dImageMapHandle& h2dImageMapHandle::operator=(h2dImageMapDatablock* imageMap)
{
   // Releasing and retaking the same map could bring its user count to zero and free textures
   // still wanted.
   if (imageMap == getImageMap())
      return *this;
   release();
   mImageMap = imageMap;
   if (imageMap)
   {
      imageMap->registerReference(&mImageMap);
      imageMap->addReference();
   }
   return *this;
}

h2dImageMapDatablock* h2dImageMapHandle::getImageMap() const
{
   return static_cast<h2dImageMapDatablock*>(mImageMap);
}

h2dImageMapDatablock* h2dImageMapHandle::getValidImageMap() const
{
   h2dImageMapDatablock* imageMap = getImageMap();
   return h2dIsDatablockValid(imageMap) ? imageMap : nullptr;
}

void h2dImageMapHandle::release()
{
   if (!mImageMap)
      return;
   h2dImageMapDatablock* imageMap = getImageMap();
   imageMap->unregisterReference(&mImageMap);
   mImageMap = nullptr;
   imageMap->removeReference();
}
