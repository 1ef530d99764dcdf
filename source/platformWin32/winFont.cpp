// Glyph rasterisation through GDI: every glyph is read into one 64 KB buffer as coverage levels
// 0 to 64 in rows padded to 4 bytes, then handed to the font cache as packed 0-255 rows.
#include "platformWin32/winFont.h"

#include <algorithm>
#include <cstring>

#include "core/unicode.h"

namespace
{
// Loads fonts through GDI and turns single characters into coverage bitmaps with their metrics.
// initFontSurface must run before a font is created, because the fonts share one device context;
// create and getCharInfo select their own font into it before using it. getCharInfo also shares
// one glyph buffer and one result record, so what a returned reference shows lasts only until the
// next call.
constexpr U32 GlyphBufferSize = 65536;
constexpr S32 SurfaceSize = 256;
// Longest face name converted, terminator included.
constexpr U32 FaceNameUnits = 512;

HDC gFontDC = nullptr;
HBITMAP gFontBitmap = nullptr;
U8 gGlyphBuffer[GlyphBufferSize];
PlatformFont::CharInfo gCharInfo;

constexpr MAT2 IdentityMatrix = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// A GDI coverage level (0 to 64) as a byte of coverage: 64 is full.
U8 coverageByte(U8 level)
{
   // Level 63 gives 252, but 64 x 4 is 256, which would wrap to 0 in a byte, so full coverage is
   // handled apart.
   return level >= 64 ? 255 : U8(level * 4);
}
} // namespace

void initFontSurface()
{
   gFontDC = CreateCompatibleDC(nullptr);
   gFontBitmap = CreateCompatibleBitmap(gFontDC, SurfaceSize, SurfaceSize);
}

void shutdownFontSurface()
{
   // The context goes first, since a bitmap cannot be deleted while it is selected into one.
   DeleteDC(gFontDC);
   DeleteObject(gFontBitmap);
   gFontDC = nullptr;
   gFontBitmap = nullptr;
}

PlatformFont* createPlatformFont(const char* name, U32 size, U32 charset)
{
   PlatformFont* font = new WinFont;
   if (font->create(name, size, charset))
      return font;
   delete font;
   return nullptr;
}

WinFont::~WinFont()
{
   if (mFont)
      DeleteObject(mFont);
}

bool WinFont::create(const char* name, U32 size, U32)
{
   if (!name || !*name || size == 0)
      return false;
   UTF16 faceName[FaceNameUnits];
   convertUTF8toUTF16(name, faceName, FaceNameUnits);
   // A positive height asks GDI for the cell height rather than the character height. The charset
   // argument is not used.
   mFont = CreateFontW(S32(size), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       reinterpret_cast<const WCHAR*>(faceName));
   if (!mFont)
      return false;
   SelectObject(gFontDC, gFontBitmap);
   SelectObject(gFontDC, mFont);
   GetTextMetricsW(gFontDC, &mTextMetrics);
   return true;
}

bool WinFont::isValidChar(const UTF8* text) const
{
   return isValidChar(UTF16(oneUTF8toUTF32(text)));
}

bool WinFont::isValidChar(const UTF16 character) const
{
   return character != 0;
}

U32 WinFont::getFontHeight() const
{
   return U32(mTextMetrics.tmHeight);
}

U32 WinFont::getFontBaseline() const
{
   return U32(mTextMetrics.tmAscent);
}

PlatformFont::CharInfo& WinFont::getCharInfo(const UTF8* text) const
{
   return getCharInfo(UTF16(oneUTF8toUTF32(text)));
}

PlatformFont::CharInfo& WinFont::getCharInfo(const UTF16 character) const
{
   std::memset(&gCharInfo, 0, sizeof(gCharInfo));
   // Stays -1 for a drawn glyph and for a character with neither outline nor advance; a blank with
   // an advance gets 0.
   gCharInfo.bitmapIndex = -1;

   SelectObject(gFontDC, gFontBitmap);
   SelectObject(gFontDC, mFont);
   SetBkColor(gFontDC, RGB(0, 0, 0));
   SetTextColor(gFontDC, RGB(255, 255, 255));

   GLYPHMETRICS metrics;
   const DWORD written =
      GetGlyphOutlineW(gFontDC, character, GGO_GRAY8_BITMAP, &metrics, GlyphBufferSize, gGlyphBuffer, &IdentityMatrix);
   if (written == GDI_ERROR || written == 0)
   {
      // No outline to draw (a blank): only the advance, when there is one.
      const WCHAR text[1] = {character};
      SIZE extent = {};
      if (GetTextExtentPoint32W(gFontDC, text, 1, &extent) && extent.cx != 0)
      {
         gCharInfo.xIncrement = extent.cx;
         gCharInfo.bitmapIndex = 0;
      }
      return gCharInfo;
   }

   const U32 width = metrics.gmBlackBoxX;
   const U32 height = metrics.gmBlackBoxY;
   // GDI pads each row to 4 bytes: a width of 5 gives a pitch of 8.
   const U32 pitch = (width + 3) & ~3u;
   // Only whole rows that lie inside the buffer are read.
   const U32 rows = pitch ? std::min<U32>(height, GlyphBufferSize / pitch) : 0;
   for (U32 i = 0; i < pitch * rows; i++)
      gGlyphBuffer[i] = coverageByte(gGlyphBuffer[i]);

   gCharInfo.height = rows;
   gCharInfo.width = width;
   gCharInfo.xOrigin = metrics.gmptGlyphOrigin.x;
   gCharInfo.yOrigin = metrics.gmptGlyphOrigin.y;
   gCharInfo.xIncrement = metrics.gmCellIncX;
   // Allocated anew for each drawn glyph and not freed here; the next call clears the pointer, so
   // the caller has to take the array over.
   gCharInfo.bitmapData = new U8[width * rows];
   // Drops the padding: with width 5 and pitch 8, row 2 moves from byte 16 to byte 10.
   for (U32 row = 0; row < rows; row++)
      std::memcpy(gCharInfo.bitmapData + row * width, gGlyphBuffer + row * pitch, width);
   return gCharInfo;
}
