// The 3D shape object's "2DS3" level of the object stream: the shape file, the trigger flag, the
// detail level, then the orientation and angular velocity in degrees and the offset and scale,
// the vectors in script order. The whole record is read before any of it is applied.
#include "H2D/base/h2dObjectStream.h"
#include "H2D/shape3d/h2dShape3D.h"

#include <numbers>

namespace
{
constexpr h2dStreamVersion Versions[] = {{1, false}};
constexpr h2dStreamLevel Level{"h2dShape3D", h2dStreamHeaderId("2DS3"), Versions};
constexpr F64 DegreesPerRadian = 180.0 / std::numbers::pi;
constexpr F64 RadiansPerDegree = std::numbers::pi / 180.0;

struct Shape3DRecord
{
   StringTableEntry shapeFile = nullptr;
   U8 triggerActive = 0;
   S32 detailLevel = 0;
   F32 intraDetail = 0;
   F32 orientation[4] = {};
   // Script order: x, y, z as the script methods take them.
   F32 angularVelocity[3] = {};
   F32 offset[3] = {};
   F32 scale[3] = {};

   // The record field by field, walked once to read and once to write.
   template <class Io>
   void walk(Io& io)
   {
      io.name(shapeFile);
      io.value(triggerActive);
      io.value(detailLevel);
      io.value(intraDetail);
      for (F32& value : orientation)
         io.value(value);
      for (F32* vector : {angularVelocity, offset, scale})
         for (U32 i = 0; i < 3; i++)
            io.value(vector[i]);
   }
};

// A stored vector in script order, each component scaled.
void toScriptOrder(const Point3F& stored, F64 factor, F32 (&out)[3])
{
   out[0] = F32(stored.x * factor);
   out[1] = F32(stored.z * factor);
   out[2] = F32(stored.y * factor);
}

Point3F toStoredOrder(const F32 (&script)[3], F64 factor)
{
   return Point3F(F32(script[0] * factor), F32(script[2] * factor), F32(script[1] * factor));
}
} // namespace

bool h2dShape3D::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // Already written under this key: no level writes anything.
   if (serialiseKey == getLastSerialiseKey())
      return true;
   if (!h2dSceneObject::saveStream(stream, serialiseKey, serialiseId))
      return false;
   Shape3DRecord record;
   record.shapeFile = mShapeFile;
   record.triggerActive = mTriggerActive;
   record.detailLevel = mDetailLevel;
   record.intraDetail = mIntraDetail;
   const F32 orientation[4] = {mOrientation.x, mOrientation.y, mOrientation.z, mOrientation.w};
   for (U32 i = 0; i < 4; i++)
      record.orientation[i] = F32(orientation[i] * DegreesPerRadian);
   toScriptOrder(mAngularVelocity, DegreesPerRadian, record.angularVelocity);
   toScriptOrder(mShapeOffset, 1.0, record.offset);
   toScriptOrder(mShapeScale, 1.0, record.scale);
   return Level.writeRecord(stream, record);
}

bool h2dShape3D::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                            bool copying)
{
   Shape3DRecord record;
   if (!h2dSceneObject::loadStream(stream, graph, loadedObjects, copying) || !Level.readRecord(stream, record))
      return false;
   // Each setter reports what it refuses; the load goes on.
   setShape(record.shapeFile);
   setTriggerActive(record.triggerActive != 0);
   setDetailLevel(record.detailLevel, record.intraDetail);
   mOrientation.set(F32(record.orientation[0] * RadiansPerDegree), F32(record.orientation[1] * RadiansPerDegree),
                    F32(record.orientation[2] * RadiansPerDegree), F32(record.orientation[3] * RadiansPerDegree));
   setShapeAngularVelocity(toStoredOrder(record.angularVelocity, RadiansPerDegree));
   setShapeOffset(toStoredOrder(record.offset, 1.0));
   setShapeScale(toStoredOrder(record.scale, 1.0));
   return true;
}
