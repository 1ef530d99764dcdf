// The scroller's "2DSC" level of the 2D object stream: repeats, speeds and, when one is held, the
// image map's name. The scroll position and the source rectangle are not part of it. The whole
// record is read before any of it is applied, so a load that fails leaves the object as it was.
#include "H2D/base/h2dObjectStream.h"
#include "H2D/scroller/h2dScroller.h"
#include "console/console.h"

#include <cmath>

namespace
{
constexpr h2dStreamVersion Versions[] = {{4, false}};
constexpr h2dStreamLevel Level{"h2dScroller", h2dStreamHeaderId("2DSC"), Versions};

struct Record
{
   F32 repeatX = 1.0f, repeatY = 1.0f;
   F32 scrollX = 0.0f, scrollY = 0.0f;
   bool hasImageMap = false;
   StringTableEntry imageMap = nullptr;

   // The record field by field, walked once to read and once to write.
   template <class Io>
   void walk(Io& io)
   {
      io.value(repeatX);
      io.value(repeatY);
      io.value(scrollX);
      io.value(scrollY);
      io.value(hasImageMap);
      if (hasImageMap)
         io.name(imageMap);
   }
};
} // namespace

bool h2dScroller::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // An object already written under this key is written only once.
   if (serialiseKey == getLastSerialiseKey())
      return true;
   if (!Parent::saveStream(stream, serialiseKey, serialiseId))
      return false;
   const char* name = getImageMapName();
   Record record{mRepeatX, mRepeatY, mScrollX, mScrollY, name != nullptr, name ? StringTable::insert(name) : nullptr};
   return Level.writeRecord(stream, record);
}

bool h2dScroller::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                             bool copying)
{
   Record record;
   if (!Parent::loadStream(stream, graph, loadedObjects, copying) || !Level.readRecord(stream, record))
      return false;
   for (F32 value : {record.repeatX, record.repeatY, record.scrollX, record.scrollY})
      if (!std::isfinite(value))
      {
         Con::warnf("h2dScroller::loadStream() - Invalid repeat or scroll value!");
         return false;
      }
   // An image map that is gone or changed is reported by setImageMap and does not fail the load.
   if (record.hasImageMap)
      setImageMap(record.imageMap);
   setRepeat(record.repeatX, record.repeatY);
   setScroll(record.scrollX, record.scrollY);
   return true;
}
