// The animated sprite's "2DAS" level of the object stream (its end-reported flag and the
// controller's own level) and its copy into another animated sprite.
#include "H2D/base/h2dObjectStream.h"
#include "H2D/sprites/h2dAnimatedSprite.h"

#include "console/console.h"

namespace
{
constexpr h2dStreamVersion Versions[] = {{4, false}};
constexpr h2dStreamLevel Level{"h2dAnimatedSprite", h2dStreamHeaderId("2DAS"), Versions};
} // namespace

bool h2dAnimatedSprite::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // Already written under this key: no level writes anything.
   if (serialiseKey == getLastSerialiseKey())
      return true;
   if (!Parent::saveStream(stream, serialiseKey, serialiseId) || !Level.writeHeader(stream, Level.currentVersion()))
      return false;
   return stream.write(mEndReported) && mController.saveStream(stream, serialiseKey);
}

bool h2dAnimatedSprite::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                                   bool copying)
{
   U32 version = 0;
   if (!Parent::loadStream(stream, graph, loadedObjects, copying) || !Level.readHeader(stream, version))
      return false;
   U8 endReported = 0;
   if (!stream.read(&endReported) || !mController.loadStream(stream))
      return false;
   mEndReported = endReported != 0;
   return true;
}

void h2dAnimatedSprite::copyTo(SimObject* object)
{
   h2dAnimatedSprite* destination = dynamic_cast<h2dAnimatedSprite*>(object);
   if (!destination)
   {
      Con::warnf("h2dAnimatedSprite::copyTo() - Cannot Copy; '%s' is not an animated sprite!", object->getIdString());
      return;
   }
   Parent::copyTo(object);
   // The copy starts the animation afresh: neither time nor frame is carried over.
   destination->playAnimation(mController.getAnimationName(), false, -1, false);
}
