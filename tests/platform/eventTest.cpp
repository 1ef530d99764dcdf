// The event records as bytes: each record's image matches the file format of queues and
// journals, and the sizes each type may have.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/event.h"

namespace
{
// Copies the record's raw memory, padding included, so the offsets used in the tests are real
// offsets in the struct. A record with a variable payload passes its header.size to take only the
// part in use. The size must not exceed sizeof(Record), or memcpy reads past the record.
template <typename Record>
std::vector<U8> bytesOf(const Record& record, U32 size = sizeof(Record))
{
   std::vector<U8> bytes(size);
   std::memcpy(bytes.data(), &record, size);
   return bytes;
}

// Puts the value together low byte first, whatever the host's byte order. Each byte is widened to
// U32 before its shift, so a top byte of 0x80 or more cannot run into the sign bit of an int. The
// offset is not checked: offset + 3 must lie inside the vector.
U32 u32At(const std::vector<U8>& bytes, size_t offset)
{
   return U32(bytes[offset]) | U32(bytes[offset + 1]) << 8 | U32(bytes[offset + 2]) << 16 | U32(bytes[offset + 3]) << 24;
}

U16 u16At(const std::vector<U8>& bytes, size_t offset)
{
   return U16(bytes[offset] | bytes[offset + 1] << 8);
}
} // namespace

TEST(EventRecords, InputEventBytes)
{
   InputEvent event;
   // Four different bytes, so a swapped byte order or a shifted field shows up in the check at
   // offset 4.
   event.deviceInst = 0x04030201;
   event.fValue = 1.0f;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.ascii = 0x20AC;
   event.objInst = 0x1234;
   event.action = SI_REPEAT;
   event.modifier = SI_LSHIFT | SI_RALT;
   const std::vector<U8> bytes = bytesOf(event);
   EXPECT_EQ(u16At(bytes, 0), InputEventType);
   EXPECT_EQ(u16At(bytes, 2), 24);
   EXPECT_EQ(u32At(bytes, 4), 0x04030201u);
   // 1.0f as an IEEE single has the bit pattern 0x3F800000.
   EXPECT_EQ(u32At(bytes, 8), 0x3F800000u);
   EXPECT_EQ(u16At(bytes, 12), 2);
   EXPECT_EQ(u16At(bytes, 14), 10);
   EXPECT_EQ(u16At(bytes, 16), 0x20AC);
   EXPECT_EQ(u16At(bytes, 18), 0x1234);
   EXPECT_EQ(bytes[20], 4);
   // Both modifier flags share this one byte.
   EXPECT_EQ(bytes[21], 0x21);
   // The fields end at byte 21; these last two bytes fill the record up to its 24 and must be zero
   // as well.
   EXPECT_EQ(bytes[22], 0);
   EXPECT_EQ(bytes[23], 0);
}

TEST(EventRecords, FixedRecordsCarryTheirTypeAndSize)
{
   MouseMoveEvent move;
   move.xPos = -5;
   // Too large for 16 bits: a field cut to U16 would read back as 4464.
   move.yPos = 70000;
   move.modifier = SI_LCTRL;
   std::vector<U8> bytes = bytesOf(move);
   EXPECT_EQ(u16At(bytes, 0), 1);
   EXPECT_EQ(u16At(bytes, 2), 16);
   // The cast wraps -5 to 0xFFFFFFFB, its two's complement form.
   EXPECT_EQ(u32At(bytes, 4), U32(-5));
   EXPECT_EQ(u32At(bytes, 8), 70000u);
   EXPECT_EQ(bytes[12], SI_LCTRL);
   // The OR is zero only if all three bytes behind the modifier are zero.
   EXPECT_EQ(bytes[13] | bytes[14] | bytes[15], 0);

   TimeEvent time;
   time.elapsedTime = 5000;
   bytes = bytesOf(time);
   EXPECT_EQ(u16At(bytes, 0), 3);
   EXPECT_EQ(u16At(bytes, 2), 8);
   EXPECT_EQ(u32At(bytes, 4), 5000u);

   bytes = bytesOf(QuitEvent());
   EXPECT_EQ(u16At(bytes, 0), 4);
   EXPECT_EQ(u16At(bytes, 2), 4);

   ConnectedAcceptEvent accept;
   accept.portTag = 7;
   accept.connectionTag = 9;
   accept.address.netNum[0] = 127;
   accept.address.port = 28000;
   bytes = bytesOf(accept);
   EXPECT_EQ(u16At(bytes, 0), 7);
   EXPECT_EQ(u16At(bytes, 2), 28);
   EXPECT_EQ(u32At(bytes, 4), 7u);
   EXPECT_EQ(u32At(bytes, 8), 9u);
   EXPECT_EQ(u32At(bytes, 12), 0u); // IP
   EXPECT_EQ(bytes[16], 127);
   // The address starts at 12 and its port lies 14 bytes in, hence 26. In the packet record below
   // the address starts at 4, which puts the port at 18.
   EXPECT_EQ(u16At(bytes, 26), 28000);

   ConnectedNotifyEvent notify;
   notify.state = ConnectedNotifyEvent::Disconnected;
   notify.tag = 42;
   bytes = bytesOf(notify);
   EXPECT_EQ(u16At(bytes, 0), 8);
   EXPECT_EQ(u16At(bytes, 2), 12);
   EXPECT_EQ(u32At(bytes, 4), 4u);
   EXPECT_EQ(u32At(bytes, 8), 42u);
}

TEST(EventRecords, VariableRecordsSizeToTheirPayload)
{
   PacketReceiveEvent packet;
   packet.sourceAddress.port = 1234;
   packet.data[0] = 0xAB;
   packet.setDataSize(3);
   // 20 bytes of header and source address, plus 3 of data.
   EXPECT_EQ(packet.header.size, 23);
   EXPECT_EQ(packet.getDataSize(), 3u);
   std::vector<U8> bytes = bytesOf(packet, packet.header.size);
   EXPECT_EQ(u16At(bytes, 0), 2);
   EXPECT_EQ(u16At(bytes, 18), 1234);
   EXPECT_EQ(bytes[20], 0xAB);

   ConnectedReceiveEvent received;
   received.tag = 5;
   received.setDataSize(1500);
   // 8 bytes of header and tag, plus 1500 of data.
   EXPECT_EQ(received.header.size, 1508);
   bytes = bytesOf(received, received.header.size);
   EXPECT_EQ(u16At(bytes, 0), 6);
   EXPECT_EQ(u32At(bytes, 4), 5u);

   ConsoleEvent console;
   EXPECT_EQ(console.header.type, ConsoleEventType);
   EXPECT_EQ(console.header.size, 5); // the empty text and its NUL
}

TEST(EventRecords, SizesAllowedPerType)
{
   // Fixed records accept just their own size. Variable ones need at least one payload byte and
   // have an upper limit: a packet runs from 20 + 1 = 21 to 20 + 1500 = 1520. The unknown types 9
   // and 0xFFFF are refused even with a size that another type may have.
   const struct
   {
      U16 type;
      U16 size;
      bool valid;
   } cases[] = {
      {InputEventType, 24, true},           {InputEventType, 23, false},         {InputEventType, 25, false},
      {MouseMoveEventType, 16, true},       {MouseMoveEventType, 4, false},      {PacketReceiveEventType, 20, false},
      {PacketReceiveEventType, 21, true},   {PacketReceiveEventType, 1520, true}, {PacketReceiveEventType, 1521, false},
      {TimeEventType, 8, true},             {TimeEventType, 12, false},          {QuitEventType, 4, true},
      {QuitEventType, 3, false},            {ConsoleEventType, 4, false},        {ConsoleEventType, 5, true},
      {ConsoleEventType, 3076, true},       {ConsoleEventType, 3077, false},     {ConnectedReceiveEventType, 8, false},
      {ConnectedReceiveEventType, 9, true}, {ConnectedReceiveEventType, 1508, true},
      {ConnectedReceiveEventType, 1509, false}, {ConnectedAcceptEventType, 28, true},
      {ConnectedNotifyEventType, 12, true}, {ConnectedNotifyEventType, 8, false}, {9, 4, false},
      {0xFFFF, 24, false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(isValidEventSize(c.type, c.size), c.valid) << "type " << c.type << " size " << c.size;
}
