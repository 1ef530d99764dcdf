// JPEG files through libjpeg's IJG interface: the reader (greyscale into the alpha format,
// colour into RGB) and the writer (RGB and alpha bitmaps at the engine's quality setting). A
// source and a destination manager move the bytes through the engine's streams; the error
// manager returns from a fatal library error through its jump buffer, so a damaged file gives
// a console error and a failed result.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/gBitmap.h"
#include "dgl/imageReadErrors.h"
#include "dgl/jpegScanWalk.h"

S32 GBitmap::sJpegQuality = 90;

namespace
{
constexpr const char* ReadName = "GBitmap::readJpeg";
constexpr const char* WriteName = "GBitmap::writeJPEG";
constexpr U32 BufferSize = 4096;
// writeJPEG takes bitmaps of at most this many rows.
constexpr U32 WriteHeightLimit = 4095;

struct JpegErrorManager
{
   jpeg_error_mgr base;
   std::jmp_buf jump;
   const char* who;
};

// Errors of the reader name the file; the bound on working memory (see workingMemoryLimit) is
// reported with the image's size.
[[noreturn]] void jpegErrorExit(j_common_ptr info)
{
   JpegErrorManager* errors = reinterpret_cast<JpegErrorManager*>(info->err);
   char message[JMSG_LENGTH_MAX];
   errors->base.format_message(info, message);
   if (errors->who != ReadName)
      Con::errorf("%s - %s", errors->who, message);
   else if (errors->base.msg_code == JERR_NO_BACKING_STORE)
   {
      const j_decompress_ptr reading = reinterpret_cast<j_decompress_ptr>(info);
      ImageRead::error(ReadName, "%u x %u pixels need more working memory than their bitmap allows",
                       reading->output_width, reading->output_height);
   }
   else
      ImageRead::error(ReadName, "%s", message);
   std::longjmp(errors->jump, 1);
}

// A progressive file makes a pass over every coefficient of the image for each of its scans,
// and a scan can take a few hundred bytes: 200 scans of an 8192 x 8192 image held a load for
// half a minute. Real pictures have about ten; the scans are held to this many pixels in all, and
// at least MinScans are always read.
constexpr U64 MaxScannedPixels = U64(1) << 30;
constexpr U32 MinScans = 16;

bool scansAllowed(U64 pixels, U32 scans)
{
   return scans <= MinScans || U64(scans) * pixels <= MaxScannedPixels;
}

void refuseScans(U32 width, U32 height, U32 scans)
{
   ImageRead::error(ReadName, "%u x %u pixels in %u scans or more, more scans than a picture of that size needs",
                    width, height, scans);
}

// Called by libjpeg as it reads: refuses a scan beyond the bound, naming the file. The scans are
// counted before decoding (see JpegScanWalk) where the stream allows; this holds the others.
void limitScans(j_common_ptr info)
{
   const j_decompress_ptr reading = reinterpret_cast<j_decompress_ptr>(info);
   const U32 scans = U32(reading->input_scan_number);
   if (scansAllowed(U64(reading->image_width) * reading->image_height, scans))
      return;
   refuseScans(reading->image_width, reading->image_height, scans);
   std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Errors of a header read alone are not printed: the file is read whole afterwards and reports
// them then.
[[noreturn]] void quietErrorExit(j_common_ptr info)
{
   std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Warnings (a corrupt but decodable stream) are not printed.
void jpegIgnoreMessage(j_common_ptr) {}

void setUpErrors(JpegErrorManager& errors, const char* who)
{
   jpeg_std_error(&errors.base);
   errors.base.error_exit = jpegErrorExit;
   errors.base.output_message = jpegIgnoreMessage;
   errors.who = who;
}

struct StreamSource
{
   jpeg_source_mgr base;
   Stream* stream;
   JOCTET buffer[BufferSize];
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// The next piece of the stream; running out of data is an error, not an invented end marker.
boolean fillInputBuffer(j_decompress_ptr info)
{
   StreamSource* source = reinterpret_cast<StreamSource*>(info->src);
   Stream& stream = *source->stream;
   U32 position = stream.getPosition();
   U32 size = stream.getStreamSize();
   U32 count = position < size ? (size - position < BufferSize ? size - position : BufferSize) : 0;
   if (count == 0 || stream.getStatus() != Stream::Ok || !stream.read(count, source->buffer))
      ERREXIT(info, JERR_INPUT_EOF);
   source->base.next_input_byte = source->buffer;
   source->base.bytes_in_buffer = count;
   return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
   jpeg_source_mgr* source = info->src;
   while (count > 0 && size_t(count) > source->bytes_in_buffer)
   {
      count -= long(source->bytes_in_buffer);
      fillInputBuffer(info);
   }
   if (count > 0)
   {
      source->next_input_byte += count;
      source->bytes_in_buffer -= size_t(count);
   }
}

struct StreamDestination
{
   jpeg_destination_mgr base;
   Stream* stream;
   JOCTET buffer[BufferSize];
};

void initDestination(j_compress_ptr info)
{
   StreamDestination* destination = reinterpret_cast<StreamDestination*>(info->dest);
   destination->base.next_output_byte = destination->buffer;
   destination->base.free_in_buffer = BufferSize;
}

boolean emptyOutputBuffer(j_compress_ptr info)
{
   StreamDestination* destination = reinterpret_cast<StreamDestination*>(info->dest);
   if (!destination->stream->write(BufferSize, destination->buffer))
      ERREXIT(info, JERR_FILE_WRITE);
   initDestination(info);
   return TRUE;
}

void termDestination(j_compress_ptr info)
{
   StreamDestination* destination = reinterpret_cast<StreamDestination*>(info->dest);
   U32 count = U32(BufferSize - destination->base.free_in_buffer);
   if (count && !destination->stream->write(count, destination->buffer))
      ERREXIT(info, JERR_FILE_WRITE);
}

// What libjpeg may allocate for its whole-image buffers when it fills a bitmap of bitmapBytes:
// a progressive file keeps every coefficient (two bytes a sample) until its last scan, and a
// megabyte covers the padding of the blocks of images of ordinary shape. Those buffers and the
// bitmap are held to the bitmap limit together (a 506 KB file declaring 8192 x 8192 pixels took
// 817 MB). A declared size that needs more (a large progressive picture, or a sliver one pixel
// wide whose blocks are mostly padding) stops with libjpeg's error instead of the allocation.
U64 workingMemoryLimit(U32 bitmapBytes)
{
   const U64 besideBitmap = GBitmap::MaxByteSize - bitmapBytes;
   const U64 coefficients = U64(bitmapBytes) * 2;
   return (coefficients < besideBitmap ? coefficients : besideBitmap) + (U64(1) << 20);
}

// Reads the decoded rows straight into the bitmap.
void readRows(jpeg_decompress_struct& info, GBitmap& bitmap)
{
   while (info.output_scanline < info.output_height)
   {
      JSAMPROW rows[4];
      U32 count = info.rec_outbuf_height < 4 ? U32(info.rec_outbuf_height) : 4;
      if (count > info.output_height - info.output_scanline)
         count = info.output_height - info.output_scanline;
      for (U32 i = 0; i < count; ++i)
         rows[i] = bitmap.getAddress(0, S32(info.output_scanline + i));
      jpeg_read_scanlines(&info, rows, count);
   }
}

// Makes the decompressor read from the stream through the source.
void setUpSource(jpeg_decompress_struct& info, StreamSource& source, Stream& stream)
{
   jpeg_create_decompress(&info);
   source.stream = &stream;
   source.base.init_source = initSource;
   source.base.fill_input_buffer = fillInputBuffer;
   source.base.skip_input_data = skipInputData;
   source.base.resync_to_restart = jpeg_resync_to_restart;
   source.base.term_source = termSource;
   source.base.bytes_in_buffer = 0;
   source.base.next_input_byte = nullptr;
   info.src = &source.base;
}
} // namespace

bool GBitmap::readJpegSize(Stream& stream, U32& width, U32& height)
{
   jpeg_decompress_struct info = {};
   JpegErrorManager errors;
   StreamSource source;
   info.err = &errors.base;
   setUpErrors(errors, "GBitmap::readJpegSize");
   errors.base.error_exit = quietErrorExit;
   if (setjmp(errors.jump))
   {
      jpeg_destroy_decompress(&info);
      return false;
   }
   setUpSource(info, source, stream);
   jpeg_read_header(&info, TRUE);
   width = info.image_width;
   height = info.image_height;
   jpeg_destroy_decompress(&info);
   return true;
}

bool GBitmap::readJpeg(Stream& stream)
{
   jpeg_decompress_struct info = {};
   JpegErrorManager errors;
   StreamSource source;
   jpeg_progress_mgr progress = {};
   progress.progress_monitor = limitScans;
   info.err = &errors.base;
   setUpErrors(errors, ReadName);
   if (setjmp(errors.jump))
   {
      jpeg_destroy_decompress(&info);
      return false;
   }
   setUpSource(info, source, stream);
   info.progress = &progress;

   U32 width = 0, height = 0;
   if (const U32 refused = JpegScanWalk::firstRefusedScan(stream, scansAllowed, width, height))
   {
      refuseScans(width, height, refused);
      jpeg_destroy_decompress(&info);
      return false;
   }
   jpeg_read_header(&info, TRUE);
   BitmapFormat bitmapFormat;
   if (info.out_color_space == JCS_GRAYSCALE)
      bitmapFormat = Alpha;
   else if (info.out_color_space == JCS_RGB)
      bitmapFormat = RGB;
   else
   {
      ImageRead::error(ReadName, "only greyscale and colour images are read (colour space %d)",
                       S32(info.out_color_space));
      jpeg_destroy_decompress(&info);
      return false;
   }
   // The output size is known from the frame header: it is held to the bitmap limit before
   // jpeg_start_decompress, which allocates the library's buffers for the whole image.
   jpeg_calc_output_dimensions(&info);
   U32 size;
   if (U32(info.output_components) != formatBytesPerPixel(bitmapFormat) ||
       !checkedSize(info.output_width, info.output_height, formatBytesPerPixel(bitmapFormat), size))
   {
      ImageRead::error(ReadName, "%u x %u pixels cannot be read into a bitmap", info.output_width,
                       info.output_height);
      jpeg_destroy_decompress(&info);
      return false;
   }
   info.mem->max_memory_to_use = long(workingMemoryLimit(size));
   jpeg_start_decompress(&info);
   if (!allocateBitmap(info.output_width, info.output_height, false, bitmapFormat))
   {
      jpeg_destroy_decompress(&info);
      return false;
   }
   readRows(info, *this);
   jpeg_finish_decompress(&info);
   jpeg_destroy_decompress(&info);
   return true;
}

bool GBitmap::writeJPEG(Stream& stream) const
{
   if (!bits || (format != RGB && format != Alpha) || height > WriteHeightLimit)
   {
      Con::errorf("%s - only RGB and alpha bitmaps of at most %u rows are written", WriteName, WriteHeightLimit);
      return false;
   }
   jpeg_compress_struct info = {};
   JpegErrorManager errors;
   StreamDestination destination;
   info.err = &errors.base;
   setUpErrors(errors, WriteName);
   if (setjmp(errors.jump))
   {
      jpeg_destroy_compress(&info);
      return false;
   }
   jpeg_create_compress(&info);
   destination.stream = &stream;
   destination.base.init_destination = initDestination;
   destination.base.empty_output_buffer = emptyOutputBuffer;
   destination.base.term_destination = termDestination;
   info.dest = &destination.base;

   info.image_width = width;
   info.image_height = height;
   info.input_components = S32(bytesPerPixel);
   info.in_color_space = format == RGB ? JCS_RGB : JCS_GRAYSCALE;
   jpeg_set_defaults(&info);
   jpeg_set_quality(&info, sJpegQuality, FALSE);
   jpeg_start_compress(&info, TRUE);
   while (info.next_scanline < info.image_height)
   {
      JSAMPROW row = const_cast<JSAMPROW>(getAddress(0, S32(info.next_scanline)));
      jpeg_write_scanlines(&info, &row, 1);
   }
   jpeg_finish_compress(&info);
   jpeg_destroy_compress(&info);
   return true;
}
