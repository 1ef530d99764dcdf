// The ghost-always object event.
#include "sim/net/ghostAlwaysObjectEvent.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/net/netClassId.h"
#include "sim/net/netConnection.h"
#include "sim/net/netGhostSender.h"
#include "sim/net/netObject.h"
#include "sim/simBase.h"

// Carries one object whole from server to client. The sending event keeps the object's id, not a
// pointer, and pack looks it up again when the packet is written. The stream holds the index, a
// flag for a found object, then its class id and state, and unpack must read them in that same
// order. The receiving event owns the object it builds until process hands it to the connection.
IMPLEMENT_NET_EVENT_CLASS_DIR(GhostAlwaysObjectEvent, NetEvent::DirServerToClient);

namespace
{
constexpr U32 AllBits = 0xFFFFFFFF;
}

GhostAlwaysObjectEvent::GhostAlwaysObjectEvent(NetObject* object, U32 ghostIndex)
   : mObjectId(object->getId()), mGhostIndex(ghostIndex)
{
}

GhostAlwaysObjectEvent::~GhostAlwaysObjectEvent()
{
   // Null once process has handed the object over, so this frees only an object that never got
   // that far.
   delete mObject;
}

void GhostAlwaysObjectEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeInt(S32(mGhostIndex), NetGhostSender::GhostIndexBitSize);
   NetObject* object = dynamic_cast<NetObject*>(Sim::findObject(mObjectId));
   if (!stream->writeFlag(object != nullptr) || !connection)
      return;
   const U32 group = connection->getNetClassGroup();
   writeClassId(*stream, U32(object->getClassRep()->getClassId(group)), AbstractClassRep::NetClassTypeObject, group);
   object->writeUpdate(connection, AllBits, stream);
}

void GhostAlwaysObjectEvent::unpack(NetConnection* connection, BitStream* stream)
{
   mGhostIndex = U32(stream->readInt(NetGhostSender::GhostIndexBitSize));
   mValid = stream->readFlag();
   if (!mValid)
   {
      // A plain NetObject stands in for one that was gone at packing, so process still hands over
      // an object for this index.
      mObject = new NetObject;
   }
   else
   {
      const U32 group = connection->getNetClassGroup();
      const S32 classId = readClassId(*stream, AbstractClassRep::NetClassTypeObject, group);
      ConsoleObject* made =
         classId < 0 ? nullptr : AbstractClassRep::create(group, AbstractClassRep::NetClassTypeObject, U32(classId));
      mObject = dynamic_cast<NetObject*>(made);
      if (!mObject)
      {
         // The class may have made something other than a NetObject; mObject is then null and the
         // destructor could not free it.
         delete made;
         NetConnection::setPacketError("Invalid packet.");
         return;
      }
   }
   mObject->setNetFlags(NetObject::IsGhost);
   mObject->setNetIndex(S32(mGhostIndex));
   if (mValid)
      mObject->readUpdate(connection, stream);
}

void GhostAlwaysObjectEvent::process(NetConnection* connection)
{
   Con::executef(1, "onGhostAlwaysObjectReceived");
   NetObject* object = mObject;
   // Cleared before the handover so that the destructor cannot delete an object the connection now
   // has.
   mObject = nullptr;
   if (object)
      connection->ghostAlwaysObjectArrived(object, S32(mGhostIndex));
}
