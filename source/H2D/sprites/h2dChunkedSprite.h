// h2dChunkedSprite: a scene object that shows a chunked image over its area, repeated a whole
// number of times across and down. It refers to its datablock without holding it: deleting the
// datablock leaves the sprite without a picture.
#pragma once

#include "H2D/images/h2dChunkedImageDatablock.h"
#include "H2D/scene/h2dSceneObject.h"
#include "sim/simBase.h"

class h2dChunkedSprite : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dChunkedSprite, h2dSceneObject);

   // The highest repeat count in each direction: every cell draws every piece of the picture, so
   // a count read from a stream or a script must not make one frame draw for ever.
   static constexpr S64 MaxRepeat = 256;

   // Shows the valid h2dChunkedImageDatablock found by name; an absent or empty name fails
   // silently, anything else that does not name one fails with a warning.
   bool setChunkedImage(const char* name);
   h2dChunkedImageDatablock* getChunkedImage() const { return mChunkedImage; }
   // Counts below 1 become 1 and counts above MaxRepeat become MaxRepeat, each with a warning.
   void setRepeat(S64 repeatX, S64 repeatY);
   U32 getRepeatX() const { return mRepeatX; }
   U32 getRepeatY() const { return mRepeatY; }

   // The picture over the object's corners, once or in each of its repeat cells; nothing at all,
   // debug overlays included, without a picture.
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;
   // The scene object's level, then the "2DCS" level: the datablock's name and the repeats.
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;

private:
   SimObjectPtr<h2dChunkedImageDatablock> mChunkedImage;
   U32 mRepeatX = 1;
   U32 mRepeatY = 1;
};
