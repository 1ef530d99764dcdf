// Fuzzes the bit-stream readers over a packet made of the input. The packet drives itself: each
// step reads a 4-bit choice of reader and its parameters from the stream, then runs that reader,
// until the stream fails. Strings must stay terminated and within 255 characters, and each one
// read must come back unchanged through a fresh stream.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/bitStream.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// Writes the text into a growing stream (with its own previous-string buffer) and reads it back.
void checkStringRoundTrip(const char* text)
{
   InfiniteBitStream out;
   char writePrevious[256] = "";
   out.setStringBuffer(writePrevious);
   out.writeString(text);
   out.writeString(text);
   out.setPosition(0);
   char readPrevious[256] = "";
   out.setStringBuffer(readPrevious);
   char back[256];
   out.readString(back);
   check(std::strcmp(back, text) == 0);
   out.readString(back);
   check(std::strcmp(back, text) == 0 && out.isValid());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size == 0 || size > BitStream::MaxPacketDataSize)
      return 0;
   // A heap copy of exactly the packet's size, so that any read beyond it is caught.
   std::vector<U8> packet(data, data + size);
   BitStream stream(packet.data(), S32(packet.size()));
   char previous[256] = "";
   if (stream.readFlag())
      stream.setStringBuffer(previous);

   while (stream.isValid())
   {
      const S32 choice = stream.readInt(4);
      switch (choice)
      {
      case 0:
         stream.readFlag();
         break;
      case 1:
         stream.readInt(stream.readInt(5) + 1);
         break;
      case 2:
      case 3:
      {
         char text[257];
         text[256] = 'G';
         stream.readString(text);
         check(text[256] == 'G' && std::strlen(text) <= 255);
         if (stream.isValid())
            checkStringRoundTrip(text);
         break;
      }
      case 4:
      {
         const F32 f = stream.readFloat(stream.readInt(5) + 1);
         check(!stream.isValid() || (f >= 0.0f && f <= 1.0f));
         break;
      }
      case 5:
      {
         const F32 f = stream.readSignedFloat(stream.readInt(5) + 1);
         check(!stream.isValid() || (f >= -1.0f && f <= 1.0f));
         break;
      }
      case 6:
      {
         Point3F v;
         stream.readNormalVector(&v, stream.readInt(4) + 1);
         check(!stream.isValid() || (v.lenSquared() > 0.98f && v.lenSquared() < 1.02f));
         break;
      }
      case 7:
      {
         const S32 min = stream.readInt(8) - 128;
         const S32 max = min + stream.readInt(10);
         const S32 value = stream.readIntInRange(min, max);
         check(!stream.isValid() || (value >= min && value <= min + 1023));
         break;
      }
      case 8:
      {
         const F32 f = stream.readFloatInRange(-10.0f, 10.0f, stream.readInt(4) + 1);
         check(!stream.isValid() || (f >= -10.0f && f <= 10.0f));
         break;
      }
      case 9:
      {
         U8 bytes[32];
         stream.readBits(stream.readInt(8), bytes);
         break;
      }
      case 10:
      {
         U32 value;
         stream.read(&value);
         break;
      }
      default:
      {
         const U32 min = U32(stream.readInt(16));
         const U32 value = stream.readUnsignedInRange(min, min + 300);
         check(!stream.isValid() || (value >= min && value <= min + 511));
         break;
      }
      }
      check(stream.getPosition() <= packet.size());
   }
   return 0;
}
