// Fuzzes connect requests. The first input byte chooses how much of the datagram is valid:
// bit 0 a valid sequence and digest, so the input reaches the class name and the connection's
// own fields; bit 1 besides a valid class name and class-table fields, so the input follows an
// accepted request. A request creates at most one connection, and only of a class peers may
// create.
#include "netFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   if (size == 0)
      return 0;
   std::vector<U8> prefix = {NetInterface::ConnectRequest};
   if (data[0] & 1)
   {
      prefix = NetFuzz::handshakePrefix(NetInterface::ConnectRequest);
      U32 digest[NetDigest::DigestWords];
      NetInterface::get().computeNetMD5(NetFuzz::peer(), NetFuzz::Sequence, digest);
      for (U32 word : digest)
         for (U32 b = 0; b < 4; b++)
            prefix.push_back(U8(word >> (8 * b)));
      if (data[0] & 2)
      {
         U8 fields[64];
         BitStream stream(fields, sizeof(fields));
         stream.writeString("FuzzConnection");
         FuzzConnection().writeConnectRequest(stream);
         prefix.insert(prefix.end(), fields, fields + stream.getPosition());
      }
   }
   const U32 objectsBefore = Sim::getRootGroup()->size();
   NetFuzz::receive(prefix, data + 1, size - 1);
   NetConnection* created = NetConnection::lookup(NetFuzz::peer());
   check(Sim::getRootGroup()->size() <= objectsBefore + 1);
   if (created)
   {
      check(created->isRemoteCreatable() && created->isEstablished() && created->isNetworkConnection());
      created->deleteObject();
   }
   check(Sim::getRootGroup()->size() == objectsBefore);
   return 0;
}
