// The active tile base, its two kinds and their datablocks: creation checks, the gun turret's
// picture and target, the test tile's flashing colour, and the "2DAT" stream levels.
#include "H2D/tiles/h2dActiveTile.h"

#include "H2D/base/h2dGeometry.h"
#include "H2D/base/h2dObjectStream.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gl/glEntryPoints.h"
#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "sim/simBase.h"

#include <cstdlib>

// Gives single tiles their own behaviour through a base class and two kinds that override its
// drawing and streaming. A datablock is set before registration, and onAdd then refuses one that
// is not valid. The turret draws only once script has given it both a picture and a target, and
// works out its angle afresh at each draw. The test tile keeps a clock that integrate advances and
// the drawing colour reads. Saving and loading go from the base level to the derived one, so both
// directions must keep the same order.
IMPLEMENT_DATABLOCK_CLASS(h2dActiveTileDatablock);
IMPLEMENT_DATABLOCK_CLASS(h2dTestTileDatablock);
IMPLEMENT_CONSOLE_CLASS(h2dActiveTile);
IMPLEMENT_CONSOLE_CLASS(h2dGunTurret);
IMPLEMENT_CONSOLE_CLASS(h2dTestTile);

namespace
{
// The three class levels share this list, so an entry added for one of them is offered to the
// others too.
constexpr h2dStreamVersion Versions[] = {{1, false}};

// The levels have the same "2DAT" id and differ only in the class name, so each class must pass
// its own.
h2dStreamLevel levelOf(const char* className)
{
   return h2dStreamLevel{className, h2dStreamHeaderId("2DAT"), Versions};
}

// One quad through the four corners, with texture coordinates when given.
void drawQuad(const h2dVector (&corners)[4], const F32* u = nullptr, const F32* v = nullptr)
{
   glBegin(GL_QUADS);
   for (U32 i = 0; i < 4; ++i)
   {
      // Only u is tested, so a caller that gives u must give v as well, with four entries in each.
      if (u)
         glTexCoord2f(u[i], v[i]);
      glVertex2f(corners[i].x, corners[i].y);
   }
   glEnd();
}
} // namespace

// ---- h2dActiveTile ------------------------------------------------------------------------------

bool h2dActiveTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A tile without a datablock is accepted; only one that is set and fails the check stops the
   // registration.
   if (mDatablock && !h2dIsDatablockValid(mDatablock))
   {
      Con::warnf("h2dActiveTile::onAdd() - h2dActiveTile Datablock is invalid! (%s)",
                 mDatablock->getName() ? mDatablock->getName() : mDatablock->getIdString());
      return false;
   }
   return true;
}

bool h2dActiveTile::saveStream(Stream& stream, U32 serialiseKey, U32)
{
   // A new tile holds key 0, so a save needs a non-zero key to write anything. The key is recorded
   // before the header goes out, so a second call under it returns true without writing, whatever
   // the first one returned.
   if (alreadySaved(serialiseKey))
      return true;
   mLastSerialiseKey = serialiseKey;
   const h2dStreamLevel level = levelOf("h2dActiveTile");
   return level.writeHeader(stream, level.currentVersion());
}

bool h2dActiveTile::loadStream(Stream& stream, h2dSceneGraph*, const Vector<h2dSceneObject*>&, bool)
{
   // The version is read to move past the header and is not used afterwards, since the list holds
   // a single version.
   U32 version = 0;
   return levelOf("h2dActiveTile").readHeader(stream, version);
}

// ---- h2dGunTurret -------------------------------------------------------------------------------

h2dImageMapDatablock* h2dGunTurret::getImageMap() const
{
   // The pointer is stored as a plain SimObject. The static cast holds because setImageMap, the
   // one place that fills it, has already checked the class with a dynamic cast.
   return static_cast<h2dImageMapDatablock*>(mImageMap.getObject());
}

h2dSceneObject* h2dGunTurret::getTrackObject() const
{
   return static_cast<h2dSceneObject*>(mTrackObject.getObject());
}

bool h2dGunTurret::setImageMap(const char* name, S32 frame)
{
   if (!name || !name[0])
      return false;
   // An object of another class gives null here and is refused just like an unknown name. Nothing
   // is stored until both checks have passed, so a failed call leaves the previous picture and
   // frame in place.
   h2dImageMapDatablock* imageMap = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(name));
   if (!h2dIsDatablockValid(imageMap))
   {
      Con::warnf("h2dGunTurret::setImageMap() - h2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // The sign is tested before the conversion to unsigned. With 4 frames, 0 to 3 pass, while -1
   // and 4 are refused.
   if (frame < 0 || U32(frame) >= imageMap->getFrameCount())
   {
      Con::warnf("h2dGunTurret::setImageMap() - Invalid Frame #%d for h2dImageMapDatablock Datablock! (%s)", frame,
                 name);
      return false;
   }
   mImageMap = imageMap;
   mFrame = U32(frame);
   return true;
}

bool h2dGunTurret::setFrame(S32 frame)
{
   // The range of a frame comes from the image map, so setImageMap has to succeed before this can.
   h2dImageMapDatablock* imageMap = getImageMap();
   if (!imageMap)
   {
      Con::warnf("h2dGunTurret::setFrame() - Cannot set Frame without existing h2dImageMapDatablock Datablock!");
      return false;
   }
   if (frame < 0 || U32(frame) >= imageMap->getFrameCount())
   {
      Con::warnf("h2dGunTurret::setFrame() - Invalid Frame #%d for h2dImageMapDatablock Datablock! (%s)", frame,
                 imageMap->getName() ? imageMap->getName() : imageMap->getIdString());
      return false;
   }
   mFrame = U32(frame);
   return true;
}

bool h2dGunTurret::setTrackObject(const char* name)
{
   // Any scene object will do as a target. On failure the one tracked before stays.
   h2dSceneObject* object = dynamic_cast<h2dSceneObject*>(Sim::findObject(name));
   if (!object)
   {
      Con::warnf("h2dGunTurret::setTrackObject() - Track Object is invalid! (%s)", name);
      return false;
   }
   mTrackObject = object;
   return true;
}

void h2dGunTurret::render(const RectF&, const RectF&, const h2dVector (&corners)[4])
{
   h2dImageMapDatablock* imageMap = getImageMap();
   h2dSceneObject* target = getTrackObject();
   // An image map with no frames is passed over as well, because the clamp below needs at least
   // one frame to land on.
   if (!imageMap || !target || imageMap->getFrameCount() == 0)
      return;
   // The clamp works on a copy, so drawing never changes the frame that script asked for.
   U32 frame = mFrame;
   imageMap->clampFrame(frame);
   const h2dOutputFrame& info = imageMap->getFrameInfo(frame);

   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, imageMap->getFrameTextureHandle(frame).getGLName());
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

   // The angle that turns the picture's top edge toward the target: 0 for a target straight
   // above, turning clockwise on the screen (as scene objects turn) for one to the right.
   const h2dVector centre = (corners[0] + corners[2]) * 0.5f;
   const h2dVector aim = target->getPhysics().getRenderTickPosition();
   // World y grows downward, so the y difference is taken as centre minus target. A target 10
   // units to the right gives atan2(10, 0), a quarter turn or 90 degrees; one 10 units to the left
   // gives -90.
   const F32 turn = mAtan2F(aim.x - centre.x, centre.y - aim.y);
   const h2dMatrix rotation(turn * 180.0f / F32(M_PI_D));
   // The corners turn while each keeps its texture coordinate, so the picture turns with them. The
   // quad is not cut to the tile: at 45 degrees the corners of a square one reach about 1.41 times
   // half its side from the centre.
   const h2dVector turned[4] = {
      h2dRotatePointAround(rotation, corners[0], centre), h2dRotatePointAround(rotation, corners[1], centre),
      h2dRotatePointAround(rotation, corners[2], centre), h2dRotatePointAround(rotation, corners[3], centre)};
   // Both arrays follow the corner order top-left, top-right, bottom-right, bottom-left; another
   // order would mirror or twist the picture.
   const F32 u[4] = {info.texLeft, info.texRight, info.texRight, info.texLeft};
   const F32 v[4] = {info.texTop, info.texTop, info.texBottom, info.texBottom};
   drawQuad(turned, u, v);
   glDisable(GL_TEXTURE_2D);
}

bool h2dGunTurret::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // This test must come before the parent's save, which records the key. Without it a repeated
   // save would get true from the parent and write this level's header a second time.
   if (alreadySaved(serialiseKey))
      return true;
   const h2dStreamLevel level = levelOf("h2dGunTurret");
   return Parent::saveStream(stream, serialiseKey, serialiseId) && level.writeHeader(stream, level.currentVersion());
}

bool h2dGunTurret::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                              bool copying)
{
   U32 version = 0;
   return Parent::loadStream(stream, graph, loadedObjects, copying) &&
          levelOf("h2dGunTurret").readHeader(stream, version);
}

ConsoleMethod(h2dGunTurret, setImageMap, bool, 3, 4, "(imageMapName, [int frame]) - Sets imageMap/Frame.")
{
   // Without the optional argument the frame is 0. Text that is not a number also gives 0 from
   // atoi.
   return object->setImageMap(argv[2], argc > 3 ? std::atoi(argv[3]) : 0);
}

ConsoleMethod(h2dGunTurret, setFrame, bool, 3, 3, "(frame) - Sets imageMap frame.")
{
   return object->setFrame(std::atoi(argv[2]));
}

ConsoleMethod(h2dGunTurret, setTrackObject, bool, 3, 3, "(h2dSceneObject) - Sets Object to Track.")
{
   return object->setTrackObject(argv[2]);
}

// ---- h2dTestTile --------------------------------------------------------------------------------

void h2dTestTile::setDatablock(h2dActiveTileDatablock* datablock)
{
   Parent::setDatablock(datablock);
   // A datablock of another class leaves this pointer null, while the base class still keeps and
   // checks it.
   mTestDatablock = dynamic_cast<h2dTestTileDatablock*>(datablock);
}

bool h2dTestTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mTestDatablock && !h2dIsDatablockValid(mTestDatablock))
   {
      Con::warnf("h2dTestTile::onAdd() - h2dTestTile Datablock is invalid! (%s)",
                 mTestDatablock->getName() ? mTestDatablock->getName() : "UNKNOWN!");
      return false;
   }
   return true;
}

void h2dTestTile::reset()
{
   mTime = 0.0f;
   // The random phase makes tiles that share the same ticks flash out of step with each other.
   mTimeOffset = gRandGen.randF();
   mColour.blue = gRandGen.randF();
   mColour.green = gRandGen.randF();
   mColour.red = gRandGen.randF();
   mColour.alpha = 1.0f;
}

void h2dTestTile::integrate(F32, F32 elapsed, h2dDebugStats&)
{
   // A time of 0.9 advanced by 0.25 becomes 0.15. Dropping whole units causes no jump in colour,
   // since the brightness is itself taken modulo 1.
   mTime = mFmodF(mTime + elapsed, 1.0f);
}

ColorF h2dTestTile::getRenderColour() const
{
   // With an offset of 0.7 and a time of 0.5 the sum 1.2 gives brightness 0.2. The brightness
   // climbs toward 1, falls back to 0 and starts again, once per unit of elapsed time.
   const F32 brightness = mFmodF(mTimeOffset + mTime, 1.0f);
   return ColorF(mColour.red * brightness, mColour.green * brightness, mColour.blue * brightness, 1.0f);
}

void h2dTestTile::render(const RectF&, const RectF&, const h2dVector (&corners)[4])
{
   glDisable(GL_TEXTURE_2D);
   const ColorF colour = getRenderColour();
   glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
   drawQuad(corners);
   // The turret's texture is multiplied by the current colour and sets none itself, so a colour
   // left here would tint what is drawn next.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glEnable(GL_TEXTURE_2D);
}

bool h2dTestTile::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   if (alreadySaved(serialiseKey))
      return true;
   const h2dStreamLevel level = levelOf("h2dTestTile");
   // The phase and colour are not written, so a loaded tile resumes its time but keeps the phase
   // and colour it already has.
   return Parent::saveStream(stream, serialiseKey, serialiseId) && level.writeHeader(stream, level.currentVersion()) &&
          stream.write(mTime);
}

bool h2dTestTile::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                             bool copying)
{
   U32 version = 0;
   F32 time = 0.0f;
   // Reads in the order of the save: parent level, own header, time. A failure at any step leaves
   // mTime untouched.
   if (!Parent::loadStream(stream, graph, loadedObjects, copying) ||
       !levelOf("h2dTestTile").readHeader(stream, version) || !stream.read(&time))
      return false;
   // A damaged time would leave the running time outside [0, 1).
   mTime = time >= 0.0f && time < 1.0f ? time : 0.0f;
   return true;
}
