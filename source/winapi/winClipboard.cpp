// The clipboard over SDL's clipboard text.
#include "winapi/winClipboard.h"

#include "winapi/sdlBackend.h"

namespace
{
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
   SDL_free(sReadText);
   sReadText = nullptr;
   sOpen = false;
   return TRUE;
}

BOOL EmptyClipboard()
{
   return sOpen && SDL_SetClipboardText("") == 0;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
   return isTextFormat(format) && SdlBackend::startVideo() && SDL_HasClipboardText();
}

const char* GetClipboardData(UINT format)
{
   if (!sOpen || !isTextFormat(format) || !SDL_HasClipboardText())
      return nullptr;
   SDL_free(sReadText);
   sReadText = SDL_GetClipboardText();
   return sReadText && sReadText[0] ? sReadText : nullptr;
}

BOOL SetClipboardData(UINT format, const char* text)
{
   return sOpen && text && isTextFormat(format) && SDL_SetClipboardText(text) == 0;
}
