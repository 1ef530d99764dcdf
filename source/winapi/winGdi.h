// The GDI font subset of the layer: memory device contexts, bitmaps and fonts as GDI objects,
// text metrics, glyph outlines in 65-level grey and text extents. Fonts are faces that
// fontconfig matches to the face name and FreeType rasterises; their types stay inside the layer.
#pragma once

#include "winapi/winGL.h"
#include "winapi/winTypes.h"

// A GDI object: a font or a bitmap.
typedef void* HGDIOBJ;
struct WinGdiFont;
typedef WinGdiFont* HFONT;
struct WinGdiBitmap;
typedef WinGdiBitmap* HBITMAP;

typedef DWORD COLORREF;
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
   return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct SIZE
{
   int32_t cx;
   int32_t cy;
};

// The metrics of a font as created, in pixels.
struct TEXTMETRICW
{
   int32_t tmHeight;
   int32_t tmAscent;
   int32_t tmDescent;
   int32_t tmInternalLeading;
   int32_t tmExternalLeading;
   int32_t tmAveCharWidth;
   int32_t tmMaxCharWidth;
   int32_t tmWeight;
   int32_t tmOverhang;
   int32_t tmDigitizedAspectX;
   int32_t tmDigitizedAspectY;
   WCHAR tmFirstChar;
   WCHAR tmLastChar;
   WCHAR tmDefaultChar;
   WCHAR tmBreakChar;
   BYTE tmItalic;
   BYTE tmUnderlined;
   BYTE tmStruckOut;
   BYTE tmPitchAndFamily;
   BYTE tmCharSet;
};

// A 16.16 fixed-point number.
struct FIXED
{
   WORD fract;
   int16_t value;
};

// A glyph's 2x2 transformation.
struct MAT2
{
   FIXED eM11;
   FIXED eM12;
   FIXED eM21;
   FIXED eM22;
};

// A glyph's black box, its origin (x right, y up from the baseline) and its advance.
struct GLYPHMETRICS
{
   UINT gmBlackBoxX;
   UINT gmBlackBoxY;
   POINT gmptGlyphOrigin;
   int16_t gmCellIncX;
   int16_t gmCellIncY;
};

// Font weights, character sets, precisions, qualities, pitches and families of CreateFontW.
enum : int32_t
{
   FW_DONTCARE = 0,
   FW_NORMAL = 400,
   FW_BOLD = 700,
};
enum : DWORD
{
   ANSI_CHARSET = 0,
   DEFAULT_CHARSET = 1,
   OUT_DEFAULT_PRECIS = 0,
   OUT_TT_PRECIS = 4,
   CLIP_DEFAULT_PRECIS = 0,
   DEFAULT_QUALITY = 0,
   ANTIALIASED_QUALITY = 4,
   PROOF_QUALITY = 2,
   DEFAULT_PITCH = 0,
   FIXED_PITCH = 1,
   VARIABLE_PITCH = 2,
   FF_DONTCARE = 0x00,
   FF_SWISS = 0x20,
   FF_MODERN = 0x30,
};
// tmPitchAndFamily bits.
enum : BYTE
{
   TMPF_FIXED_PITCH = 0x01,
   TMPF_VECTOR = 0x02,
   TMPF_TRUETYPE = 0x04,
};

// GetGlyphOutlineW formats: the metrics only, or an 8-bit bitmap of coverage levels 0 to 64.
enum : UINT
{
   GGO_METRICS = 0,
   GGO_GRAY8_BITMAP = 6,
};
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;

// A memory device context; `compatibleWith` is ignored (every surface here is 32-bit).
HDC CreateCompatibleDC(HDC compatibleWith);
BOOL DeleteDC(HDC dc);
// A bitmap of that size for memory device contexts; null for a size not above 0.
HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height);
// Deletes a font or a bitmap, first taking it out of the device contexts it is selected into
// (they are left without one of its kind); FALSE for a null or unknown object.
BOOL DeleteObject(HGDIOBJ object);
// Selects the font or bitmap into the memory device context and returns the one of the same
// kind it replaces (null when there was none); null for an unknown context or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Set the colours glyphs are drawn in and return the previous one; CLR_INVALID for an unknown
// device context.
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF SetTextColor(HDC dc, COLORREF colour);

// A font of the face fontconfig matches to the name: the name itself or a face bound to it as
// its metric-compatible stand-in ("Arial" finds Liberation Sans). A face fontconfig only offers
// as a general fallback is not taken: null, so that the caller can try its own fallbacks.
// A height above 0 is the character cell's height in pixels, below 0 the em height; 0 means
// 12 pixels. Escapement, orientation, character set, precisions, quality and pitch are accepted
// and not used; the weight and italic choose the face's style.
HFONT CreateFontW(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const WCHAR* faceName);
// The selected font's metrics; FALSE without a font.
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// The glyph of the character in the selected font. With GGO_GRAY8_BITMAP the buffer receives
// the black box as rows of coverage levels 0 to 64, each row padded to a multiple of 4 bytes,
// and the result is the bytes written (0 for a glyph without any). Without a buffer the result
// is the size needed. GDI_ERROR without a font, for another format or transformation than the
// identity, or when the buffer is too small.
DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* transformation);
// The width of the characters' advances and the font's height; FALSE without a font.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int32_t length, SIZE* size);
