// Making a texture through the texture manager (a handle over a caller's bitmap: entry, formats,
// padding when needed, upload, filters, wrap, and the release that deletes it) beside a bare
// glGenTextures / glTexImage2D / glDeleteTextures of the same texels made directly into the
// system's OpenGL library (Mesa, linked into this program), on a hidden window's context. The
// closing lines give the manager's time over the bare upload's, for a power-of-two RGBA bitmap
// and for an RGB bitmap the manager pads (the bare upload gives GL the unpadded texels).
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/textureHandle.h"
#include "gl/glExtensions.h"
#include "glBench.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"

// The library's own functions under names of their own, so that they stand beside the table's.
extern "C" void directGenTextures(GLsizei count, GLuint* names) __asm__("glGenTextures");
extern "C" void directBindTexture(GLenum target, GLuint name) __asm__("glBindTexture");
extern "C" void directTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                 GLint border, GLenum format, GLenum type, const void* pixels) __asm__("glTexImage2D");
extern "C" void directTexParameteri(GLenum target, GLenum name, GLint value) __asm__("glTexParameteri");
extern "C" void directDeleteTextures(GLsizei count, const GLuint* names) __asm__("glDeleteTextures");
extern "C" void directPixelStorei(GLenum name, GLint value) __asm__("glPixelStorei");

namespace
{
constexpr S64 TexturesPerRun = 200;

struct Picture
{
   U32 width;
   U32 height;
   BitmapFormat format;
};

// Picture 0: 256 x 256 RGBA; picture 1: 300 x 200 RGB (padded to 512 x 256 by the manager).
const Picture Pictures[] = {{256, 256, RGBA}, {300, 200, RGB}};

GBitmap* makeBitmap(const Picture& picture)
{
   GBitmap* bitmap = new GBitmap(picture.width, picture.height, false, picture.format);
   U8* bits = bitmap->getWritableBits();
   for (U32 i = 0; i < bitmap->getLevelByteSize(0); i++)
      bits[i] = U8(i * 7 + (i >> 9));
   return bitmap;
}

void ManagerCreate(benchmark::State& state)
{
   GBitmap* bitmap = makeBitmap(Pictures[state.range(0)]);
   for (auto _ : state)
      for (S64 i = 0; i < TexturesPerRun; i++)
      {
         // The caller keeps its bitmap; the handle's end deletes the GL texture.
         TextureHandle handle(nullptr, bitmap, TextureKindCallerBitmap);
         benchmark::DoNotOptimize(handle.getGLName());
      }
   state.SetItemsProcessed(state.iterations() * TexturesPerRun);
   delete bitmap;
}

void BareTexImage(benchmark::State& state)
{
   GBitmap* bitmap = makeBitmap(Pictures[state.range(0)]);
   const GLenum format = bitmap->getFormat() == RGBA ? GL_RGBA : GL_RGB;
   const GLint internalFormat = bitmap->getFormat() == RGBA ? GL_RGBA8 : GL_RGB8;
   for (auto _ : state)
      for (S64 i = 0; i < TexturesPerRun; i++)
      {
         GLuint name = 0;
         directGenTextures(1, &name);
         directBindTexture(GL_TEXTURE_2D, name);
         directPixelStorei(GL_UNPACK_ALIGNMENT, 1);
         directTexImage2D(GL_TEXTURE_2D, 0, internalFormat, GLsizei(bitmap->getWidth()),
                          GLsizei(bitmap->getHeight()), 0, format, GL_UNSIGNED_BYTE, bitmap->getBits());
         directTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
         directTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
         benchmark::DoNotOptimize(name);
         directDeleteTextures(1, &name);
      }
   state.SetItemsProcessed(state.iterations() * TexturesPerRun);
   delete bitmap;
}
} // namespace

// Each picture's bare upload and then its manager's, one after the other, so that the two of a
// pair run under the same load of the machine; 50 runs of 200 textures each, since a run of the
// small RGBA picture takes a few milliseconds.
BENCHMARK(BareTexImage)->Arg(0)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(ManagerCreate)->Arg(0)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BareTexImage)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(ManagerCreate)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   GLBench::HiddenWindow window("bench_textureCreate");
   if (!window.isOpen)
      return 1;
   StringTable::create();
   Con::init();
   initGLExtensions();
   Platform::setWindowActive(true);
   TextureManager::create();

   std::vector<BenchPairs::Pair> pairs;
   for (const std::string arg : {"0", "1"})
      pairs.push_back({arg == "0" ? "256 x 256 RGBA" : "300 x 200 RGB", "manager",
                       "ManagerCreate/" + arg + "/iterations:50", "bare", "BareTexImage/" + arg + "/iterations:50"});
   BenchPairs::RatioReporter reporter(pairs);
   BenchPairs::runInRounds(reporter);

   TextureManager::preDestroy();
   TextureManager::destroy();
   Con::shutdown();
   return 0;
}
