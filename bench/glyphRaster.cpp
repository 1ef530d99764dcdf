// Rasterising glyphs through the platform font (GDI subset over FreeType: 65 grey levels in
// padded rows, spread back to bytes and copied into a new bitmap) beside FreeType's own
// FT_Load_Char render of the same characters of the same face at the same pixel size. The
// closing lines give the platform font's time per glyph over FreeType's.
#include <benchmark/benchmark.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platformWin32/winFont.h"
#include "support/pairedRounds.h"

namespace
{
// Printable ASCII without the space: every one has an outline.
constexpr UTF16 FirstCharacter = 33;
constexpr UTF16 LastCharacter = 126;
constexpr S64 GlyphsPerPass = LastCharacter - FirstCharacter + 1;
const char* const Faces[] = {"DejaVu Sans", "Liberation Sans"};
constexpr U32 Sizes[] = {12, 32};

PlatformFont* gFonts[2][2];
FT_Library gLibrary;
FT_Face gFaces[2][2];

void PlatformFontGlyph(benchmark::State& state)
{
   PlatformFont* font = gFonts[state.range(0)][state.range(1)];
   for (auto _ : state)
      for (UTF16 c = FirstCharacter; c <= LastCharacter; c++)
      {
         PlatformFont::CharInfo& info = font->getCharInfo(c);
         benchmark::DoNotOptimize(info.bitmapData);
         delete[] info.bitmapData;
      }
   state.SetItemsProcessed(state.iterations() * GlyphsPerPass);
}

void FreeTypeGlyph(benchmark::State& state)
{
   FT_Face face = gFaces[state.range(0)][state.range(1)];
   for (auto _ : state)
      for (UTF16 c = FirstCharacter; c <= LastCharacter; c++)
      {
         FT_Load_Char(face, c, FT_LOAD_RENDER);
         benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
      }
   state.SetItemsProcessed(state.iterations() * GlyphsPerPass);
}

// The face file fontconfig gives the platform font for the name.
std::string faceFile(const char* name)
{
   FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
   FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
   FcDefaultSubstitute(pattern);
   FcResult result;
   FcPattern* match = FcFontMatch(nullptr, pattern, &result);
   FcChar8* file = nullptr;
   std::string path;
   if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      path = reinterpret_cast<const char*>(file);
   if (match)
      FcPatternDestroy(match);
   FcPatternDestroy(pattern);
   return path;
}

// The em the platform font gives a cell height: its height without the internal leading.
FT_UInt pixelsPerEm(const char* name, U32 size)
{
   const std::u16string face(name, name + std::strlen(name));
   HFONT font = CreateFontW(S32(size), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, reinterpret_cast<const WCHAR*>(face.c_str()));
   HDC dc = CreateCompatibleDC(nullptr);
   SelectObject(dc, font);
   TEXTMETRICW metrics = {};
   GetTextMetricsW(dc, &metrics);
   DeleteDC(dc);
   DeleteObject(font);
   return FT_UInt(metrics.tmHeight - metrics.tmInternalLeading);
}

} // namespace

BENCHMARK(FreeTypeGlyph)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(PlatformFontGlyph)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   initFontSurface();
   if (FT_Init_FreeType(&gLibrary) != 0)
   {
      std::fprintf(stderr, "bench_glyphRaster: FreeType does not start\n");
      return 1;
   }
   for (int face = 0; face < 2; face++)
      for (int size = 0; size < 2; size++)
      {
         gFonts[face][size] = createPlatformFont(Faces[face], Sizes[size], 0);
         const std::string file = faceFile(Faces[face]);
         if (!gFonts[face][size] || FT_New_Face(gLibrary, file.c_str(), 0, &gFaces[face][size]) != 0)
         {
            std::fprintf(stderr, "bench_glyphRaster: the face %s is not installed\n", Faces[face]);
            return 1;
         }
         FT_Set_Pixel_Sizes(gFaces[face][size], 0, pixelsPerEm(Faces[face], Sizes[size]));
      }
   std::vector<BenchPairs::Pair> pairs;
   for (int face = 0; face < 2; face++)
      for (int size = 0; size < 2; size++)
      {
         const std::string arguments = "/" + std::to_string(face) + "/" + std::to_string(size);
         pairs.push_back({std::string(Faces[face]) + " " + std::to_string(Sizes[size]) + " px", "platform font",
                          "PlatformFontGlyph" + arguments, "FT_Load_Char", "FreeTypeGlyph" + arguments, "glyph",
                          GlyphsPerPass, GlyphsPerPass});
      }
   BenchPairs::RatioReporter reporter(pairs);
   BenchPairs::runInRounds(reporter);
   for (int face = 0; face < 2; face++)
      for (int size = 0; size < 2; size++)
      {
         delete gFonts[face][size];
         FT_Done_Face(gFaces[face][size]);
      }
   FT_Done_FreeType(gLibrary);
   shutdownFontSurface();
   return 0;
}

