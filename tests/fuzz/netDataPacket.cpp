// Fuzzes the body of a data packet (rate fields, then the event section) as read by an
// established connection that translates strings: rates never pass the local limits, a bad
// section only sets the packet error, and every queue entry an input made is returned when the
// connection goes.
#include "netFuzzSupport.h"
#include "sim/net/netEventQueue.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   if (size == 0)
      return 0;
   const U32 notesBefore = NetEventQueue::getLiveNoteCount();
   SimObjectPtr<NetConnection> connection = NetFuzz::registeredConnection();
   connection->setTypeFlag(NetConnection::NetworkConnection);
   // The first byte picks the side, so that both directions of events are read.
   if (data[0] & 1)
      connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->startTranslatingStrings();

   std::vector<U8> body(data + 1, data + size);
   BitStream stream(body.data(), S32(body.size()));
   connection->readDataPacket(stream);
   if (!connection.isNull())
   {
      check(connection->getCurPacketPeriod() >= connection->getMaxPacketPeriod());
      check(connection->getCurPacketSize() <= connection->getMaxPacketSize());
      connection->deleteObject();
   }
   check(NetEventQueue::getLiveNoteCount() == notesBefore);
   NetConnection::clearPacketError();
   return 0;
}
