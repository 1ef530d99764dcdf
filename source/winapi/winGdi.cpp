// Memory device contexts and the GDI objects selected into them; the fonts' faces and glyphs
// come from fontFace.cpp. Every handle is checked against the live ones, so a stale or foreign
// handle fails instead of being followed.
#include "winapi/winGdi.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/unicode.h"
#include "winapi/fontFace.h"
#include "winapi/sdlGLContext.h"

// Tells the two object records apart when all that is at hand is an untyped HGDIOBJ.
enum class GdiKind : uint8_t
{
   Font,
   Bitmap,
};

struct WinGdiFont
{
   // Has to stay the first member, here and in WinGdiBitmap, because kindOf reads the kind
   // straight from the handle's address.
   GdiKind kind = GdiKind::Font;
   // Opened by CreateFontW and closed by DeleteObject along with this record.
   FontFace* face = nullptr;
};

struct WinGdiBitmap
{
   GdiKind kind = GdiKind::Bitmap;
   int32_t width = 0;
   int32_t height = 0;
};

namespace
{
// The selected font and bitmap are borrowed: deleting the context leaves them live, and deleting
// an object clears it from here.
struct MemoryContext
{
   HDC dc;
   HFONT font = nullptr;
   HBITMAP bitmap = nullptr;
   COLORREF background = RGB(255, 255, 255);
   COLORREF text = RGB(0, 0, 0);
};

// Guards both lists and the records in them; the helpers below that take no lock expect the caller
// to hold it.
std::mutex gLock;
// Records are stored by value, so a pointer from findContext is good only until the list next
// grows or shrinks, and must not outlive the lock.
std::vector<MemoryContext> gContexts;
std::vector<HGDIOBJ> gObjects;

MemoryContext* findContext(HDC dc)
{
   for (MemoryContext& context : gContexts)
      if (context.dc == dc)
         return &context;
   return nullptr;
}

// Compares addresses without following them, so it must pass before kindOf reads from a handle.
bool isLive(HGDIOBJ object)
{
   return object && std::find(gObjects.begin(), gObjects.end(), object) != gObjects.end();
}

GdiKind kindOf(HGDIOBJ object)
{
   // Both object records begin with their kind.
   return *static_cast<const GdiKind*>(object);
}

// Takes the object out of every context it is selected into.
void deselectEverywhere(HGDIOBJ object)
{
   for (MemoryContext& context : gContexts)
   {
      if (context.font == object)
         context.font = nullptr;
      if (context.bitmap == object)
         context.bitmap = nullptr;
   }
}

// The face selected into the context; null for an unknown context or one without a font.
FontFace* selectedFace(HDC dc)
{
   const MemoryContext* context = findContext(dc);
   return context && context->font ? context->font->face : nullptr;
}

// The member pointer picks the background or the text colour, so both setters share one lookup and
// one failure result.
COLORREF setColour(HDC dc, COLORREF MemoryContext::*member, COLORREF colour)
{
   std::lock_guard<std::mutex> guard(gLock);
   MemoryContext* context = findContext(dc);
   if (!context)
      return CLR_INVALID;
   const COLORREF previous = context->*member;
   context->*member = colour;
   return previous;
}
} // namespace

HDC CreateCompatibleDC(HDC)
{
   std::lock_guard<std::mutex> guard(gLock);
   MemoryContext context;
   context.dc = new WinDeviceContext;
   gContexts.push_back(context);
   return context.dc;
}

BOOL DeleteDC(HDC dc)
{
   std::lock_guard<std::mutex> guard(gLock);
   // Only contexts made by CreateCompatibleDC are listed, so a window's device context is refused
   // here and not deleted.
   for (auto it = gContexts.begin(); it != gContexts.end(); ++it)
      if (it->dc == dc)
      {
         delete dc;
         gContexts.erase(it);
         return TRUE;
      }
   return FALSE;
}

HBITMAP CreateCompatibleBitmap(HDC, int32_t width, int32_t height)
{
   if (width <= 0 || height <= 0)
      return nullptr;
   std::lock_guard<std::mutex> guard(gLock);
   HBITMAP bitmap = new WinGdiBitmap;
   bitmap->width = width;
   bitmap->height = height;
   gObjects.push_back(bitmap);
   return bitmap;
}

HFONT CreateFontW(int32_t height, int32_t, int32_t, int32_t, int32_t weight, DWORD italic, DWORD, DWORD, DWORD, DWORD,
                  DWORD, DWORD, DWORD, const WCHAR* faceName)
{
   if (!faceName)
      return nullptr;
   // Face names are at most 31 characters in GDI; a longer one names no face.
   char name[256];
   // A UTF-16 unit takes at most 3 bytes in UTF-8, so a 31-unit name needs at most 93 bytes and
   // the terminator.
   convertUTF16toUTF8(reinterpret_cast<const UTF16*>(faceName), name, sizeof(name));
   // The face is opened before the lock is taken, and a failure leaves nothing to undo.
   FontFace* face = FontFaces::open(name, height, weight, italic != 0);
   if (!face)
      return nullptr;
   std::lock_guard<std::mutex> guard(gLock);
   HFONT font = new WinGdiFont;
   font->face = face;
   gObjects.push_back(font);
   return font;
}

BOOL DeleteObject(HGDIOBJ object)
{
   std::unique_lock<std::mutex> guard(gLock);
   if (!isLive(object))
      return FALSE;
   // selectedFace follows a context's font without checking that it is live, so no context may
   // keep the handle once the record is freed.
   deselectEverywhere(object);
   // Once off the list, the handle fails isLive in every other call, so this call alone owns the
   // record and can free it after unlocking.
   gObjects.erase(std::find(gObjects.begin(), gObjects.end(), object));
   guard.unlock();
   // The record must be deleted through its real type, as deleting a void pointer is undefined.
   if (kindOf(object) == GdiKind::Font)
   {
      HFONT font = static_cast<HFONT>(object);
      FontFaces::close(font->face);
      delete font;
   }
   else
      delete static_cast<HBITMAP>(object);
   return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
   std::lock_guard<std::mutex> guard(gLock);
   MemoryContext* context = findContext(dc);
   if (!context || !isLive(object))
      return nullptr;
   HGDIOBJ previous;
   // Each kind has its own slot, so selecting a bitmap leaves the font in place.
   if (kindOf(object) == GdiKind::Font)
   {
      previous = context->font;
      context->font = static_cast<HFONT>(object);
   }
   else
   {
      previous = context->bitmap;
      context->bitmap = static_cast<HBITMAP>(object);
   }
   return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
   return setColour(dc, &MemoryContext::background, colour);
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
   return setColour(dc, &MemoryContext::text, colour);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
   std::lock_guard<std::mutex> guard(gLock);
   // The lock stays held while the face is in use, which keeps DeleteObject from closing it
   // midway.
   FontFace* face = selectedFace(dc);
   if (!face || !metrics)
      return FALSE;
   *metrics = FontFaces::textMetrics(face);
   return TRUE;
}

DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* transformation)
{
   // Only the identity: 1.0 on the diagonal, 0 elsewhere.
   if (!transformation || transformation->eM11.value != 1 || transformation->eM11.fract != 0 ||
       transformation->eM22.value != 1 || transformation->eM22.fract != 0 || transformation->eM12.value != 0 ||
       transformation->eM12.fract != 0 || transformation->eM21.value != 0 || transformation->eM21.fract != 0)
      return GDI_ERROR;
   std::lock_guard<std::mutex> guard(gLock);
   FontFace* face = selectedFace(dc);
   if (!face)
      return GDI_ERROR;
   return FontFaces::glyph(face, character, format, metrics, bufferSize, buffer);
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int32_t length, SIZE* size)
{
   std::lock_guard<std::mutex> guard(gLock);
   FontFace* face = selectedFace(dc);
   if (!face || !size || length < 0 || (length > 0 && !text))
      return FALSE;
   int32_t width = 0;
   // Advances are summed per UTF-16 unit: 7, 7 and 3 give a width of 17. A length of 0 gives width
   // 0 with the font's height, and the text may then be null.
   for (int32_t i = 0; i < length; i++)
      width += FontFaces::advance(face, text[i]);
   size->cx = width;
   size->cy = FontFaces::textMetrics(face).tmHeight;
   return TRUE;
}
