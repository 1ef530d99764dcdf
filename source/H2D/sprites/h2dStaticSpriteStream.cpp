// The static sprite's "2DSS" level of the object stream: whether an image map is held, then its
// name and the frame. Both sprite classes write this one level right after the scene object's.
#include "H2D/base/h2dObjectStream.h"
#include "H2D/sprites/h2dStaticSprite.h"

#include "console/console.h"

namespace
{
constexpr h2dStreamVersion Versions[] = {{3, false}};

// The level under the object's own class name, which its messages carry.
h2dStreamLevel spriteLevel(const h2dStaticSprite& sprite)
{
   return h2dStreamLevel{sprite.getClassName(), h2dStreamHeaderId("2DSS"), Versions};
}
} // namespace

bool h2dStaticSprite::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // Already written under this key: no level writes anything.
   if (serialiseKey == getLastSerialiseKey())
      return true;
   const h2dStreamLevel level = spriteLevel(*this);
   if (!h2dSceneObject::saveStream(stream, serialiseKey, serialiseId) ||
       !level.writeHeader(stream, level.currentVersion()))
      return false;
   const char* name = getImageMapName();
   if (!stream.write(name != nullptr))
      return false;
   if (!name)
      return true;
   stream.writeString(name);
   return stream.getStatus() == Stream::Ok && stream.write(mFrame);
}

bool h2dStaticSprite::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                                 bool copying)
{
   U32 version = 0;
   if (!h2dSceneObject::loadStream(stream, graph, loadedObjects, copying) ||
       !spriteLevel(*this).readHeader(stream, version))
      return false;
   U8 hasImageMap = 0;
   if (!stream.read(&hasImageMap))
      return false;
   if (!hasImageMap)
      return true;
   char name[256] = "";
   stream.readString(name);
   S32 frame = 0;
   if (stream.getStatus() != Stream::Ok || !stream.read(&frame))
      return false;
   // An image map that is gone or changed is reported by setImageMap and does not fail the load.
   setImageMap(name, frame);
   return true;
}
