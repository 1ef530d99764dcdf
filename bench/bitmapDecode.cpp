// Decoding PNG and JPEG files into a GBitmap through the engine's file streams, beside libpng
// and libjpeg-turbo decoding the same files straight from a FILE* into a buffer of the same
// layout (the anchors). Both sides open and read the file on every iteration.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"

namespace
{
// Photo-like content: smooth gradients with a little noise, so both codecs do real work.
void paint(GBitmap& bitmap)
{
   // The fixed seed gives the same pixels, and so the same work to decode, in every run.
   unsigned state = 11;
   U8* bits = bitmap.getWritableBits();
   for (U32 y = 0; y < bitmap.getHeight(); ++y)
      for (U32 x = 0; x < bitmap.getWidth(); ++x)
         for (U32 c = 0; c < bitmap.getBytesPerPixel(); ++c)
         {
            // The unsigned product wraps by design. Bits 28 and 29 supply noise of 0 to 3, and the
            // cast wraps the gradient: x = y = 1023 with c = 2 gives 1303, stored as 23 before
            // noise.
            state = state * 1103515245u + 12345u;
            *bits++ = U8((x * (c + 1) + y * 2 + c * 50) / 4 + ((state >> 28) & 3));
         }
}

// Owns the temporary folder and the encoded files that both sides of each comparison read, and
// starts the engine parts they need.
struct Fixture
{
   std::string folder;
   std::string pngRgb, pngRgba, jpegRgb, jpegGrey;

   Fixture()
   {
      // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
      // pointer to a literal.
      char pattern[] = "/tmp/bitmapDecodeBench.XXXXXX";
      folder = mkdtemp(pattern);
      // The engine's services start before the first write, which already uses its bitmaps and
      // streams.
      StringTable::create();
      Con::init();
      FrameAllocator::init(FrameAllocator::DefaultSize);
      pngRgb = write("rgb.png", 1024, 1024, RGB, false);
      pngRgba = write("rgba.png", 512, 512, RGBA, false);
      jpegRgb = write("rgb.jpg", 1024, 1024, RGB, true);
      jpegGrey = write("grey.jpg", 1024, 1024, Alpha, true);
   }
   ~Fixture()
   {
      // With an error code, a failed removal does not throw out of the destructor, which would end
      // the program.
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
   }

   std::string write(const char* name, U32 width, U32 height, BitmapFormat format, bool jpeg)
   {
      GBitmap bitmap(width, height, false, format);
      paint(bitmap);
      std::string path = folder + "/" + name;
      FileStream stream;
      // A missing input would make every later figure meaningless, so a failure stops the whole
      // run.
      if (!stream.open(path.c_str(), FileStream::Write) || !(jpeg ? bitmap.writeJPEG(stream) : bitmap.writePNG(stream)))
         std::abort();
      return path;
   }
};

// Built on the first call and destroyed at normal exit, which removes the folder. The benchmarks
// call it while passing arguments, so encoding the files stays outside the timed loops.
Fixture& fixture()
{
   static Fixture made;
   return made;
}

// The stream and bitmap are made anew in each iteration, so setting them up and releasing them is
// timed as well.
void engineDecode(benchmark::State& state, const std::string& path, bool jpeg)
{
   for (auto _ : state)
   {
      FileStream stream;
      GBitmap bitmap;
      if (!stream.open(path.c_str(), FileStream::Read) || !(jpeg ? bitmap.readJpeg(stream) : bitmap.readPng(stream)))
         state.SkipWithError("engine decode failed");
      benchmark::DoNotOptimize(bitmap.bits);
      // Counts decoded bytes, not file bytes, so the rates of both sides compare.
      state.SetBytesProcessed(state.bytes_processed() + bitmap.getByteSize());
   }
}

// libpng from a FILE*, with the transforms the engine sets for 8-bit RGB and RGBA files.
void libpngDecode(benchmark::State& state, const std::string& path)
{
   for (auto _ : state)
   {
      FILE* file = std::fopen(path.c_str(), "rb");
      png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
      png_infop info = png_create_info_struct(png);
      // libpng reports errors by jumping back here. The jump buffer belongs to this png structure,
      // so it is set again in every iteration.
      if (setjmp(png_jmpbuf(png)))
         std::abort();
      png_init_io(png, file);
      png_read_info(png, info);
      png_set_strip_16(png);
      png_set_interlace_handling(png);
      // Has to follow the transforms and precede png_get_rowbytes, which then gives the row size
      // after them.
      png_read_update_info(png, info);
      U32 height = png_get_image_height(png, info);
      size_t rowBytes = png_get_rowbytes(png, info);
      std::vector<U8> pixels(rowBytes * height);
      // png_read_image wants one pointer per row; they point into one tightly packed buffer, top
      // row first.
      std::vector<png_bytep> rows(height);
      for (U32 row = 0; row < height; ++row)
         rows[row] = pixels.data() + row * rowBytes;
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
      png_destroy_read_struct(&png, &info, nullptr);
      std::fclose(file);
      benchmark::DoNotOptimize(pixels.data());
      state.SetBytesProcessed(state.bytes_processed() + pixels.size());
   }
}

void libjpegDecode(benchmark::State& state, const std::string& path)
{
   for (auto _ : state)
   {
      FILE* file = std::fopen(path.c_str(), "rb");
      jpeg_decompress_struct info;
      jpeg_error_mgr errors;
      // The error handler must be in place before the decompressor is created, as creation can
      // already report an error. The standard one exits the process, so the calls below need no
      // checks.
      info.err = jpeg_std_error(&errors);
      jpeg_create_decompress(&info);
      jpeg_stdio_src(&info, file);
      jpeg_read_header(&info, TRUE);
      jpeg_start_decompress(&info);
      // The output sizes are read only after jpeg_start_decompress, which settles them: 1024 RGB
      // pixels make 3072 bytes.
      size_t rowBytes = size_t(info.output_width) * info.output_components;
      std::vector<U8> pixels(rowBytes * info.output_height);
      // jpeg_read_scanlines advances output_scanline itself and may deliver fewer rows than asked,
      // so the loop relies on that and not on count.
      while (info.output_scanline < info.output_height)
      {
         JSAMPROW rows[4];
         U32 count = info.rec_outbuf_height < 4 ? U32(info.rec_outbuf_height) : 4;
         // Near the end count can pass the last row: at scanline 1022 of 1024 with count 4, the
         // last two pointers fall back to row 0 to stay inside the buffer.
         for (U32 i = 0; i < count; ++i)
            rows[i] = pixels.data() + (info.output_scanline + i < info.output_height ? info.output_scanline + i : 0) * rowBytes;
         jpeg_read_scanlines(&info, rows, count);
      }
      jpeg_finish_decompress(&info);
      jpeg_destroy_decompress(&info);
      std::fclose(file);
      benchmark::DoNotOptimize(pixels.data());
      state.SetBytesProcessed(state.bytes_processed() + pixels.size());
   }
}

// Each pair reads the same file; the engine's last argument selects readJpeg over readPng.
void BM_PngRgb_Engine(benchmark::State& state) { engineDecode(state, fixture().pngRgb, false); }
void BM_PngRgb_Libpng(benchmark::State& state) { libpngDecode(state, fixture().pngRgb); }
void BM_PngRgba_Engine(benchmark::State& state) { engineDecode(state, fixture().pngRgba, false); }
void BM_PngRgba_Libpng(benchmark::State& state) { libpngDecode(state, fixture().pngRgba); }
void BM_JpegRgb_Engine(benchmark::State& state) { engineDecode(state, fixture().jpegRgb, true); }
void BM_JpegRgb_Libjpeg(benchmark::State& state) { libjpegDecode(state, fixture().jpegRgb); }
void BM_JpegGrey_Engine(benchmark::State& state) { engineDecode(state, fixture().jpegGrey, true); }
void BM_JpegGrey_Libjpeg(benchmark::State& state) { libjpegDecode(state, fixture().jpegGrey); }
} // namespace

BENCHMARK(BM_PngRgb_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgb_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegRgb_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegRgb_Libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegGrey_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegGrey_Libjpeg)->Unit(benchmark::kMillisecond);

// The registrations above run before main, but the fixture is built only once a selected benchmark
// runs, so merely listing the benchmarks writes no files.
BENCHMARK_MAIN();
