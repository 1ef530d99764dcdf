// Image files for the bitmap tests, encoded by the image libraries themselves (libpng,
// libjpeg, giflib) or laid out byte by byte for the formats the engine owns, and decoders that
// read the engine's written files back through the libraries.
#pragma once

#include <png.h>

#include <string>
#include <vector>

#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "platform/types.h"

namespace ImageFixtures
{
// A PNG as libpng takes it: rows already packed for the colour type and bit depth.
struct PngImage
{
   U32 width = 0;
   U32 height = 0;
   int colorType = PNG_COLOR_TYPE_RGB;
   int bitDepth = 8;
   bool interlaced = false;
   std::vector<std::vector<U8>> rows;
   std::vector<png_color> palette;
   std::vector<U8> paletteAlpha;    // a tRNS chunk for a palette image
   bool hasTransparentValue = false; // a tRNS chunk for a grey or RGB image
   png_color_16 transparentValue = {};
};
std::string encodePng(const PngImage& image);
// One PNG chunk: length, type, data and CRC.
std::string pngChunk(const char* type, const std::string& data);
// A PNG of a grey, RGB or RGBA image (no palette, not interlaced) whose deflate stream goes on
// after the rows for tailBytes more bytes of zeros; the tail is one flushed block of a megabyte
// repeated, so that gigabytes of tail take a few megabytes of file.
std::string encodePngWithTail(const PngImage& image, U64 tailBytes);

// A JPEG of components bytes a pixel in the colour space given (JCS_RGB, JCS_GRAYSCALE,
// JCS_CMYK), baseline or progressive.
std::string encodeJpeg(U32 width, U32 height, int components, int colorSpace, const std::vector<U8>& pixels,
                       int quality = 95, bool progressive = false);
// A small progressive JPEG whose frame header declares width x height pixels: libjpeg would
// allocate its coefficient buffers for the declared size when decompression starts. With
// extraScans, its last scan is repeated that many more times.
std::string progressiveJpegDeclaring(U16 width, U16 height, U32 extraScans = 0);

// A GIF with a global colour map, the screen's background index, and one image placed at
// (left, top) of its own size; localMap gives the image a colour map of its own instead.
struct GifImage
{
   U32 screenWidth = 0;
   U32 screenHeight = 0;
   U32 background = 0;
   std::vector<png_color> globalMap; // empty: no global map
   std::vector<png_color> localMap;  // empty: no local map
   U32 left = 0, top = 0, width = 0, height = 0;
   std::vector<U8> indices;
   bool extensionFirst = false; // put a comment extension before the image
   int transparentIndex = -1;   // a graphic control extension with this index before the image
   bool interlaced = false;     // rows stored in the four interlace passes
};
std::string encodeGif(const GifImage& image);

// A decoded image: its size, channels and tightly packed bytes.
struct Decoded
{
   bool ok = false;
   U32 width = 0;
   U32 height = 0;
   U32 channels = 0;
   std::vector<U8> pixels;
};
// Decodes a PNG to its own channel layout (grey, grey+alpha, RGB or RGBA, 8 bits).
Decoded decodePng(const std::string& bytes);
Decoded decodeJpeg(const std::string& bytes);

// Records the console lines printed while it exists.
class ConsoleLines
{
public:
   ConsoleLines() { startConsoleCapture(); }
   ~ConsoleLines() { takeConsoleCapture(); }
   ConsoleLines(const ConsoleLines&) = delete;
   ConsoleLines& operator=(const ConsoleLines&) = delete;
   bool contains(const std::string& text) const { return ConsoleCaptureDetail::gText.find(text) != std::string::npos; }
   const std::string& all() const { return ConsoleCaptureDetail::gText; }
};

// A read-only stream over the bytes (kept alive by the caller).
inline MemStream readStream(const std::string& bytes)
{
   return MemStream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
}

// Little-endian record writer for the hand-made formats.
struct ByteWriter
{
   std::string bytes;
   ByteWriter& u8(U8 value)
   {
      bytes.push_back(char(value));
      return *this;
   }
   ByteWriter& u16(U16 value) { return u8(U8(value)).u8(U8(value >> 8)); }
   ByteWriter& u32(U32 value) { return u16(U16(value)).u16(U16(value >> 16)); }
   ByteWriter& raw(const std::string& data)
   {
      bytes += data;
      return *this;
   }
   ByteWriter& raw(const std::vector<U8>& data)
   {
      bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
      return *this;
   }
};

// The bytes written so far into a memory stream's buffer.
inline std::string written(const std::vector<char>& buffer, const MemStream& stream)
{
   return std::string(buffer.data(), stream.getPosition());
}
} // namespace ImageFixtures
