// Fuzzes disconnect datagrams reaching an established connection: only its own sequence
// deletes it, whatever the reason text.
#include "netFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   SimObjectPtr<NetConnection> connection = NetFuzz::establishedConnection();
   NetFuzz::receive({NetInterface::Disconnect}, data, size);
   U32 sequence = 0;
   if (size >= 4)
      std::memcpy(&sequence, data, 4);
   if (size < 4 || sequence != NetFuzz::Sequence)
      check(!connection.isNull());
   check(connection.isNull() == (NetConnection::lookup(NetFuzz::peer()) == nullptr));
   return 0;
}
