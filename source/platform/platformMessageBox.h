// Modal message boxes: the engine's three fixed boxes (OK, OK/Cancel, Retry/Cancel, with the
// information icon) and the configurable box of the script function messageBox. The window
// back end shows them; tests answer them through the window layer's answer hook.
#pragma once

#include "platform/types.h"

namespace Platform
{
// Button sets of messageBox, in the order of their script names.
enum MessageBoxButtons : S32
{
   MBOk = 0,
   MBOkCancel = 1,
   MBRetryCancel = 2,
   MBSaveDontSave = 3,
   MBSaveDontSaveCancel = 4,
};

// Icons of messageBox, in the order of their script names.
enum MessageBoxIcon : S32
{
   MIWarning = 0,
   MIInformation = 1,
   MIQuestion = 2,
   MIStop = 3,
};

// Answers of messageBox: OK and Yes, Cancel, Retry, No; 0 for any other.
enum MessageBoxResult : S32
{
   MRNone = 0,
   MROk = 1,
   MRCancel = 2,
   MRRetry = 3,
   MRDontSave = 4,
};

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
// A box with the buttons and icon; the answer. The pointer counts as elsewhere while it is up.
MessageBoxResult messageBox(const char* title, const char* message, MessageBoxButtons buttons, MessageBoxIcon icon);
} // namespace Platform
