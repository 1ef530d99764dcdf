// The trigger's "2DTR" level of the 2D object stream: its three callback flags, one byte each,
// after the scene object's level. The flags change only once all three have been read.
#include "H2D/trigger/h2dTrigger.h"

#include "H2D/base/h2dObjectStream.h"

namespace
{
constexpr h2dStreamVersion Versions[] = {{3, false}};
constexpr h2dStreamLevel Level{"h2dTrigger", h2dStreamHeaderId("2DTR"), Versions};
} // namespace

bool h2dTrigger::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId)
{
   // An object already written under this key is written only once.
   if (serialiseKey == getLastSerialiseKey())
      return true;
   if (!Parent::saveStream(stream, serialiseKey, serialiseId) || !Level.writeHeader(stream, Level.currentVersion()))
      return false;
   return stream.write(U8(mEnterCallback)) && stream.write(U8(mStayCallback)) && stream.write(U8(mLeaveCallback));
}

bool h2dTrigger::loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                            bool copying)
{
   U32 version = 0;
   if (!Parent::loadStream(stream, graph, loadedObjects, copying) || !Level.readHeader(stream, version))
      return false;
   U8 enter = 0;
   U8 stay = 0;
   U8 leave = 0;
   if (!stream.read(&enter) || !stream.read(&stay) || !stream.read(&leave))
      return false;
   mEnterCallback = enter != 0;
   mStayCallback = stay != 0;
   mLeaveCallback = leave != 0;
   return true;
}
