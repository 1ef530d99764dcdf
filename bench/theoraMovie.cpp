// The movie player's per-frame work at 720p: the table-driven YUV 4:2:0 to RGBA conversion
// beside a plain floating-point reference loop, and frames per second decoded and converted
// beside libtheora decoding the same frames alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theora.h>

#include "../tests/support/oggMovieWriter.h"
#include "video/theoraYuv.h"

namespace
{
// Measures how fast 1280x720 YUV frames become RGBA, alone and as part of decoding a movie. The
// conversion benchmarks run over one synthetic set of planes. The movie benchmarks share
// decodeMovie, which replays packets that were encoded and split from their Ogg pages once, before
// timing starts. Only the bodies of the state loops are timed, so tables, buffers and headers are
// prepared ahead of them. Each benchmark reports frames/s, so the four results can be compared
// directly.
constexpr int Width = 1280;
constexpr int Height = 720;

struct Planes
{
   // Luma has one byte per pixel, 921600 in all; each chroma plane is halved both ways, 640 x 360
   // = 230400 bytes.
   std::vector<U8> y = std::vector<U8>(size_t(Width) * Height);
   std::vector<U8> u = std::vector<U8>(size_t(Width / 2) * (Height / 2));
   std::vector<U8> v = std::vector<U8>(size_t(Width / 2) * (Height / 2));
   Planes()
   {
      for (size_t i = 0; i < y.size(); ++i)
         y[i] = U8((i * 7) ^ (i >> 9));
      for (size_t i = 0; i < u.size(); ++i)
      {
         u[i] = U8(i * 3);
         // The cast keeps the low byte, so the ramp wraps: i = 52 gives 255 - 260 = -5, stored as
         // 251.
         v[i] = U8(255 - i * 5);
      }
   }
   // The result points into this object's vectors, so the Planes must outlive it. Strides equal
   // the plane widths because the rows are packed without padding.
   TheoraYuvPlanes view() const
   {
      return {Width, Height, Width, Width / 2, Height / 2, Width / 2, y.data(), u.data(), v.data()};
   }
};

// Limits the value before the cast, since converting a float outside the byte's range is
// undefined. The fraction is cut off, not rounded.
U8 clampByte(float value)
{
   return U8(value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value));
}

// The anchor: the studio-range equations in floating point, one pixel at a time.
void referenceConvert(const Planes& planes, U8* out)
{
   for (int row = 0; row < Height; ++row)
      for (int column = 0; column < Width; ++column)
      {
         // Luma 16 is black. With y = 235 and both chroma bytes at 128, this gives 1.164 * 219 =
         // 254.9, so red, green and blue all become 254.
         const float y = 1.164f * (planes.y[size_t(row) * Width + column] - 16);
         // Integer division makes each 2x2 block of pixels share one chroma sample: row 3, column
         // 5 reads 1 * 640 + 2 = 642, as does row 2, column 4.
         const size_t chroma = size_t(row / 2) * (Width / 2) + column / 2;
         const float u = planes.u[chroma] - 128.0f;
         const float v = planes.v[chroma] - 128.0f;
         U8* pixel = out + (size_t(row) * Width + column) * 4;
         pixel[0] = clampByte(y + 1.596f * v);
         pixel[1] = clampByte(y - 0.391f * u - 0.813f * v);
         pixel[2] = clampByte(y + 2.018f * u);
         pixel[3] = 255;
      }
}

void BM_YuvToRgba_Tables(benchmark::State& state)
{
   const Planes planes;
   const TheoraYuvTables tables;
   std::vector<U8> out(size_t(Width) * Height * 4);
   for (auto _ : state)
   {
      convertTheoraYuvToRgba(tables, planes.view(), TheoraPicture{0, 0, Width, Height}, out.data());
      benchmark::DoNotOptimize(out.data());
   }
   // One iteration converts one frame, so the iteration count as a rate is frames per second.
   state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_YuvToRgba_Tables)->Unit(benchmark::kMillisecond);

void BM_YuvToRgba_ReferenceLoop(benchmark::State& state)
{
   const Planes planes;
   std::vector<U8> out(size_t(Width) * Height * 4);
   for (auto _ : state)
   {
      referenceConvert(planes, out.data());
      benchmark::DoNotOptimize(out.data());
   }
   state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_YuvToRgba_ReferenceLoop)->Unit(benchmark::kMillisecond);

// A 720p movie of moving patterns, and its packets split out of the Ogg pages.
struct Movie
{
   std::vector<std::vector<unsigned char>> headers;
   std::vector<std::vector<unsigned char>> frames;

   Movie()
   {
      OggMovieWriter::Video video;
      video.width = Width;
      video.height = Height;
      video.frameCount = 24;
      video.quality = 40;
      // Both luma and chroma shift with the frame index, so successive frames differ and the
      // decoder has changes to apply.
      video.fill = [](int index, const OggMovieWriter::FramePlanes& planes)
      {
         for (int y = 0; y < planes.lumaHeight; ++y)
            for (int x = 0; x < planes.lumaWidth; ++x)
               planes.y[y * planes.lumaWidth + x] = uint8_t((x + 2 * y + 8 * index) ^ (x >> 4));
         for (int i = 0; i < planes.chromaWidth * planes.chromaHeight; ++i)
         {
            planes.u[i] = uint8_t(i / planes.chromaWidth + index * 4);
            planes.v[i] = uint8_t(i % planes.chromaWidth - index * 4);
         }
      };
      const std::string bytes = OggMovieWriter::writeMovie(video);
      ogg_sync_state sync;
      ogg_sync_init(&sync);
      // The whole file goes into libogg's own buffer in one piece, so the page loop never has to
      // supply more data.
      char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
      std::memcpy(buffer, bytes.data(), bytes.size());
      ogg_sync_wrote(&sync, long(bytes.size()));
      ogg_stream_state stream;
      bool streamMade = false;
      ogg_page page;
      while (ogg_sync_pageout(&sync, &page) > 0)
      {
         if (!streamMade)
         {
            // The stream state needs the serial number, which is first known from a page; the
            // pages are all fed to this one stream.
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamMade = true;
         }
         ogg_stream_pagein(&stream, &page);
         ogg_packet packet;
         while (ogg_stream_packetout(&stream, &packet) > 0)
         {
            // The packet's memory belongs to the stream state and is reused, so the bytes are
            // copied out. A Theora stream starts with three header packets; the later ones go to
            // frames.
            std::vector<unsigned char> copy(packet.packet, packet.packet + packet.bytes);
            (headers.size() < 3 ? headers : frames).push_back(std::move(copy));
         }
      }
      // Without a page the stream state was never initialised and must not be cleared.
      if (streamMade)
         ogg_stream_clear(&stream);
      ogg_sync_clear(&sync);
   }
};

// Built on the first call and then shared, so the encoding is done once for both movie benchmarks.
const Movie& movie()
{
   static const Movie made;
   return made;
}

// Wraps the bytes without copying them, so the vector must outlive the packet. Number 0 marks the
// beginning of the stream, which the first Theora header must carry; granule position -1 means
// none is given.
ogg_packet packetOf(const std::vector<unsigned char>& bytes, S64 number)
{
   ogg_packet packet{};
   packet.packet = const_cast<unsigned char*>(bytes.data());
   packet.bytes = long(bytes.size());
   packet.b_o_s = number == 0;
   packet.packetno = number;
   packet.granulepos = -1;
   return packet;
}

// Decodes every frame of the movie once per iteration, converting each when asked.
void decodeMovie(benchmark::State& state, bool convert)
{
   const Movie& source = movie();
   theora_info info;
   theora_comment comment;
   theora_info_init(&info);
   theora_comment_init(&comment);
   for (size_t i = 0; i < source.headers.size(); ++i)
   {
      ogg_packet packet = packetOf(source.headers[i], S64(i));
      theora_decode_header(&info, &comment, &packet);
   }
   const TheoraYuvTables tables;
   // Sized by the visible picture. Theora codes whole 16-pixel blocks, so the coded frame can be
   // larger, and the offsets in picture say where the visible part starts.
   std::vector<U8> out(size_t(info.frame_width) * info.frame_height * 4);
   const TheoraPicture picture{info.offset_x, info.offset_y, info.frame_width, info.frame_height};
   for (auto _ : state)
   {
      // Frames build on earlier ones, so every iteration starts a fresh decoder at the first
      // frame; its setup and teardown are timed too.
      theora_state decoder;
      theora_decode_init(&decoder, &info);
      for (size_t i = 0; i < source.frames.size(); ++i)
      {
         // Numbering continues after the three headers, so the first frame is packet 3.
         ogg_packet packet = packetOf(source.frames[i], S64(3 + i));
         theora_decode_packetin(&decoder, &packet);
         yuv_buffer yuv;
         // Called in both modes, so the two benchmarks differ by the conversion alone. The planes
         // belong to the decoder and must be converted before the next packet goes in.
         theora_decode_YUVout(&decoder, &yuv);
         if (convert)
         {
            const TheoraYuvPlanes planes{yuv.y_width,  yuv.y_height, yuv.y_stride, yuv.uv_width, yuv.uv_height,
                                         yuv.uv_stride, yuv.y,        yuv.u,        yuv.v};
            convertTheoraYuvToRgba(tables, planes, picture, out.data());
         }
         benchmark::DoNotOptimize(out.data());
      }
      theora_clear(&decoder);
   }
   // An iteration handles every frame packet: 10 iterations over 24 packets count as 240 frames.
   state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations() * source.frames.size()), benchmark::Counter::kIsRate);
   theora_comment_clear(&comment);
   theora_info_clear(&info);
}

void BM_Movie720p_DecodeAndConvert(benchmark::State& state)
{
   decodeMovie(state, true);
}
BENCHMARK(BM_Movie720p_DecodeAndConvert)->Unit(benchmark::kMillisecond);

void BM_Movie720p_LibtheoraDecodeOnly(benchmark::State& state)
{
   decodeMovie(state, false);
}
BENCHMARK(BM_Movie720p_LibtheoraDecodeOnly)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
