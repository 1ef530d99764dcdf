// h2dImageMapHandle: a counted hold on an image map. While it holds one it is registered as a
// reference on it (deleting the image map empties the holder) and counts as one user of the
// image map's texture pages.
#pragma once

class h2dImageMapDatablock;
class SimObject;

class h2dImageMapHandle
{
public:
   h2dImageMapHandle() = default;
   ~h2dImageMapHandle();
   // Holders are registered by address: they are neither copied nor moved.
   h2dImageMapHandle(const h2dImageMapHandle&) = delete;
   h2dImageMapHandle& operator=(const h2dImageMapHandle&) = delete;

   // Lets the old image map go (its count drops first), then holds the new one.
   h2dImageMapHandle& operator=(h2dImageMapDatablock* imageMap);

   h2dImageMapDatablock* getImageMap() const;
   // The held image map when it is valid, else null.
   h2dImageMapDatablock* getValidImageMap() const;

private:
   void release();

   // Held as the object model's pointer type, which deleting the image map sets to null.
   SimObject* mImageMap = nullptr;
};
