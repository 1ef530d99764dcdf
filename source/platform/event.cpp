// The sizes each kind of event record may have.
#include "platform/event.h"

// Judges a record by its type and size alone: an exact match for fixed records, a range for those
// with a payload, and false for a type not listed.
bool isValidEventSize(U16 type, U16 size)
{
   switch (type)
   {
   case InputEventType:
      return size == sizeof(InputEvent);
   case MouseMoveEventType:
      return size == sizeof(MouseMoveEvent);
   case PacketReceiveEventType:
      // At least one payload byte is needed, so 21 to 1520 pass; a record still at its
      // constructor's size of 20 fails.
      return size > PacketReceiveEvent::HeaderSize && size <= sizeof(PacketReceiveEvent);
   case TimeEventType:
      return size == sizeof(TimeEvent);
   case QuitEventType:
      return size == sizeof(QuitEvent);
   case ConsoleEventType:
      // The text and its NUL.
      return size > ConsoleEvent::HeaderSize && size <= sizeof(ConsoleEvent);
   case ConnectedReceiveEventType:
      return size > ConnectedReceiveEvent::HeaderSize && size <= sizeof(ConnectedReceiveEvent);
   case ConnectedAcceptEventType:
      return size == sizeof(ConnectedAcceptEvent);
   case ConnectedNotifyEventType:
      return size == sizeof(ConnectedNotifyEvent);
   default:
      return false;
   }
}
