// Stock cursors over SDL's system cursors, made once per shape.
#include "winapi/winCursor.h"

#include "winapi/sdlBackend.h"

namespace
{
// Maps stock cursor ids to SDL shapes through a table and makes an SDL cursor when its shape is
// first asked for, once video has started. The handles from LoadCursor go to SetCursor, which
// remembers the last one so that GetCursor and the next SetCursor can report it.
struct StockCursor
{
   int32_t id;
   SDL_SystemCursor shape;
};

// Up arrow and help have no SDL shape and show the arrow.
constexpr StockCursor StockCursors[] = {
   {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},      {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
   {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},        {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
   {IDC_UPARROW, SDL_SYSTEM_CURSOR_ARROW},    {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE},
   {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW}, {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},
   {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},    {IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL},
   {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},        {IDC_HELP, SDL_SYSTEM_CURSOR_ARROW},
};

SDL_Cursor* sMade[SDL_NUM_SYSTEM_CURSORS] = {};
HCURSOR sCurrent = nullptr;
} // namespace

HCURSOR LoadCursor(HINSTANCE instance, int32_t cursorId)
{
   if (instance || !SdlBackend::startVideo())
      return nullptr;
   for (const StockCursor& stock : StockCursors)
   {
      if (stock.id != cursorId)
         continue;
      // The cache is keyed by shape, not id, so IDC_ARROW, IDC_UPARROW and IDC_HELP share one
      // cursor. A failed creation leaves null here and is tried again at the next call.
      if (!sMade[stock.shape])
         sMade[stock.shape] = Sdl::CreateSystemCursor(stock.shape);
      return sMade[stock.shape];
   }
   return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
   HCURSOR previous = sCurrent;
   if (cursor)
      Sdl::SetCursor(static_cast<SDL_Cursor*>(cursor));
   sCurrent = cursor;
   return previous;
}

HCURSOR GetCursor()
{
   return sCurrent;
}

UINT GetDoubleClickTime()
{
   constexpr UINT DefaultDoubleClickTime = 500;
   return DefaultDoubleClickTime;
}
