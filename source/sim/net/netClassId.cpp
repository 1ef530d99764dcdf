// Network class ids on a bit stream, sized and checked by the class registry.
#include "sim/net/netClassId.h"

#include "console/consoleObject.h"
#include "core/bitStream.h"

void writeClassId(BitStream& stream, U32 classId, U32 classType, U32 classGroup)
{
   stream.writeInt(S32(classId), S32(AbstractClassRep::getNetClassBitSize(classGroup, classType)));
}

S32 readClassId(BitStream& stream, U32 classType, U32 classGroup)
{
   const S32 id = stream.readInt(S32(AbstractClassRep::getNetClassBitSize(classGroup, classType)));
   if (stream.getError() || U32(id) >= AbstractClassRep::getNetClassCount(classGroup, classType))
      return -1;
   return id;
}
