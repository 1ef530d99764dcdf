// The static sprite's image map and frame, its persistent fields and its copy. Both sprite
// classes share this code; every message names the object's own class.
#include "H2D/sprites/h2dStaticSprite.h"

#include "H2D/base/h2dArguments.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

#include <cstdlib>

// Script fields and direct calls meet in setImageMap and setFrame, which check everything before
// they store anything. A frame is accepted only against a valid image map, so the image map has to
// be set first. The image map's text, its handle and the frame change together in setImageMap, and
// copying goes through it as well. The render rectangle is stored unchecked and judged when the
// sprite is drawn.
IMPLEMENT_CONSOLE_CLASS(h2dStaticSprite);
IMPLEMENT_CONSOLE_CLASS(h2dStaticSprite3D);

// Instantiated once per script class, so that each field offset is taken within the class that
// declares the field.
template <class Sprite>
void h2dStaticSprite::declareSpriteFields()
{
   addProtectedField("imageMap", TypeString, FieldOffset(mImageMap, Sprite), &setImageMapField, nullptr);
   addProtectedField("frame", TypeS32, FieldOffset(mFrame, Sprite), &setFrameField, nullptr);
   addProtectedField("renderRectMin", TypePoint2F, FieldOffset(mRenderRectMin, Sprite), &setRenderRectMinField,
                     nullptr);
   addProtectedField("renderRectMax", TypePoint2F, FieldOffset(mRenderRectMax, Sprite), &setRenderRectMaxField,
                     nullptr);
}

void h2dStaticSprite::declareFields()
{
   declareSpriteFields<h2dStaticSprite>();
   Parent::declareFields();
}

void h2dStaticSprite3D::declareFields()
{
   // Parent is the scene object here, so chaining to it would not declare the sprite fields.
   declareSpriteFields<h2dStaticSprite3D>();
   Parent::declareFields();
}

bool h2dStaticSprite::setImageMapField(ConsoleObject* object, const char* data)
{
   h2dStaticSprite* sprite = static_cast<h2dStaticSprite*>(object);
   // The current frame goes along and must exist in the new image map: with frame 5 shown, a map
   // of 3 frames is refused and the old one stays.
   sprite->setImageMap(data, sprite->mFrame);
   // Returned on success and failure alike; whatever is to be stored, setImageMap has stored by
   // now.
   return false;
}

bool h2dStaticSprite::setFrameField(ConsoleObject* object, const char* data)
{
   // Text that is not a number reads as 0 and so asks for the first frame.
   static_cast<h2dStaticSprite*>(object)->setFrame(std::atoi(data));
   return false;
}

bool h2dStaticSprite::setRenderRectMinField(ConsoleObject* object, const char* data)
{
   const h2dVector corner = h2dParseVector(data);
   // No range check here: drawing shows nothing for a rectangle reaching outside -1 to 1, and the
   // whole frame when both corners are zero.
   static_cast<h2dStaticSprite*>(object)->mRenderRectMin = Point2F(corner.x, corner.y);
   return false;
}

bool h2dStaticSprite::setRenderRectMaxField(ConsoleObject* object, const char* data)
{
   const h2dVector corner = h2dParseVector(data);
   static_cast<h2dStaticSprite*>(object)->mRenderRectMax = Point2F(corner.x, corner.y);
   return false;
}

bool h2dStaticSprite::setImageMap(const char* name, S32 frame)
{
   if (!name || !name[0])
      return false;
   // The cast gives null both for an unknown name and for an object of another class.
   h2dImageMapDatablock* imageMap = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(name));
   if (!h2dIsDatablockValid(imageMap))
   {
      Con::warnf("%s::setImageMap() - h2dImageMapDatablock Datablock is invalid! (%s)", getClassName(), name);
      return false;
   }
   // Compared unsigned, so negative frames are out of range too.
   if (U32(frame) >= imageMap->getFrameCount())
   {
      Con::warnf("%s::setImageMap() - Invalid Frame #%d for h2dImageMapDatablock Datablock! (%s)", getClassName(),
                 frame, name);
      return false;
   }
   // Keeps the text as given, which may be an id, whereas getImageMapName returns the object's own
   // name.
   mImageMap = StringTable::insert(name);
   mImageMapHandle = imageMap;
   mFrame = frame;
   return true;
}

bool h2dStaticSprite::setFrame(S32 frame)
{
   const h2dImageMapDatablock* imageMap = getValidImageMap();
   if (!imageMap)
   {
      Con::warnf("%s::setFrame() - Cannot set Frame without existing h2dImageMapDatablock Datablock!",
                 getClassName());
      return false;
   }
   // With 4 frames, 0 to 3 pass; -1 becomes 4294967295 and is refused.
   if (U32(frame) >= imageMap->getFrameCount())
   {
      Con::warnf("%s::setFrame() - Invalid Frame #%d for h2dImageMapDatablock Datablock! (%s)", getClassName(), frame,
                 getIdString());
      return false;
   }
   mFrame = frame;
   return true;
}

const char* h2dStaticSprite::getImageMapName() const
{
   const h2dImageMapDatablock* imageMap = getValidImageMap();
   return imageMap ? imageMap->getName() : nullptr;
}

void h2dStaticSprite::copyTo(SimObject* object)
{
   // Either sprite class passes as destination, since h2dStaticSprite3D derives from
   // h2dStaticSprite.
   h2dStaticSprite* destination = dynamic_cast<h2dStaticSprite*>(object);
   if (!destination)
   {
      Con::warnf("%s::copyTo() - Cannot Copy; '%s' is not a static sprite!", getClassName(), object->getIdString());
      return;
   }
   // Without a valid image map no name is passed, and the destination keeps its own.
   destination->setImageMap(getImageMapName(), mFrame);
   Parent::copyTo(object);
}
