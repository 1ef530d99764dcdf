// Encoders and decoders of the bitmap tests' image files, straight over the libraries.
#include "dgl/imageFixtures.h"

#include <zlib.h>

#include <csetjmp>
#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>

namespace ImageFixtures
{
namespace
{
// Builds PNG, JPEG and GIF files in memory and turns PNG and JPEG bytes back into pixels. The PNG
// and GIF encoders give their library a callback that appends to a string local to the encoder,
// while the JPEG one copies out a buffer libjpeg allocated. Two builders go further: one assembles
// a PNG by hand from zlib output and pngChunk, the other patches the bytes encodeJpeg returns. No
// state outlives a call, so the functions can be used in any order.
void appendPng(png_structp png, png_bytep data, png_size_t length)
{
   static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

int appendGif(GifFileType* gif, const GifByteType* data, int length)
{
   static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(length));
   return length;
}

// A giflib colour map padded to a power of two.
ColorMapObject* makeMap(const std::vector<png_color>& colors)
{
   // GifMakeMapObject returns null unless the count is a power of two, so 5 colours become 8
   // entries, the last three black. Starting at 2 covers a single colour too.
   int count = 2;
   while (count < int(colors.size()))
      count *= 2;
   std::vector<GifColorType> entries(size_t(count), GifColorType{0, 0, 0});
   for (size_t i = 0; i < colors.size(); ++i)
      entries[i] = GifColorType{colors[i].red, colors[i].green, colors[i].blue};
   return GifMakeMapObject(count, entries.data());
}
} // namespace

std::string encodePng(const PngImage& image)
{
   std::string out;
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
   png_infop info = png_create_info_struct(png);
   // A libpng error jumps back here with a nonzero value, so a rejected image comes out as an
   // empty string.
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_write_struct(&png, &info);
      return std::string();
   }
   png_set_write_fn(png, &out, appendPng, nullptr);
   png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                PNG_FILTER_TYPE_DEFAULT);
   if (!image.palette.empty())
      png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
   if (!image.paletteAlpha.empty())
      png_set_tRNS(png, info, image.paletteAlpha.data(), int(image.paletteAlpha.size()), nullptr);
   if (image.hasTransparentValue)
      png_set_tRNS(png, info, nullptr, 0, &image.transparentValue);
   png_write_info(png, info);
   if (image.interlaced)
      png_set_interlace_handling(png);
   std::vector<png_bytep> rows;
   for (const std::vector<U8>& row : image.rows)
      rows.push_back(const_cast<png_bytep>(row.data()));
   // libpng reads image.height row pointers, each to a full packed row, so image.rows must hold at
   // least that many. For Adam7 it goes over them seven times.
   png_write_image(png, rows.data());
   png_write_end(png, info);
   png_destroy_write_struct(&png, &info);
   return out;
}

std::string pngChunk(const char* type, const std::string& data)
{
   std::string chunk;
   const U32 length = U32(data.size());
   for (int shift = 24; shift >= 0; shift -= 8)
      chunk.push_back(char(length >> shift));
   chunk.append(type, 4);
   chunk += data;
   // The CRC runs over the type and then the data, the first result seeding the second call; the
   // length is left out.
   const U32 crc = U32(crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4),
                             reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
   for (int shift = 24; shift >= 0; shift -= 8)
      chunk.push_back(char(crc >> shift));
   return chunk;
}

namespace
{
// Deflates all of the input with the flush given, returning what the stream wrote.
std::string deflateAll(z_stream& stream, const std::string& input, int flush)
{
   std::string out;
   stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
   stream.avail_in = uInt(input.size());
   char buffer[1 << 16];
   // A completely filled buffer may mean that more output is waiting, so deflate is called until
   // it leaves room to spare.
   do
   {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof(buffer);
      deflate(&stream, flush);
      out.append(buffer, sizeof(buffer) - stream.avail_out);
   } while (stream.avail_out == 0);
   return out;
}

void putBigEndian(std::string& out, U32 value)
{
   for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(char(value >> shift));
}
} // namespace

std::string encodePngWithTail(const PngImage& image, U64 tailBytes)
{
   std::string raw;
   for (const std::vector<U8>& row : image.rows)
   {
      // Each PNG row starts with its filter type; 0 means unfiltered, so a row of two RGB pixels
      // adds 7 bytes to raw.
      raw.push_back('\0');
      raw.append(reinterpret_cast<const char*>(row.data()), row.size());
   }
   z_stream head = {};
   deflateInit(&head, 9);
   // This writes the zlib header and the rows. A full flush instead of Z_FINISH ends on a byte
   // boundary without a last block or checksum, so more blocks can be appended.
   std::string data = deflateAll(head, raw, Z_FULL_FLUSH);
   deflateEnd(&head);
   // A raw deflate stream's first flushed block refers to nothing before it: it can follow any
   // flush point, as often as wanted.
   const std::string zeros(1 << 20, '\0');
   z_stream tail = {};
   // Negative window bits give raw deflate: a zlib header in the middle of the stream would make
   // it invalid.
   deflateInit2(&tail, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
   const std::string block = deflateAll(tail, zeros, Z_FULL_FLUSH);
   deflateEnd(&tail);
   uLong adler = adler32(1, reinterpret_cast<const Bytef*>(raw.data()), uInt(raw.size()));
   const uLong zerosAdler = adler32(1, reinterpret_cast<const Bytef*>(zeros.data()), uInt(zeros.size()));
   // Whole megabytes are added, so the tail rounds up: a tailBytes of 1 gives 1048576 zeros, and 0
   // gives none. The checksum is combined from the block's own, without running over the zeros
   // again.
   for (U64 done = 0; done < tailBytes; done += zeros.size())
   {
      data += block;
      adler = adler32_combine(adler, zerosAdler, z_off_t(zeros.size()));
   }
   // The last block: empty, of fixed codes.
   data += std::string("\x03\x00", 2);
   putBigEndian(data, U32(adler));

   std::string header;
   putBigEndian(header, image.width);
   putBigEndian(header, image.height);
   header += char(image.bitDepth);
   header += char(image.colorType);
   header += std::string(3, '\0');
   return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
          pngChunk("IEND", std::string());
}

std::string encodeJpeg(U32 width, U32 height, int components, int colorSpace, const std::vector<U8>& pixels,
                       int quality, bool progressive)
{
   jpeg_compress_struct info;
   jpeg_error_mgr errors;
   info.err = jpeg_std_error(&errors);
   jpeg_create_compress(&info);
   unsigned char* buffer = nullptr;
   unsigned long size = 0;
   // libjpeg allocates and grows this buffer; the pointer and size are final only after
   // jpeg_finish_compress.
   jpeg_mem_dest(&info, &buffer, &size);
   info.image_width = width;
   info.image_height = height;
   info.input_components = components;
   info.in_color_space = J_COLOR_SPACE(colorSpace);
   // The defaults depend on the input colour space, so it is set first; quality and progression
   // come after because this call would reset them.
   jpeg_set_defaults(&info);
   jpeg_set_quality(&info, quality, TRUE);
   if (progressive)
      jpeg_simple_progression(&info);
   jpeg_start_compress(&info, TRUE);
   while (info.next_scanline < height)
   {
      JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(info.next_scanline) * width * components);
      jpeg_write_scanlines(&info, &row, 1);
   }
   jpeg_finish_compress(&info);
   jpeg_destroy_compress(&info);
   std::string out(reinterpret_cast<const char*>(buffer), size);
   // jpeg_destroy_compress leaves the output buffer to the caller.
   free(buffer);
   return out;
}

std::string progressiveJpegDeclaring(U16 width, U16 height, U32 extraScans)
{
   std::vector<U8> pixels;
   // 192 bytes running from 60 to 251, so the values do not wrap.
   for (U32 i = 0; i < 8 * 8 * 3; ++i)
      pixels.push_back(U8(60 + i));
   std::string bytes = encodeJpeg(8, 8, 3, JCS_RGB, pixels, 50, true);
   const size_t frame = bytes.find("\xFF\xC2");
   if (frame == std::string::npos)
      return std::string();
   // After the marker: U16 length, U8 precision, U16 height, U16 width (big-endian).
   bytes[frame + 5] = char(height >> 8);
   bytes[frame + 6] = char(height);
   // Two bytes each of marker and length and one of precision put the height at offset 5 and the
   // width at 7. A width of 300 is stored as 1 and 44.
   bytes[frame + 7] = char(width >> 8);
   bytes[frame + 8] = char(width);
   // The last scan runs from its start-of-scan marker to the end-of-image marker.
   const size_t lastScan = bytes.rfind("\xFF\xDA");
   const size_t end = bytes.rfind("\xFF\xD9");
   if (lastScan == std::string::npos || end == std::string::npos || end < lastScan)
      return std::string();
   const std::string scan = bytes.substr(lastScan, end - lastScan);
   std::string scans;
   for (U32 i = 0; i < extraScans; ++i)
      scans += scan;
   // The copies go in before the end marker; with extraScans of 3 the last scan stands four times
   // in a row.
   bytes.insert(end, scans);
   return bytes;
}

std::string encodeGif(const GifImage& image)
{
   std::string out;
   int error = 0;
   GifFileType* gif = EGifOpen(&out, appendGif, &error);
   // Must come before EGifPutScreenDesc, which writes the version into the header.
   EGifSetGifVersion(gif, true);
   ColorMapObject* global = image.globalMap.empty() ? nullptr : makeMap(image.globalMap);
   ColorMapObject* local = image.localMap.empty() ? nullptr : makeMap(image.localMap);
   EGifPutScreenDesc(gif, int(image.screenWidth), int(image.screenHeight), 8, int(image.background), global);
   if (image.extensionFirst)
      EGifPutComment(gif, "made for a test");
   // 0 is a valid index, so only a negative one leaves the block out. It applies to the image that
   // follows and so is written before the descriptor.
   if (image.transparentIndex >= 0)
   {
      GraphicsControlBlock control = {};
      control.DisposalMode = DISPOSAL_UNSPECIFIED;
      control.TransparentColor = image.transparentIndex;
      GifByteType block[4];
      const size_t length = EGifGCBToExtension(&control, block);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block);
   }
   EGifPutImageDesc(gif, int(image.left), int(image.top), int(image.width), int(image.height), image.interlaced,
                    local);
   // EGifPutLine masks the pixels in place, so it works on a copy.
   std::vector<U8> indices = image.indices;
   // Interlaced rows go in the passes' order: every 8th from 0, every 8th from 4, every 4th
   // from 2, every 2nd from 1.
   std::vector<U32> order;
   if (image.interlaced)
   {
      // For 10 rows the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9. giflib writes lines in
      // the order it gets them and does not sort them itself.
      const U32 starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
      for (U32 pass = 0; pass < 4; ++pass)
         for (U32 row = starts[pass]; row < image.height; row += steps[pass])
            order.push_back(row);
   }
   else
      for (U32 row = 0; row < image.height; ++row)
         order.push_back(row);
   for (U32 row : order)
      EGifPutLine(gif, indices.data() + size_t(row) * image.width, int(image.width));
   EGifCloseFile(gif, &error);
   // giflib made its own copies of both maps; freeing a null one does nothing.
   GifFreeMapObject(global);
   GifFreeMapObject(local);
   return out;
}

Decoded decodePng(const std::string& bytes)
{
   Decoded result;
   png_image image = {};
   image.version = PNG_IMAGE_VERSION;
   if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
      return result;
   // A 16-bit file is reported as linear; clearing the flag asks for 8-bit samples. The channel
   // count and buffer size below depend on the format, so this comes first.
   image.format &= ~PNG_FORMAT_FLAG_LINEAR;
   result.width = image.width;
   result.height = image.height;
   result.channels = PNG_IMAGE_SAMPLE_CHANNELS(image.format);
   result.pixels.resize(PNG_IMAGE_SIZE(image));
   // A row stride of 0 means tightly packed rows. On failure the size and the buffer stay filled
   // in, so callers have to look at ok.
   result.ok = png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) != 0;
   return result;
}

Decoded decodeJpeg(const std::string& bytes)
{
   Decoded result;
   jpeg_decompress_struct info;
   jpeg_error_mgr errors;
   info.err = jpeg_std_error(&errors);
   jpeg_create_decompress(&info);
   jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
   if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
   {
      jpeg_destroy_decompress(&info);
      return result;
   }
   // This call sets the output size and component count read below.
   jpeg_start_decompress(&info);
   result.width = info.output_width;
   result.height = info.output_height;
   result.channels = U32(info.output_components);
   result.pixels.resize(size_t(result.width) * result.height * result.channels);
   while (info.output_scanline < info.output_height)
   {
      JSAMPROW row = result.pixels.data() + size_t(info.output_scanline) * result.width * result.channels;
      jpeg_read_scanlines(&info, &row, 1);
   }
   jpeg_finish_decompress(&info);
   jpeg_destroy_decompress(&info);
   result.ok = true;
   return result;
}
} // namespace ImageFixtures
