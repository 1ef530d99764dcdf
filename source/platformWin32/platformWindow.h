// The game window's services that the rest of the engine calls: its title, minimising and
// restoring, the input method, the cursor clip of a locked mouse, the modifier keys of input
// events, and the video start-up that opens the window when a script creates the canvas.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Ignored for a null or empty title; otherwise kept (at most 511 characters) and shown on the
// window when it exists.
void setWindowTitle(const char* title);
// The kept title, UTF-8.
const char* getWindowTitle();
void minimizeWindow();
void restoreWindow();
// Associates the saved input-method context with the window, or none.
void enableIme();
void disableIme();
// Releases the pointer; while the window is in front, shows it, and a locked mouse is kept
// in the window and put at its centre.
void updateCursorClip();
// While the mouse is locked and the window in front: posts the pointer's distance from the
// window's centre as axis events and puts it back there.
void recenterLockedMouse();
// The modifier bits that input events carry.
void setModifierKeys(U32 modifiers);
U32 getModifierKeys();
} // namespace Platform

// The video start-up: lists the display devices, keeps the title and size, and opens the window
// in the mode the preferences choose.
void initVideo(S32 width, S32 height, const char* title);
