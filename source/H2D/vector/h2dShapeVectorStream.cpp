// The shape vector's "2DSV" level of the 2D object stream: the point count, the scale, the fill
// mode, both colours as bytes and the points. The whole record is read before any of it is
// applied, so a load that fails leaves the object as it was.
#include "H2D/vector/h2dShapeVector.h"

#include "H2D/base/h2dObjectStream.h"
#include "console/console.h"

namespace
{
constexpr h2dStreamVersion Versions[] = {{1, false}};
constexpr h2dStreamLevel Level{"h2dShapeVector", h2dStreamHeaderId("2DSV"), Versions};

struct Record
{
   U32 pointCount = 0;
   Point2F scale;
   U8 fillMode = 0;
   ColorI fill;
   ColorI line;
   Vector<Point2F> points;

   // The record field by field, walked once to read and once to write.
   template <class Io>
   void walk(Io& io)
   {
      io.value(pointCount);
      io.value(scale.x);
      io.value(scale.y);
      io.value(fillMode);
      for (ColorI* colour : {&fill, &line})
      {
         io.value(colour->red);
         io.value(colour->green);
         io.value(colour->blue);
         io.value(colour->alpha);
      }
      // Points are read as they arrive, so a count larger than the stream holds fails on reading
      // rather than on reserving room.
      if constexpr (Io::reading)
         points.clear();
      for (U32 i = 0; io.ok && i < pointCount; ++i)
      {
         if constexpr (Io::reading)
            points.push_back(Point2F());
         io.value(points[i].x);
         io.value(points[i].y);
      }
   }
};
} // namespace

bool h2dShapeVector::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // An object already written under this key is written only once.
   if (serialiseKey == getLastSerialiseKey())
      return true;
   if (!Parent::saveStream(stream, serialiseKey, serialiseId))
      return false;
   Record record{mPoints.size(), mPolyScale, U8(mFillMode), mFillColour.toColorI(), mLineColour.toColorI(), mPoints};
   return Level.writeRecord(stream, record);
}

bool h2dShapeVector::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                                bool copying)
{
   Record record;
   if (!Parent::loadStream(stream, graph, loadedObjects, copying) || !Level.readRecord(stream, record))
      return false;
   if (!(record.scale.x > 0.0f && record.scale.x <= 1.0f && record.scale.y > 0.0f && record.scale.y <= 1.0f))
   {
      Con::warnf("h2dShapeVector::loadStream() - Invalid Polygon Scale '%f,%f'!", record.scale.x, record.scale.y);
      return false;
   }
   mPolyScale = record.scale;
   mFillMode = record.fillMode != 0;
   mFillColour = record.fill.toColorF();
   mLineColour = record.line.toColorF();
   mPoints = record.points;
   updateDrawPoints();
   return true;
}
