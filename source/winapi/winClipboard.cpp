// The clipboard over SDL's clipboard text.
#include "winapi/winClipboard.h"

#include "winapi/sdlBackend.h"

namespace
{
// Ties text access to one open flag: reading, writing and emptying work just between OpenClipboard
// and CloseClipboard, while the format query needs no open clipboard. A read keeps SDL's allocated
// string until the next read or the close, so the caller must not free it.
bool sOpen = false;
// The text read while the clipboard is open; SDL's copy, freed when it closes.
char* sReadText = nullptr;

bool isTextFormat(UINT format)
{
   return format == CF_TEXT || format == CF_UNICODETEXT;
}
} // namespace

BOOL OpenClipboard(HWND)
{
   if (sOpen || !SdlBackend::startVideo())
      return FALSE;
   sOpen = true;
   return TRUE;
}

BOOL CloseClipboard()
{
   if (!sOpen)
      return FALSE;
   Sdl::free(sReadText);
   sReadText = nullptr;
   sOpen = false;
   return TRUE;
}

BOOL EmptyClipboard()
{
   return sOpen && Sdl::SetClipboardText("") == 0;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
   return isTextFormat(format) && SdlBackend::startVideo() && Sdl::HasClipboardText();
}

const char* GetClipboardData(UINT format)
{
   if (!sOpen || !isTextFormat(format) || !Sdl::HasClipboardText())
      return nullptr;
   Sdl::free(sReadText);
   sReadText = Sdl::GetClipboardText();
   // SDL answers a failed read with an empty string rather than null, so empty text counts as
   // none.
   return sReadText && sReadText[0] ? sReadText : nullptr;
}

BOOL SetClipboardData(UINT format, const char* text)
{
   return sOpen && text && isTextFormat(format) && Sdl::SetClipboardText(text) == 0;
}
