// The desktop's clipboard, holding text. Text is UTF-8 here: CF_TEXT and CF_UNICODETEXT both
// read and write it.
#pragma once

#include "winapi/winTypes.h"

// Clipboard formats.
enum : UINT
{
   CF_TEXT = 1,
   CF_UNICODETEXT = 13,
};

// Opens the clipboard for the calling program; false when it is open already or the desktop
// has no clipboard.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Empties the open clipboard.
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// The open clipboard's text, valid until the clipboard closes; null when it holds no text.
const char* GetClipboardData(UINT format);
// Puts a copy of the text on the open clipboard; false for a null text or another format.
BOOL SetClipboardData(UINT format, const char* text);
