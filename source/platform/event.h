// The platform event records: what every platform source (window messages, input devices,
// sockets, the text console, frame pacing, the quit message) hands to the game. Each record
// begins with the four-byte Event header (type and whole size) and is copied byte for byte
// into the event queue and into journal files, so the layouts below are a file format: fixed
// widths, little-endian, packed as declared, padding zeroed, checked at compile time.
#pragma once

#include <bit>
#include <cstddef>

#include "platform/netAddress.h"
#include "platform/types.h"

enum EventType : U16
{
   InputEventType = 0,
   MouseMoveEventType = 1,
   PacketReceiveEventType = 2,
   TimeEventType = 3,
   QuitEventType = 4,
   ConsoleEventType = 5,
   ConnectedReceiveEventType = 6,
   ConnectedAcceptEventType = 7,
   ConnectedNotifyEventType = 8,
};

// The header every record starts with.
struct Event
{
   U16 type; // EventType
   U16 size; // the whole record in bytes, header included
};

// The largest record any reader accepts (header included); the largest real one, a full
// packet, is 1520 bytes.
constexpr U32 MaxEventRecordSize = 3076;
// Datagram and TCP payloads carry 1 to this many bytes.
constexpr U32 MaxPacketDataSize = 1500;

// Devices, objects and actions of InputEvent that the platform layer posts.
enum InputDeviceType : U16
{
   MouseDeviceType = 1,
   KeyboardDeviceType = 2,
   JoystickDeviceType = 3,
};

enum InputObjectType : U16
{
   SI_BUTTON = 2,
   SI_KEY = 10,
   SI_XAXIS = 523,
   SI_YAXIS = 524,
   SI_ZAXIS = 525, // the mouse wheel
};

enum InputAction : U8
{
   SI_MAKE = 1,   // pressed
   SI_BREAK = 2,  // released
   SI_MOVE = 3,   // axis movement
   SI_REPEAT = 4, // a key held down, reported again
};

// Object codes of the three mouse buttons.
enum MouseButtonCode : U16
{
   KEY_BUTTON0 = 256, // left
   KEY_BUTTON1 = 257, // right
   KEY_BUTTON2 = 258, // middle
};

enum InputModifier : U8
{
   SI_LSHIFT = 0x01,
   SI_RSHIFT = 0x02,
   SI_LCTRL = 0x04,
   SI_RCTRL = 0x08,
   SI_LALT = 0x10,
   SI_RALT = 0x20,
};

// Type 0: a key, button or axis of a device.
struct InputEvent
{
   Event header;
   U32 deviceInst; // device instance
   F32 fValue;     // 1 for make and repeat of keys and buttons, 0 for break, the movement of an axis
   U16 deviceType; // InputDeviceType
   U16 objType;    // InputObjectType
   U16 ascii;      // UTF-16 code unit of the character, 0 when none
   U16 objInst;    // object code: the key code, a mouse button code, 0 for axes
   U8 action;      // InputAction
   U8 modifier;    // InputModifier bits
   U8 padding[2];

   InputEvent() : header{InputEventType, sizeof(InputEvent)}, deviceInst(0), fValue(0), deviceType(0), objType(0),
                  ascii(0), objInst(0), action(0), modifier(0), padding{} {}
};

// Type 1: the pointer moved to a point of the window's client area.
struct MouseMoveEvent
{
   Event header;
   S32 xPos;
   S32 yPos;
   U8 modifier;
   U8 padding[3];

   MouseMoveEvent() : header{MouseMoveEventType, sizeof(MouseMoveEvent)}, xPos(0), yPos(0), modifier(0), padding{} {}
};

// Type 2: a datagram of 1 to 1500 bytes; the record's size is 20 + the datagram's length.
struct PacketReceiveEvent
{
   static constexpr U32 HeaderSize = 20;

   Event header;
   NetAddress sourceAddress;
   U8 data[MaxPacketDataSize];

   PacketReceiveEvent() : header{PacketReceiveEventType, HeaderSize}, sourceAddress{}, data{} {}
   // The record size for a datagram of that many bytes.
   void setDataSize(U32 count) { header.size = U16(HeaderSize + count); }
   U32 getDataSize() const { return header.size - HeaderSize; }
};

// Type 3: the real milliseconds since the previous time event.
struct TimeEvent
{
   Event header;
   U32 elapsedTime;

   TimeEvent() : header{TimeEventType, sizeof(TimeEvent)}, elapsedTime(0) {}
};

// Type 4: the program is asked to end.
struct QuitEvent
{
   Event header;

   QuitEvent() : header{QuitEventType, sizeof(QuitEvent)} {}
};

// Type 5: a command line typed in the text console; the record's size is 4 + its length + 1.
struct ConsoleEvent
{
   static constexpr U32 HeaderSize = 4;
   // Longest command text, the terminating NUL not counted.
   static constexpr U32 MaxTextLength = MaxEventRecordSize - HeaderSize - 1;

   Event header;
   char data[MaxTextLength + 1];

   ConsoleEvent() : header{ConsoleEventType, HeaderSize + 1}, data{} {}
};

// Type 6: 1 to 1500 bytes received on a TCP socket; the record's size is 8 + their count.
struct ConnectedReceiveEvent
{
   static constexpr U32 HeaderSize = 8;

   Event header;
   U32 tag; // the socket
   U8 data[MaxPacketDataSize];

   ConnectedReceiveEvent() : header{ConnectedReceiveEventType, HeaderSize}, tag(0), data{} {}
   void setDataSize(U32 count) { header.size = U16(HeaderSize + count); }
   U32 getDataSize() const { return header.size - HeaderSize; }
};

// Type 7: a listening socket accepted a connection.
struct ConnectedAcceptEvent
{
   Event header;
   U32 portTag;       // the listening socket
   U32 connectionTag; // the new connection's socket
   NetAddress address;

   ConnectedAcceptEvent()
      : header{ConnectedAcceptEventType, sizeof(ConnectedAcceptEvent)}, portTag(0), connectionTag(0), address{}
   {
   }
};

// Type 8: a TCP socket changed state.
struct ConnectedNotifyEvent
{
   enum State : U32
   {
      DNSResolved = 0,
      DNSFailed = 1,
      Connected = 2,
      ConnectFailed = 3,
      Disconnected = 4,
   };

   Event header;
   U32 state; // State
   U32 tag;   // the socket

   ConnectedNotifyEvent() : header{ConnectedNotifyEventType, sizeof(ConnectedNotifyEvent)}, state(0), tag(0) {}
};

// True when size is a size a record of that type can have (a fixed size, or a payload within
// its limits). Readers of outside data (journals) check every record with it.
bool isValidEventSize(U16 type, U16 size);

// The layouts, as they appear in queues and journal files.
static_assert(std::endian::native == std::endian::little, "event records are little-endian in memory and on disk");
static_assert(sizeof(Event) == 4 && offsetof(Event, type) == 0 && offsetof(Event, size) == 2);

static_assert(sizeof(InputEvent) == 24);
static_assert(offsetof(InputEvent, deviceInst) == 4 && offsetof(InputEvent, fValue) == 8);
static_assert(offsetof(InputEvent, deviceType) == 12 && offsetof(InputEvent, objType) == 14);
static_assert(offsetof(InputEvent, ascii) == 16 && offsetof(InputEvent, objInst) == 18);
static_assert(offsetof(InputEvent, action) == 20 && offsetof(InputEvent, modifier) == 21);

static_assert(sizeof(MouseMoveEvent) == 16);
static_assert(offsetof(MouseMoveEvent, xPos) == 4 && offsetof(MouseMoveEvent, yPos) == 8);
static_assert(offsetof(MouseMoveEvent, modifier) == 12);

static_assert(offsetof(PacketReceiveEvent, sourceAddress) == 4 && offsetof(PacketReceiveEvent, data) == 20);
static_assert(sizeof(PacketReceiveEvent) == 20 + MaxPacketDataSize);

static_assert(sizeof(TimeEvent) == 8 && offsetof(TimeEvent, elapsedTime) == 4);
static_assert(sizeof(QuitEvent) == 4);

static_assert(offsetof(ConsoleEvent, data) == 4 && sizeof(ConsoleEvent) == MaxEventRecordSize);

static_assert(offsetof(ConnectedReceiveEvent, tag) == 4 && offsetof(ConnectedReceiveEvent, data) == 8);
static_assert(sizeof(ConnectedReceiveEvent) == 8 + MaxPacketDataSize);

static_assert(sizeof(ConnectedAcceptEvent) == 28);
static_assert(offsetof(ConnectedAcceptEvent, portTag) == 4 && offsetof(ConnectedAcceptEvent, connectionTag) == 8);
static_assert(offsetof(ConnectedAcceptEvent, address) == 12);

static_assert(sizeof(ConnectedNotifyEvent) == 12);
static_assert(offsetof(ConnectedNotifyEvent, state) == 4 && offsetof(ConnectedNotifyEvent, tag) == 8);
