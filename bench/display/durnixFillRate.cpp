// Fill rate of durnix's software Direct3D device: every frame draws full-window quads, textured
// from a 256 x 256 RGBA texture (bilinear, modulated by a half-transparent colour) and alpha
// blended over what is there, at 256 x 256, 640 x 480 and 1024 x 768. durnix is loaded by path as
// the program loads it and draws into a window in memory; a frame ends with its swap, which
// presents the frame into that memory. The anchor is Mesa (llvmpipe under Xvfb) doing the same
// fill through the system GL on a hidden window, a frame ending with glFinish. Both draw through
// the same code over their own GL functions. Each benchmark reports megapixels per second; the
// closing lines give durnix's time over Mesa's, and each size's probe frame is checked to agree.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "glBench.h"
#include "support/durnixMemoryWindow.h"

namespace
{
struct Size
{
   S32 width;
   S32 height;
};
const Size Sizes[] = {{256, 256}, {640, 480}, {1024, 768}};
constexpr S32 QuadsPerFrame = 4;
constexpr S32 FramesPerRun = 20;
constexpr S32 TextureSize = 256;
// Pixels the probe frame is compared at, as fractions of the window; and how far apart two
// rasterisers' bilinear filtering and blending may put a channel.
const F32 ProbePoints[][2] = {{0.5f, 0.5f}, {0.1f, 0.2f}, {0.8f, 0.7f}, {0.33f, 0.9f}};
constexpr S32 ChannelTolerance = 6;

#define FILL_CALLS(X)                                                                                      \
   X(glViewport) X(glMatrixMode) X(glLoadIdentity) X(glOrtho) X(glGenTextures) X(glBindTexture)            \
   X(glTexImage2D) X(glTexParameteri) X(glTexEnvi) X(glEnable) X(glBlendFunc) X(glClearColor) X(glClear)   \
   X(glColor4f) X(glBegin) X(glEnd) X(glTexCoord2f) X(glVertex2f) X(glReadPixels) X(glDeleteTextures)

// The GL functions one device draws the fill with, and how it ends a frame.
struct FillDevice
{
#define FILL_MEMBER(name) decltype(GLTable::gCall.name) name = nullptr;
   FILL_CALLS(FILL_MEMBER)
#undef FILL_MEMBER
   void (*endFrame)() = nullptr;
};

FillDevice mesaDevice()
{
   FillDevice device;
#define FILL_FROM_TABLE(name) device.name = GLTable::gCall.name;
   FILL_CALLS(FILL_FROM_TABLE)
#undef FILL_FROM_TABLE
   device.endFrame = [] { glFinish(); };
   return device;
}

// Null when the library lacks one of the functions.
bool durnixDevice(FillDevice& device)
{
#define FILL_FROM_LIBRARY(name)                                                                   \
   device.name = reinterpret_cast<decltype(device.name)>(DurnixMemoryWindow::function(#name));   \
   if (!device.name)                                                                              \
      return false;
   FILL_CALLS(FILL_FROM_LIBRARY)
#undef FILL_FROM_LIBRARY
   device.endFrame = DurnixMemoryWindow::endFrame;
   return true;
}

std::vector<U8> makeTexels()
{
   std::vector<U8> texels(size_t(TextureSize) * TextureSize * 4);
   for (S32 y = 0; y < TextureSize; y++)
      for (S32 x = 0; x < TextureSize; x++)
      {
         U8* texel = &texels[(size_t(y) * TextureSize + size_t(x)) * 4];
         texel[0] = U8(x);
         texel[1] = U8(y);
         texel[2] = U8((x ^ y) * 5);
         texel[3] = U8(96 + (x + y) / 4);
      }
   return texels;
}

// The state every frame draws with: the viewport and projection of the window, the texture,
// and blending on.
GLuint setUpFill(const FillDevice& gl, Size size)
{
   static const std::vector<U8> texels = makeTexels();
   gl.glViewport(0, 0, size.width, size.height);
   gl.glMatrixMode(GL_PROJECTION);
   gl.glLoadIdentity();
   gl.glOrtho(0, size.width, 0, size.height, -1, 1);
   gl.glMatrixMode(GL_MODELVIEW);
   gl.glLoadIdentity();
   GLuint texture = 0;
   gl.glGenTextures(1, &texture);
   gl.glBindTexture(GL_TEXTURE_2D, texture);
   gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TextureSize, TextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   texels.data());
   gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
   gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   gl.glEnable(GL_TEXTURE_2D);
   gl.glEnable(GL_BLEND);
   gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   gl.glColor4f(1.0f, 0.9f, 0.8f, 0.75f);
   return texture;
}

void drawQuads(const FillDevice& gl, Size size)
{
   const F32 w = F32(size.width), h = F32(size.height);
   gl.glBegin(GL_QUADS);
   for (S32 quad = 0; quad < QuadsPerFrame; quad++)
   {
      gl.glTexCoord2f(0, 0);
      gl.glVertex2f(0, 0);
      gl.glTexCoord2f(1, 0);
      gl.glVertex2f(w, 0);
      gl.glTexCoord2f(1, 1);
      gl.glVertex2f(w, h);
      gl.glTexCoord2f(0, 1);
      gl.glVertex2f(0, h);
   }
   gl.glEnd();
}

// The probe frame's pixels (0x00RRGGBB) by device and size index.
std::vector<U32> gProbes[2][std::size(Sizes)];

// One frame from a cleared window, read back at the probe points before it ends.
void drawProbeFrame(const FillDevice& gl, Size size, std::vector<U32>& probes)
{
   gl.glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
   gl.glClear(GL_COLOR_BUFFER_BIT);
   drawQuads(gl, size);
   probes.clear();
   for (const auto& point : ProbePoints)
   {
      U8 rgba[4] = {};
      gl.glReadPixels(GLint(point[0] * F32(size.width)), GLint(point[1] * F32(size.height)), 1, 1, GL_RGBA,
                      GL_UNSIGNED_BYTE, rgba);
      probes.push_back(U32(rgba[0]) << 16 | U32(rgba[1]) << 8 | rgba[2]);
   }
   gl.endFrame();
}

void fill(benchmark::State& state, const FillDevice& gl, std::vector<U32>& probes)
{
   const Size size = Sizes[state.range(0)];
   const GLuint texture = setUpFill(gl, size);
   drawProbeFrame(gl, size, probes);
   for (auto _ : state)
   {
      drawQuads(gl, size);
      gl.endFrame();
   }
   gl.glDeleteTextures(1, &texture);
   const double pixels = double(state.iterations()) * QuadsPerFrame * size.width * size.height;
   state.counters["Mpixel"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}

void MesaFill(benchmark::State& state)
{
   fill(state, mesaDevice(), gProbes[0][state.range(0)]);
}

// durnix gets a window of exactly the frame's size, so that each swap presents only that.
void DurnixFill(benchmark::State& state)
{
   const Size size = Sizes[state.range(0)];
   FillDevice device;
   if (!DurnixMemoryWindow::open("bench_durnixFillRate", size.width, size.height) || !durnixDevice(device))
   {
      DurnixMemoryWindow::close();
      state.SkipWithError("durnix is not usable");
      return;
   }
   fill(state, device, gProbes[1][state.range(0)]);
   DurnixMemoryWindow::close();
}

bool channelsClose(U32 a, U32 b)
{
   for (U32 shift = 0; shift < 24; shift += 8)
      if (std::abs(S32(a >> shift & 0xFF) - S32(b >> shift & 0xFF)) > ChannelTolerance)
         return false;
   return true;
}

// Prints whether the two devices drew the same probe frame at every size; false when not.
bool probesAgree()
{
   bool agree = true;
   for (size_t size = 0; size < std::size(Sizes); size++)
      for (size_t point = 0; point < gProbes[0][size].size() && point < gProbes[1][size].size(); point++)
      {
         const U32 mesa = gProbes[0][size][point], durnix = gProbes[1][size][point];
         if (!channelsClose(mesa, durnix))
         {
            std::printf("%d x %d: probe %zu differs: Mesa %06X, durnix %06X\n", Sizes[size].width,
                        Sizes[size].height, point, mesa, durnix);
            agree = false;
         }
      }
   if (agree)
      std::printf("probe frames agree at every size (within %d per channel)\n", ChannelTolerance);
   return agree;
}
} // namespace

BENCHMARK(MesaFill)->DenseRange(0, 2)->Iterations(FramesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DurnixFill)->DenseRange(0, 2)->Iterations(FramesPerRun)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   const Size largest = Sizes[std::size(Sizes) - 1];
   GLBench::HiddenWindow window("bench_durnixFillRate", largest.width, largest.height);
   if (!window.isOpen)
      return 1;
   std::vector<BenchPairs::Pair> pairs;
   for (size_t size = 0; size < std::size(Sizes); size++)
   {
      const std::string suffix = "/" + std::to_string(size) + "/iterations:" + std::to_string(FramesPerRun) +
                                 "/real_time";
      pairs.push_back({std::to_string(Sizes[size].width) + " x " + std::to_string(Sizes[size].height), "durnix",
                       "DurnixFill" + suffix, "Mesa", "MesaFill" + suffix});
   }
   BenchPairs::RatioReporter reporter(pairs);
   BenchPairs::runInRounds(reporter);
   return probesAgree() ? 0 : 1;
}
