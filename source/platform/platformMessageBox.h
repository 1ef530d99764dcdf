// Modal message boxes: the engine's three fixed boxes (OK, OK/Cancel, Retry/Cancel, with the
// information icon), which every layer may show. The window back end shows them through the
// back end it installs; tests answer them through the window layer's answer hook. (The
// configurable box of the script function messageBox is the back end's own:
// platformWin32/scriptMessageBox.h.)
#pragma once

#include "platform/types.h"

namespace Platform
{
// True when a box reaches someone who can answer it: not on a dedicated server
// ($Server::Dedicated), and the window layer has a display to show it on in a run not marked
// unattended (or tests answer it). A box that reaches no one goes to stderr and answers at once.
bool isAttended();
// A box with OK. Titles are cut to 511 characters and messages to 1023.
void messageBoxOk(const char* title, const char* message);
// A box with OK and Cancel; true for OK.
bool messageBoxOkCancel(const char* title, const char* message);
// A box with Retry and Cancel; true for Retry.
bool messageBoxRetryCancel(const char* title, const char* message);
// The window layer's side of the boxes above, installed when the program loads
// (platformWin32/winMessageBox.cpp). Without one no box reaches anyone: its title and text go
// to stderr and it answers as a box closed without a choice (Cancel).
enum FixedMessageBox : U32
{
   FixedOk,
   FixedOkCancel,
   FixedRetryCancel,
};
struct MessageBoxBackEnd
{
   bool (*reachesUser)();
   // Shows the box; true when it was answered OK or Retry.
   bool (*showFixed)(FixedMessageBox box, const char* title, const char* message);
};
void setMessageBoxBackEnd(const MessageBoxBackEnd* backEnd);
} // namespace Platform
