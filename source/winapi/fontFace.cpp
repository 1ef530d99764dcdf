// Face names matched through fontconfig and glyphs rasterised with FreeType, in the shape GDI
// reports them: cell heights, TrueType's Windows ascent and descent, 65 coverage levels.
#include "winapi/fontFace.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "winapi/fontLibraries.h"

struct FontFace
{
   FT_Face face = nullptr;
   TEXTMETRICW metrics = {};
};

namespace
{
std::mutex gLibraryLock;
FT_Library gLibrary = nullptr;

FT_Library library()
{
   std::lock_guard<std::mutex> guard(gLibraryLock);
   if (!gLibrary && FreeType::Init_FreeType(&gLibrary) != 0)
      gLibrary = nullptr;
   return gLibrary;
}

// True when the matched font's family is the name asked for or one fontconfig binds to it
// strongly (its metric-compatible stand-ins); the families it only adds weakly are the general
// fallback every name gets.
bool isGoodMatch(FcPattern* request, FcPattern* match)
{
   FcChar8* matchedFamily = nullptr;
   for (int m = 0; Fontconfig::PatternGetString(match, FC_FAMILY, m, &matchedFamily) == FcResultMatch; m++)
   {
      FcValue value;
      FcValueBinding binding;
      for (int r = 0; Fontconfig::PatternGetWithBinding(request, FC_FAMILY, r, &value, &binding) == FcResultMatch; r++)
         if (binding != FcValueBindingWeak && value.type == FcTypeString &&
             strcasecmp(reinterpret_cast<const char*>(value.u.s), reinterpret_cast<const char*>(matchedFamily)) == 0)
            return true;
   }
   return false;
}

// The face the system's font substitutes give a name of the old printer and screen faces that
// programs still ask for, or null: on the system the engine was made for, such a name always
// finds the face it stands for, though fontconfig binds it only weakly to any installed font.
const char* substituteFace(const char* faceName)
{
   static const struct
   {
      const char* name;
      const char* substitute;
   } substitutes[] = {{"Helvetica", "Arial"}, {"Times", "Times New Roman"}, {"Courier", "Courier New"}};
   for (const auto& entry : substitutes)
      if (strcasecmp(faceName, entry.name) == 0)
         return entry.substitute;
   return nullptr;
}

// The file and face index fontconfig gives the name; false for a poor match.
bool findFaceByName(const char* faceName, int32_t weight, bool italic, std::string& file, int& index)
{
   FcPattern* request = Fontconfig::PatternCreate();
   Fontconfig::PatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
   Fontconfig::PatternAddBool(request, FC_OUTLINE, FcTrue);
   if (weight != FW_DONTCARE)
      Fontconfig::PatternAddInteger(request, FC_WEIGHT, Fontconfig::WeightFromOpenType(weight));
   Fontconfig::PatternAddInteger(request, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
   Fontconfig::ConfigSubstitute(nullptr, request, FcMatchPattern);
   Fontconfig::DefaultSubstitute(request);
   FcResult result;
   FcPattern* match = Fontconfig::FontMatch(nullptr, request, &result);
   bool found = false;
   FcChar8* path = nullptr;
   if (match && isGoodMatch(request, match) && Fontconfig::PatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
   {
      file = reinterpret_cast<const char*>(path);
      if (Fontconfig::PatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
         index = 0;
      found = true;
   }
   if (match)
      Fontconfig::PatternDestroy(match);
   Fontconfig::PatternDestroy(request);
   return found;
}

// The file and face index of the name, or of the face the font substitutes give it.
bool findFace(const char* faceName, int32_t weight, bool italic, std::string& file, int& index)
{
   if (findFaceByName(faceName, weight, italic, file, index))
      return true;
   const char* substitute = substituteFace(faceName);
   return substitute && findFaceByName(substitute, weight, italic, file, index);
}

int32_t roundedScale(int32_t units, int32_t pixelsPerEm, int32_t unitsPerEm)
{
   return int32_t(std::lround(double(units) * pixelsPerEm / unitsPerEm));
}

// Sizes the face for a GDI height and fills its text metrics. A cell height spans the font's
// Windows ascent and descent (the hhea ones for a face without an OS/2 table).
bool sizeFace(FontFace& font, int32_t height)
{
   FT_Face face = font.face;
   const int32_t unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
   const TT_OS2* os2 = static_cast<const TT_OS2*>(FreeType::Get_Sfnt_Table(face, FT_SFNT_OS2));
   const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FreeType::Get_Sfnt_Table(face, FT_SFNT_HHEA));
   const int32_t ascentUnits = os2 ? os2->usWinAscent : face->ascender;
   const int32_t descentUnits = os2 ? os2->usWinDescent : -face->descender;
   const int32_t cellUnits = ascentUnits + descentUnits > 0 ? ascentUnits + descentUnits : unitsPerEm;
   const int32_t pixelsPerEm = height > 0 ? std::max(1, roundedScale(height, unitsPerEm, cellUnits)) : -height;
   if (FreeType::Set_Pixel_Sizes(face, 0, FT_UInt(pixelsPerEm)) != 0)
      return false;

   TEXTMETRICW& tm = font.metrics;
   tm.tmAscent = roundedScale(ascentUnits, pixelsPerEm, unitsPerEm);
   tm.tmDescent = roundedScale(descentUnits, pixelsPerEm, unitsPerEm);
   tm.tmHeight = tm.tmAscent + tm.tmDescent;
   tm.tmInternalLeading = std::max(0, tm.tmHeight - pixelsPerEm);
   tm.tmExternalLeading = hhea ? std::max(0, roundedScale(hhea->Line_Gap, pixelsPerEm, unitsPerEm)) : 0;
   tm.tmAveCharWidth = os2 ? roundedScale(os2->xAvgCharWidth, pixelsPerEm, unitsPerEm) : pixelsPerEm / 2;
   tm.tmMaxCharWidth = roundedScale(int32_t(face->bbox.xMax - face->bbox.xMin), pixelsPerEm, unitsPerEm);
   tm.tmWeight = os2 ? int32_t(os2->usWeightClass) : int32_t((face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
   tm.tmDigitizedAspectX = 96;
   tm.tmDigitizedAspectY = 96;
   tm.tmFirstChar = os2 ? os2->usFirstCharIndex : 0x20;
   tm.tmLastChar = os2 ? os2->usLastCharIndex : 0xFFFF;
   tm.tmDefaultChar = 0x1F;
   tm.tmBreakChar = 0x20;
   tm.tmItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
   // As GDI reports it, the fixed-pitch bit is set for a variable-pitch font.
   tm.tmPitchAndFamily = BYTE(TMPF_VECTOR | TMPF_TRUETYPE | (FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH));
   tm.tmCharSet = ANSI_CHARSET;
   return true;
}

// FreeType's 256 coverage levels as GDI's 65.
BYTE grayLevel(BYTE coverage)
{
   return BYTE((coverage * 64 + 127) / 255);
}
} // namespace

namespace FontFaces
{
FontFace* open(const char* faceName, int32_t height, int32_t weight, bool italic)
{
   std::string file;
   int index = 0;
   FT_Library freetype = library();
   if (!freetype || !faceName || !*faceName || !findFace(faceName, weight, italic, file, index))
      return nullptr;
   FontFace* font = new FontFace;
   std::lock_guard<std::mutex> guard(gLibraryLock);
   if (FreeType::New_Face(freetype, file.c_str(), index, &font->face) != 0)
   {
      delete font;
      return nullptr;
   }
   if (!sizeFace(*font, height == 0 ? 12 : height))
   {
      FreeType::Done_Face(font->face);
      delete font;
      return nullptr;
   }
   return font;
}

void close(FontFace* face)
{
   if (!face)
      return;
   std::lock_guard<std::mutex> guard(gLibraryLock);
   FreeType::Done_Face(face->face);
   delete face;
}

const TEXTMETRICW& textMetrics(const FontFace* face)
{
   return face->metrics;
}

DWORD glyph(FontFace* face, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer)
{
   if (format != GGO_GRAY8_BITMAP && format != GGO_METRICS)
      return GDI_ERROR;
   const bool render = format == GGO_GRAY8_BITMAP;
   if (FreeType::Load_Char(face->face, character, render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) != 0)
      return GDI_ERROR;
   const FT_GlyphSlot slot = face->face->glyph;
   GLYPHMETRICS glyphMetrics = {};
   glyphMetrics.gmCellIncX = int16_t((slot->advance.x + 32) >> 6);
   if (render)
   {
      glyphMetrics.gmBlackBoxX = slot->bitmap.width;
      glyphMetrics.gmBlackBoxY = slot->bitmap.rows;
      glyphMetrics.gmptGlyphOrigin = {slot->bitmap_left, slot->bitmap_top};
   }
   else
   {
      // The outline's box in 26.6 pixels, grown to whole pixels.
      const FT_Glyph_Metrics& m = slot->metrics;
      glyphMetrics.gmBlackBoxX = UINT(((m.horiBearingX + m.width + 63) >> 6) - (m.horiBearingX >> 6));
      glyphMetrics.gmBlackBoxY = UINT(((m.horiBearingY + 63) >> 6) - ((m.horiBearingY - m.height) >> 6));
      glyphMetrics.gmptGlyphOrigin = {int32_t(m.horiBearingX >> 6), int32_t((m.horiBearingY + 63) >> 6)};
   }
   if (metrics)
      *metrics = glyphMetrics;
   if (!render)
      return 0;

   const FT_Bitmap& bitmap = slot->bitmap;
   const DWORD pitch = (bitmap.width + 3) & ~3u;
   const DWORD size = pitch * bitmap.rows;
   if (!buffer || bufferSize == 0)
      return size;
   if (bufferSize < size || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
      return GDI_ERROR;
   BYTE* out = static_cast<BYTE*>(buffer);
   for (UINT row = 0; row < bitmap.rows; row++)
   {
      const BYTE* in = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
      BYTE* line = out + row * pitch;
      for (UINT x = 0; x < bitmap.width; x++)
         line[x] = grayLevel(in[x]);
      std::memset(line + bitmap.width, 0, pitch - bitmap.width);
   }
   return size;
}

int32_t advance(FontFace* face, UINT character)
{
   if (FreeType::Load_Char(face->face, character, FT_LOAD_DEFAULT) != 0)
      return 0;
   return int32_t((face->face->glyph->advance.x + 32) >> 6);
}
} // namespace FontFaces
