// Modal message boxes: the button sets, icons and answers of the Windows call, shown through
// SDL. Without a display, or in a run the environment marks unattended (QUORREL_UNATTENDED set
// to anything but "" or "0": test runs and unwatched batch runs, which may have a virtual
// display no one looks at), the caption and text go to stderr and the box answers as one
// closed without a choice. Tests answer boxes through the answer hook.
#pragma once

#include "winapi/winTypes.h"

// Button sets and icons (the type of MessageBox).
enum : UINT
{
   MB_OK = 0x00000000,
   MB_OKCANCEL = 0x00000001,
   MB_YESNOCANCEL = 0x00000003,
   MB_YESNO = 0x00000004,
   MB_RETRYCANCEL = 0x00000005,
   MB_ICONHAND = 0x00000010,
   MB_ICONQUESTION = 0x00000020,
   MB_ICONEXCLAMATION = 0x00000030,
   MB_ICONINFORMATION = 0x00000040,
   MB_SETFOREGROUND = 0x00010000,
   MB_TASKMODAL = 0x00002000,
};
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;

// Answers.
enum : int32_t
{
   IDOK = 1,
   IDCANCEL = 2,
   IDRETRY = 4,
   IDYES = 6,
   IDNO = 7,
};

// Shows a modal box with the UTF-8 text and caption; the button chosen (IDOK ...). A box
// closed without a choice answers Cancel where it has one, else its only button.
int32_t MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// True when a box would be shown to someone or answered by the hook, false when it would go
// to stderr.
bool MessageBoxReachesUser();

// Answers every box in place of the user, with one of the answers above. A seam kept on
// purpose: what a person answers differs between runs.
typedef int32_t (*MessageBoxAnswerHook)(const char* text, const char* caption, UINT type);
// Installs the hook; null shows real boxes again.
void SetMessageBoxAnswerHook(MessageBoxAnswerHook hook);
