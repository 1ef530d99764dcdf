// The record the canvas hands to the mouse and key operations of controls; the canvas keeps
// one and refreshes its fields in place, so fields an event does not set keep their values.
#pragma once

#include "math/mPoint2.h"
#include "platform/types.h"

struct GuiEventRecord
{
   U16 ascii = 0;
   // Modifier bits of the platform input event: shift 0x01/0x02, ctrl 0x04/0x08, alt
   // 0x10/0x20, and the remaining pair 0x40/0x80.
   U8 modifier = 0;
   // The low byte of the platform object code of a key event.
   U8 keyCode = 0;
   // The cursor position in canvas coordinates.
   Point2I mousePoint;
   U8 mouseClickCount = 0;
};
