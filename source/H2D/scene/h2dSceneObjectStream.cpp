// The scene object's "2DSO" level of the 2D object stream: the serialise id, the level's header
// and version, its record, the physics body's own level, and the mount with its parent's
// serialise id. One layout function describes the records of every version, walked by a reader
// or a writer. Everything is read and checked before any of it is applied, so a refused stream
// leaves the object as it was.
#include "H2D/base/h2dObjectStream.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"

namespace
{
constexpr h2dStreamVersion Versions[] = {{8, true}, {9, false}, {10, false}, {11, false}};
constexpr h2dStreamLevel Level{"h2dSceneObject", h2dStreamHeaderId("2DSO"), Versions};

// Every field of the record before the physics body's level.
struct Record
{
   bool integratedOnce = false;
   bool enabled = true;
   bool paused = false;
   bool visible = true;
   F32 mountRotation = 0.0f;
   bool flipX = false, flipY = false;
   h2dVector sortPoint;
   U32 layer = 0, graphGroup = 0;
   F32 lifetime = 0.0f;
   U32 worldLimitMode = 0;
   h2dVector worldLimitMin, worldLimitMax;
   bool worldLimitCallback = false;
   F32 autoMountRotation = 0.0f;
   bool activeSend = false, activeReceive = false, physicsSend = false, physicsReceive = false;
   U32 collisionLayers = 0, collisionGroups = 0;
   bool collisionCallback = false, collisionSuppress = false;
   bool blendingEnabled = false;
   U32 srcBlendFactor = 0, dstBlendFactor = 0;
   U8 blendColor[4] = {};
   S32 serialSortKey = 0;
   bool useMouseEvents = false;
};

// The mount, after the physics body's level.
struct MountRecord
{
   bool mounted = false;
   U32 parentId = 0;
   h2dVector offset;
   F32 force = 0.0f;
   bool trackRotation = false;
   F32 rotationOffset = 0.0f;
   bool owned = false, inheritAttributes = false;
};

template <class Io>
void layout(Io& io, Record& r, U32 version)
{
   io.value(r.integratedOnce);
   io.value(r.enabled);
   if (version >= 10)
      io.value(r.paused);
   io.value(r.visible);
   io.value(r.mountRotation);
   io.value(r.flipX);
   io.value(r.flipY);
   if (version >= 11)
      io.vector(r.sortPoint);
   io.value(r.layer);
   io.value(r.graphGroup);
   io.value(r.lifetime);
   io.value(r.worldLimitMode);
   io.vector(r.worldLimitMin);
   io.vector(r.worldLimitMax);
   io.value(r.worldLimitCallback);
   io.value(r.autoMountRotation);
   io.value(r.activeSend);
   io.value(r.activeReceive);
   io.value(r.physicsSend);
   io.value(r.physicsReceive);
   io.value(r.collisionLayers);
   io.value(r.collisionGroups);
   io.value(r.collisionCallback);
   io.value(r.collisionSuppress);
   io.value(r.blendingEnabled);
   io.value(r.srcBlendFactor);
   io.value(r.dstBlendFactor);
   for (U8& channel : r.blendColor)
      io.value(channel);
   io.value(r.serialSortKey);
   if (version >= 9)
      io.value(r.useMouseEvents);
}

template <class Io>
void mountLayout(Io& io, MountRecord& m, U32 version)
{
   io.value(m.mounted);
   if (!io.ok || !m.mounted)
      return;
   io.value(m.parentId);
   io.vector(m.offset);
   io.value(m.force);
   io.value(m.trackRotation);
   if (version >= 9)
      io.value(m.rotationOffset);
   io.value(m.owned);
   io.value(m.inheritAttributes);
}

// A colour channel as a byte, rounded; out-of-range values are held to 0..1 first.
U8 channelByte(F32 value)
{
   return U8(mClampF(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The checks a record read from outside must pass before it is applied.
bool valid(const Record& r)
{
   if (r.layer >= h2dSceneObject::NumberCount || r.graphGroup >= h2dSceneObject::NumberCount)
   {
      Con::warnf("h2dSceneObject::loadStream() - Invalid Layer '%u' or Group '%u' (0-31)!", r.layer, r.graphGroup);
      return false;
   }
   if (r.worldLimitMode >= h2dSceneObject::WorldLimitInvalid)
   {
      Con::warnf("h2dSceneObject::loadStream() - Invalid World Limit Mode '%u'!", r.worldLimitMode);
      return false;
   }
   return true;
}
} // namespace

// Moves records between an object and the stream; a friend of the object.
struct h2dSceneObjectStream
{
   static Record capture(const h2dSceneObject& o)
   {
      Record r;
      r.integratedOnce = o.mIntegratedOnce;
      r.enabled = o.isEnabled();
      r.paused = o.mPaused;
      r.visible = o.mVisible;
      r.mountRotation = o.mMount.mountRotation;
      r.flipX = o.mFlipX;
      r.flipY = o.mFlipY;
      r.sortPoint = o.mSortPoint;
      r.layer = o.mLayer;
      r.graphGroup = o.mGraphGroup;
      r.lifetime = o.mLifetime;
      r.worldLimitMode = o.mWorldLimit.mode;
      r.worldLimitMin = o.mWorldLimit.min;
      r.worldLimitMax = o.mWorldLimit.max;
      r.worldLimitCallback = o.mWorldLimit.callback;
      r.autoMountRotation = o.mMount.autoMountRotation;
      r.activeSend = o.mCollision.activeSend;
      r.activeReceive = o.mCollision.activeReceive;
      r.physicsSend = o.mCollision.physicsSend;
      r.physicsReceive = o.mCollision.physicsReceive;
      r.collisionLayers = o.mCollision.layers;
      r.collisionGroups = o.mCollision.groups;
      r.collisionCallback = o.mCollision.callback;
      r.collisionSuppress = o.mCollision.suppress;
      r.blendingEnabled = o.mBlend.enabled;
      r.srcBlendFactor = o.mBlend.srcFactor;
      r.dstBlendFactor = o.mBlend.dstFactor;
      r.blendColor[0] = channelByte(o.mBlend.color.red);
      r.blendColor[1] = channelByte(o.mBlend.color.green);
      r.blendColor[2] = channelByte(o.mBlend.color.blue);
      r.blendColor[3] = channelByte(o.mBlend.color.alpha);
      r.serialSortKey = o.mSerialSortKey;
      r.useMouseEvents = o.mUseMouseEvents;
      return r;
   }

   static MountRecord captureMount(const h2dSceneObject& o)
   {
      MountRecord m;
      m.mounted = o.mMount.parent != nullptr;
      if (!m.mounted)
         return m;
      m.parentId = o.mMount.parent->getSerialiseId();
      m.offset = o.mMount.offset;
      m.force = o.mMount.force;
      m.trackRotation = o.mMount.trackRotation;
      m.rotationOffset = o.mMount.rotationOffset;
      m.owned = o.mMount.owned;
      m.inheritAttributes = o.mMount.inheritAttributes;
      return m;
   }

   // Mounts a loaded object on its parent with the stored rotation offset. The rotation is turned
   // to the offset only for the mount to take it, then the loaded rotation comes back, so the
   // object is as it was saved; the rotation target is held aside meanwhile, as those turns
   // restore state and must neither reach the target nor call its script callback.
   static bool remount(h2dSceneObject& o, h2dSceneObject& parent, const MountRecord& m, U32 version)
   {
      h2dPhysics& body = o.mPhysics;
      const bool targetActive = body.getRotationTargetActive();
      const F32 loadedRotation = body.getRotation();
      body.clearRotationTarget();
      // A version 8 record keeps no rotation offset: the loaded rotation serves as one.
      if (version >= 9)
         o.setRotation(m.rotationOffset);
      const bool mounted =
         o.mount(&parent, m.offset, m.force, m.trackRotation, false, m.owned, m.inheritAttributes) >= 0;
      o.setRotation(loadedRotation);
      if (targetActive)
         body.setRotationTarget(body.getRotationTarget(), body.getRotationTargetAutoStop(),
                                body.getRotationTargetCallback(), body.getRotationTargetSnap(),
                                body.getRotationTargetMargin());
      return mounted;
   }

   // Applies the record through the setters, in the order their side effects need.
   static void apply(h2dSceneObject& o, const Record& r, bool copying)
   {
      o.mIntegratedOnce = r.integratedOnce;
      o.refreshSceneRecord();
      o.setEnabled(r.enabled);
      o.setPaused(r.paused);
      o.setVisible(r.visible);
      o.setMountRotation(r.mountRotation);
      o.setFlip(r.flipX, r.flipY);
      o.setSortPoint(r.sortPoint);
      o.setLayer(r.layer);
      o.setGraphGroup(r.graphGroup);
      o.setLifetime(r.lifetime);
      o.setWorldLimit(r.worldLimitMode, r.worldLimitMin, r.worldLimitMax, r.worldLimitCallback);
      o.setAutoMountRotation(r.autoMountRotation);
      o.setCollisionActiveSend(r.activeSend);
      o.mCollision.activeReceive = r.activeReceive;
      o.mCollision.physicsSend = r.physicsSend;
      o.mCollision.physicsReceive = r.physicsReceive;
      o.setCollisionGroups(r.collisionGroups);
      o.setCollisionLayers(r.collisionLayers);
      o.mCollision.callback = r.collisionCallback;
      o.mCollision.suppress = r.collisionSuppress;
      o.setBlending(r.blendingEnabled, r.srcBlendFactor, r.dstBlendFactor);
      o.setBlendColor(ColorF(r.blendColor[0] / 255.0f, r.blendColor[1] / 255.0f, r.blendColor[2] / 255.0f,
                           r.blendColor[3] / 255.0f));
      if (!copying)
         o.setSerialSortKey(r.serialSortKey);
      o.setUseMouseEvents(r.useMouseEvents);
   }
};

bool h2dSceneObject::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   if (serialiseKey == mLastSerialiseKey)
      return true;
   mLastSerialiseKey = serialiseKey;
   mSerialiseId = serialiseId;
   if (!stream.write(serialiseId) || !Level.writeHeader(stream, Level.currentVersion()))
      return false;
   Record record = h2dSceneObjectStream::capture(*this);
   h2dStreamRecordWriter writer{stream};
   layout(writer, record, Level.currentVersion());
   if (!writer.ok || !mPhysics.saveStream(stream, serialiseKey))
      return false;
   MountRecord mount = h2dSceneObjectStream::captureMount(*this);
   mountLayout(writer, mount, Level.currentVersion());
   return writer.ok;
}

bool h2dSceneObject::loadStream(Stream& stream, h2dSceneGraph*, const Vector<h2dSceneObject*>& loadedObjects,
                                bool copying)
{
   U32 serialiseId = 0;
   U32 version = 0;
   if (!stream.read(&serialiseId))
   {
      Con::warnf("h2dSceneObject::loadStream() - Could not read the serialise id!");
      return false;
   }
   if (!Level.readHeader(stream, version))
      return false;

   Record record = h2dSceneObjectStream::capture(*this);
   h2dStreamRecordReader reader{stream};
   layout(reader, record, version);
   if (!reader.ok)
   {
      Con::warnf("h2dSceneObject::loadStream() - Could not read the Version %u record!", version);
      return false;
   }
   if (!valid(record))
      return false;
   h2dPhysics body = mPhysics;
   if (!body.loadStream(stream))
      return false;
   MountRecord mount;
   mountLayout(reader, mount, version);
   if (!reader.ok)
   {
      Con::warnf("h2dSceneObject::loadStream() - Could not read the Version %u mount!", version);
      return false;
   }

   mSerialiseId = serialiseId;
   mPhysics = body;
   h2dSceneObjectStream::apply(*this, record, copying);
   if (mount.mounted)
   {
      h2dSceneObject* parent = nullptr;
      for (h2dSceneObject* loaded : loadedObjects)
         if (loaded != this && loaded->getSerialiseId() == mount.parentId)
            parent = loaded;
      if (parent && !h2dSceneObjectStream::remount(*this, *parent, mount, version))
         return false;
   }
   updateSpatialConfig(true);
   return true;
}
