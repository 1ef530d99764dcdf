// The configurable message box of the script function messageBox: its button sets, icons and
// answers, shown by the window back end (platformWin32/winMessageBox.cpp).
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

// A box with the buttons and icon; the answer. The pointer counts as elsewhere while it is up.
MessageBoxResult messageBox(const char* title, const char* message, MessageBoxButtons buttons, MessageBoxIcon icon);
} // namespace Platform
