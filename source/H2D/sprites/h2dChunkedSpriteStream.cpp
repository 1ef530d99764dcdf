// The chunked sprite's "2DCS" level of the object stream: whether a chunked image is held, its
// name when it is, then the two repeat counts. The whole record is read before any of it is
// applied, so a short stream changes nothing of this level.
#include "H2D/base/h2dObjectStream.h"
#include "H2D/sprites/h2dChunkedSprite.h"

namespace
{
constexpr h2dStreamVersion Versions[] = {{1, false}};
constexpr h2dStreamLevel Level{"h2dChunkedSprite", h2dStreamHeaderId("2DCS"), Versions};
} // namespace

bool h2dChunkedSprite::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // Already written under this key: no level writes anything.
   if (serialiseKey == getLastSerialiseKey())
      return true;
   if (!h2dSceneObject::saveStream(stream, serialiseKey, serialiseId) ||
       !Level.writeHeader(stream, Level.currentVersion()))
      return false;
   const h2dChunkedImageDatablock* chunkedImage = mChunkedImage;
   const char* name = chunkedImage ? chunkedImage->getName() : nullptr;
   if (!stream.write(name != nullptr))
      return false;
   if (name)
   {
      stream.writeString(name);
      if (stream.getStatus() != Stream::Ok)
         return false;
   }
   return stream.write(mRepeatX) && stream.write(mRepeatY);
}

bool h2dChunkedSprite::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                                  bool copying)
{
   U32 version = 0;
   if (!h2dSceneObject::loadStream(stream, graph, loadedObjects, copying) || !Level.readHeader(stream, version))
      return false;
   U8 hasChunkedImage = 0;
   if (!stream.read(&hasChunkedImage))
      return false;
   char name[256] = "";
   if (hasChunkedImage)
   {
      stream.readString(name);
      if (stream.getStatus() != Stream::Ok)
         return false;
   }
   U32 repeatX = 0, repeatY = 0;
   if (!stream.read(&repeatX) || !stream.read(&repeatY))
      return false;
   // A datablock that is gone is reported by setChunkedImage and does not fail the load.
   if (hasChunkedImage)
      setChunkedImage(name);
   setRepeat(repeatX, repeatY);
   return true;
}
