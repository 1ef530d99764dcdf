// Key and mouse records for driving text controls by their handlers, and a fixture with an
// edit field awake on the canvas.
#pragma once

#include <string>

#include "gui/controls/guiFontTest.h"
#include "gui/core/guiTypes.h"
#include "platform/event.h"
#include "platform/keyCodes.h"

namespace GuiKeys
{
constexpr U8 Shift = SI_LSHIFT;
constexpr U8 Ctrl = SI_LCTRL;

inline GuiEventRecord key(U8 keyCode, U8 modifier = 0, U16 ascii = 0)
{
   GuiEventRecord event;
   event.keyCode = keyCode;
   event.modifier = modifier;
   event.ascii = ascii;
   return event;
}

inline GuiEventRecord ctrlLetter(char letter)
{
   return key(U8(KEY_A + (letter - 'A')), Ctrl);
}

inline GuiEventRecord click(const Point2I& point, U8 clicks = 1)
{
   GuiEventRecord event;
   event.mousePoint = point;
   event.mouseClickCount = clicks;
   return event;
}

// Sends one key-down per character of the ASCII text.
template <class Control>
void typeText(Control* control, const char* text)
{
   for (const char* c = text; *c; c++)
      control->onKeyDown(key(KEY_NULL, 0, U16(U8(*c))));
}
} // namespace GuiKeys
