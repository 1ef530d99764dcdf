// Drawing text with the engine's text functions (colour codes, glyph look-up, quads batched per
// sheet in frame-allocator memory) beside a bare GL loop that builds the same glyph quads from
// a plain array of glyph records and draws them over the one sheet texture. Both draw 1,000
// glyphs of DejaVu Sans 14 px a pass and finish the GL work; the closing line gives the
// engine's time per glyph over the bare loop's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "dgl/textureHandle.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "platform/platformFont.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"
#include "support/pairedRounds.h"
#include "winapi/sdlGLContext.h"

// Declared outside the unnamed namespace, since a declaration inside it would name a different
// function local to this file.
void initFontSurface();
void shutdownFontSurface();

namespace
{
constexpr U32 GlyphsPerPass = 1000;
constexpr S32 WindowWidth = 256;
constexpr S32 WindowHeight = 64;

// main() fills the font and the text before the benchmarks run, and both loops read them without a
// check.
GFont* gFont;
std::vector<UTF16> gText;

void EngineText(benchmark::State& state)
{
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(dgl::drawText16(gFont, Point2I(0, 20), gText.data(), GlyphsPerPass));
      // Waiting for the GL work inside the loop puts the drawing itself in the time, as the bare
      // loop does with its own glFinish.
      glFinish();
   }
   state.SetItemsProcessed(state.iterations() * GlyphsPerPass);
}

// The glyph records copied into a plain array, indexed by character.
struct BareGlyph
{
   // The first five values are in pixels; the texture coordinates below are fractions of the
   // sheet.
   F32 xOrigin, yOrigin, width, height, advance;
   F32 u0, v0, u1, v1;
};

struct BareVertex
{
   // Four floats and four colour bytes make 20 bytes, and sizeof(BareVertex) is the stride for all
   // three GL arrays.
   F32 x, y, u, v;
   U8 color[4];
};

void BareGLText(benchmark::State& state)
{
   // Indexed directly by character code. The text holds codes 33 to 126, which lie within the
   // range filled below.
   std::vector<BareGlyph> glyphs(128);
   const TextureHandle sheet = gFont->getTextureHandle(0);
   // The sheet's width divides both x and y, so the coordinates are right for a square sheet.
   const F32 size = F32(sheet.getEntry()->texWidth);
   for (UTF16 c = 32; c < 127; c++)
   {
      const GFont::Glyph& g = gFont->getCharInfo(c);
      glyphs[c] = {F32(g.xOrigin), F32(g.yOrigin), F32(g.width), F32(g.height), F32(g.xAdvance),
                   F32(g.x) / size, F32(g.y) / size, F32(g.x + g.width) / size, F32(g.y + g.height) / size};
   }
   // Room for four corners per character, the most a pass can write.
   std::vector<BareVertex> vertices(GlyphsPerPass * 4);
   const F32 baseline = F32(gFont->getBaseline());
   for (auto _ : state)
   {
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glEnable(GL_BLEND);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_COLOR_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      // GL reads client arrays at the draw call, so the pointers can be set before this pass's
      // vertices are written. The vector must not be resized in between.
      glVertexPointer(2, GL_FLOAT, sizeof(BareVertex), &vertices[0].x);
      glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BareVertex), vertices[0].color);
      glTexCoordPointer(2, GL_FLOAT, sizeof(BareVertex), &vertices[0].u);
      F32 pen = 0;
      U32 count = 0;
      for (UTF16 c : gText)
      {
         const BareGlyph& g = glyphs[c];
         // A glyph without width, such as a space, gets no quad but still moves the pen below.
         // count can therefore end up smaller than the number of characters.
         if (g.width > 0)
         {
            // The 20 is the y position the engine's call passes, so both draw on the same line.
            // With a baseline of 13 and a yOrigin of 10, the top is 20 + 13 - 10 = 23.
            const F32 left = pen + g.xOrigin, top = 20 + baseline - g.yOrigin;
            BareVertex* quad = &vertices[count * 4];
            // The corners go round from bottom left to bottom right, top right and top left, as
            // GL_QUADS needs. y grows downwards, so top + height is the lower edge and takes v1.
            quad[0] = {left, top + g.height, g.u0, g.v1, {255, 255, 255, 255}};
            quad[1] = {left + g.width, top + g.height, g.u1, g.v1, {255, 255, 255, 255}};
            quad[2] = {left + g.width, top, g.u1, g.v0, {255, 255, 255, 255}};
            quad[3] = {left, top, g.u0, g.v0, {255, 255, 255, 255}};
            count++;
         }
         pen += g.advance;
      }
      glBindTexture(GL_TEXTURE_2D, sheet.getGLName());
      glDrawArrays(GL_QUADS, 0, GLsizei(count * 4));
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_COLOR_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisable(GL_BLEND);
      glDisable(GL_TEXTURE_2D);
      glFinish();
   }
   state.SetItemsProcessed(state.iterations() * GlyphsPerPass);
}

bool openWindow(SDL_Window** window, HDC* dc, HGLRC* context)
{
   if (SDL_Init(SDL_INIT_VIDEO) != 0)
      return false;
   // Comes before SDL_CreateWindow, so the request is in place when the window is made.
   WinGL::requestPixelFormat();
   *window = SDL_CreateWindow("bench", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
   if (!*window || !bindGLLibrary("opengl32", "glu32"))
      return false;
   *dc = WinGL::deviceContextForWindow(*window);
   PIXELFORMATDESCRIPTOR descriptor = {};
   // A device context needs its pixel format set before wglCreateContext can make a context for
   // it.
   wglSetPixelFormat(*dc, wglChoosePixelFormat(*dc, &descriptor), &descriptor);
   *context = wglCreateContext(*dc);
   return *context && wglMakeCurrent(*dc, *context);
}
} // namespace

BENCHMARK(BareGLText)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineText)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   SDL_Window* window = nullptr;
   HDC dc = nullptr;
   HGLRC context = nullptr;
   if (!openWindow(&window, &dc, &context))
   {
      std::fprintf(stderr, "bench_textDraw: cannot open a GL window (%s)\n", SDL_GetError());
      return 1;
   }
   StringTable::create();
   Con::init();
   FrameAllocator::init(FrameAllocator::DefaultSize);
   Platform::setWindowSize(WindowWidth, WindowHeight);
   Platform::setWindowActive(true);
   // Runs once the GL context is current; the font's sheets are textures and depend on both.
   TextureManager::create();
   initFontSurface();
   gFont = GFont::createFromPlatformFont(createPlatformFont("DejaVu Sans", 14, 0), "DejaVu Sans", 14, 0);
   if (!gFont)
   {
      std::fprintf(stderr, "bench_textDraw: the face DejaVu Sans is not installed\n");
      return 1;
   }
   // Printable ASCII in turn; every glyph is on the first sheet before the timing starts.
   for (U32 i = 0; i < GlyphsPerPass; i++)
      gText.push_back(UTF16(33 + i % 94));
   gFont->getStrNWidth16(gText.data(), GlyphsPerPass);
   dgl::setClipRect(RectI(0, 0, WindowWidth, WindowHeight));

   // The benchmark names must match the registered ones exactly, or the reporter finds no run and
   // prints no ratio. Both sides are divided by 1000 glyphs, so a pass of 50 microseconds shows as
   // 0.05 per glyph.
   BenchPairs::RatioReporter reporter({{"text drawing", "engine", "EngineText", "bare GL", "BareGLText", "glyph",
                                        GlyphsPerPass, GlyphsPerPass}});
   BenchPairs::runInRounds(reporter);

   // The font and the textures go while the context is still current. The context, the library
   // binding, the device context and the window then follow in reverse order of their making.
   delete gFont;
   shutdownFontSurface();
   TextureManager::preDestroy();
   TextureManager::destroy();
   wglMakeCurrent(nullptr, nullptr);
   wglDeleteContext(context);
   unbindGLLibrary();
   WinGL::releaseDeviceContext(dc);
   SDL_DestroyWindow(window);
   SDL_Quit();
   return 0;
}
