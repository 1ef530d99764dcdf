// Small Ogg movies made with the real Theora and Vorbis encoders and libogg's page writer.
#include "oggMovieWriter.h"

#include "oggPages.h"

#include <cmath>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

namespace OggMovieWriter
{
namespace
{
// Encodes generated frames and a sine tone in memory and joins them into one Ogg byte string. Each
// encoder class owns its codec state and one logical stream; packets enter that stream, and
// appendPages moves finished pages to the output string both encoders share. The write functions
// fix the call order: first headers, remaining headers, then data, since Ogg wants the opening
// page of every stream ahead of other pages. withDeclaredFrame encodes nothing and patches the
// first page of a finished movie.
constexpr int TheoraSerial = 0x1234;
// Must differ from the Theora serial: a demuxer tells the pages of the two streams apart by this
// number.
constexpr int VorbisSerial = 0x5678;

// Appends the stream's finished pages (all of them, the last one cut short, with flush).
void appendPages(ogg_stream_state& stream, std::string& out, bool flush)
{
   ogg_page page;
   while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
   {
      // The page only points into libogg's own buffers, which later calls on the stream may reuse,
      // so header and body are copied out at once.
      out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
      out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
   }
}

class VorbisEncoder
{
public:
   explicit VorbisEncoder(const Sound& sound) : mSound(sound)
   {
      vorbis_info_init(&mInfo);
      // Fills mInfo with the encoder setup for this channel count, rate and quality; the analysis
      // state below is built from it, so this has to come first.
      vorbis_encode_init_vbr(&mInfo, sound.channels, sound.rate, 0.3f);
      vorbis_comment_init(&mComment);
      vorbis_analysis_init(&mDsp, &mInfo);
      vorbis_block_init(&mDsp, &mBlock);
      ogg_stream_init(&mStream, VorbisSerial);
      // The three packets point to memory owned by mDsp, so they can be kept in mHeaders and
      // written later, as long as mDsp is not cleared.
      vorbis_analysis_headerout(&mDsp, &mComment, &mHeaders[0], &mHeaders[1], &mHeaders[2]);
   }
   ~VorbisEncoder()
   {
      // Tears down in the reverse order of the constructor: the block and the analysis state refer
      // to mInfo, which therefore goes last.
      ogg_stream_clear(&mStream);
      vorbis_block_clear(&mBlock);
      vorbis_dsp_clear(&mDsp);
      vorbis_comment_clear(&mComment);
      vorbis_info_clear(&mInfo);
   }

   // The identification header alone on the stream's first page.
   void writeFirstHeader(std::string& out)
   {
      ogg_stream_packetin(&mStream, &mHeaders[0]);
      appendPages(mStream, out, true);
   }
   void writeOtherHeaders(std::string& out)
   {
      ogg_stream_packetin(&mStream, &mHeaders[1]);
      ogg_stream_packetin(&mStream, &mHeaders[2]);
      // The flush ends the page here, because Vorbis audio data has to begin on a fresh page after
      // the headers.
      appendPages(mStream, out, true);
   }
   // The sine tone, every channel alike, then the end of the stream.
   void writeTone(std::string& out)
   {
      // The fraction is cut off: 0.5 s at 22050 Hz gives 11025 samples per channel, sent as ten
      // chunks of 1024 and a last one of 785.
      const long total = long(mSound.seconds * mSound.rate);
      const long chunk = 1024;
      for (long done = 0; done < total; done += chunk)
      {
         const long count = total - done < chunk ? total - done : chunk;
         float** buffer = vorbis_analysis_buffer(&mDsp, int(count));
         for (long i = 0; i < count; ++i)
         {
            // Time runs from the start of the tone, not of the chunk, so the sine continues
            // without a jump across chunk borders.
            const double t = double(done + i) / mSound.rate;
            const float sample = float(mSound.amplitude * std::sin(2.0 * M_PI * mSound.frequency * t));
            for (int channel = 0; channel < mSound.channels; ++channel)
               buffer[channel][i] = sample;
         }
         vorbis_analysis_wrote(&mDsp, int(count));
         drain(out);
      }
      // A count of 0 tells the encoder that the input has ended; the drain after it collects the
      // blocks still held back and the packet marked as the last.
      vorbis_analysis_wrote(&mDsp, 0);
      drain(out);
      appendPages(mStream, out, true);
   }

private:
   // Takes every block the analysis has ready, encodes it and queues the resulting packets,
   // writing pages as they fill up. One chunk of samples may yield no block or several, hence the
   // loops; it is called after each vorbis_analysis_wrote.
   void drain(std::string& out)
   {
      ogg_packet packet;
      while (vorbis_analysis_blockout(&mDsp, &mBlock) == 1)
      {
         // No packet is asked for here because the bitrate manager hands the packets out in the
         // loop below.
         vorbis_analysis(&mBlock, nullptr);
         vorbis_bitrate_addblock(&mBlock);
         while (vorbis_bitrate_flushpacket(&mDsp, &packet))
         {
            ogg_stream_packetin(&mStream, &packet);
            appendPages(mStream, out, false);
         }
      }
   }

   Sound mSound;
   vorbis_info mInfo;
   vorbis_comment mComment;
   vorbis_dsp_state mDsp;
   vorbis_block mBlock;
   ogg_stream_state mStream;
   ogg_packet mHeaders[3];
};

// Theora codes whole 16x16 macroblocks, so frame sizes go up to the next multiple of 16: 16 stays
// 16, and 17 becomes 32. Meant for values of 0 or more.
int roundUp16(int value)
{
   return (value + 15) & ~15;
}

class TheoraEncoder
{
public:
   explicit TheoraEncoder(const Video& video) : mVideo(video)
   {
      th_info info;
      th_info_init(&info);
      // The coded frame must hold the offset as well as the picture: a width of 16 at offset 4
      // needs 20 and is coded as 32.
      info.frame_width = unsigned(roundUp16(video.offsetX + video.width));
      info.frame_height = unsigned(roundUp16(video.offsetY + video.height));
      info.pic_width = unsigned(video.width);
      info.pic_height = unsigned(video.height);
      info.pic_x = unsigned(video.offsetX);
      info.pic_y = unsigned(video.offsetY);
      info.fps_numerator = unsigned(video.fpsNumerator);
      info.fps_denominator = unsigned(video.fpsDenominator);
      info.aspect_numerator = 1;
      info.aspect_denominator = 1;
      info.colorspace = TH_CS_UNSPECIFIED;
      info.pixel_fmt = video.layout == ChromaLayout::Yuv420   ? TH_PF_420
                       : video.layout == ChromaLayout::Yuv422 ? TH_PF_422
                                                              : TH_PF_444;
      // A bitrate of 0 makes the encoder work to the quality value instead of a target rate.
      info.target_bitrate = 0;
      info.quality = video.quality;
      mEncoder = th_encode_alloc(&info);
      th_comment_init(&mComment);
      ogg_stream_init(&mStream, TheoraSerial);

      mPlanes.lumaWidth = int(info.frame_width);
      mPlanes.lumaHeight = int(info.frame_height);
      // 4:2:0 halves both chroma sides, 4:2:2 only the width, 4:4:4 neither: a 16x16 frame has
      // chroma planes of 8x8, 8x16 or 16x16.
      mPlanes.chromaWidth = video.layout == ChromaLayout::Yuv444 ? mPlanes.lumaWidth : mPlanes.lumaWidth / 2;
      mPlanes.chromaHeight = video.layout == ChromaLayout::Yuv420 ? mPlanes.lumaHeight / 2 : mPlanes.lumaHeight;
      mY.resize(size_t(mPlanes.lumaWidth) * mPlanes.lumaHeight);
      mU.resize(size_t(mPlanes.chromaWidth) * mPlanes.chromaHeight);
      mV.resize(mU.size());
      // The pointers are taken after the last resize; resizing a plane later would leave mPlanes
      // pointing at freed memory.
      mPlanes.y = mY.data();
      mPlanes.u = mU.data();
      mPlanes.v = mV.data();
   }
   ~TheoraEncoder()
   {
      ogg_stream_clear(&mStream);
      th_comment_clear(&mComment);
      th_encode_free(mEncoder);
   }

   // The encoder hands out its headers in a fixed order, one per call, so a single call yields the
   // identification header. This has to run before writeOtherHeaders, which takes whatever is
   // left.
   void writeFirstHeader(std::string& out)
   {
      ogg_packet packet;
      if (th_encode_flushheader(mEncoder, &mComment, &packet) > 0)
         ogg_stream_packetin(&mStream, &packet);
      appendPages(mStream, out, true);
   }
   void writeOtherHeaders(std::string& out)
   {
      ogg_packet packet;
      // Runs until the encoder reports no more headers, which must happen before the first frame
      // goes in.
      while (th_encode_flushheader(mEncoder, &mComment, &packet) > 0)
         ogg_stream_packetin(&mStream, &packet);
      appendPages(mStream, out, true);
   }
   void writeFrames(std::string& out)
   {
      for (int index = 0; index < mVideo.frameCount; ++index)
      {
         fill(index);
         th_ycbcr_buffer buffer;
         const int widths[3] = {mPlanes.lumaWidth, mPlanes.chromaWidth, mPlanes.chromaWidth};
         const int heights[3] = {mPlanes.lumaHeight, mPlanes.chromaHeight, mPlanes.chromaHeight};
         uint8_t* data[3] = {mPlanes.y, mPlanes.u, mPlanes.v};
         // The planes are packed without padding, so the stride equals the width.
         for (int plane = 0; plane < 3; ++plane)
            buffer[plane] = th_img_plane{widths[plane], heights[plane], widths[plane], data[plane]};
         th_encode_ycbcr_in(mEncoder, buffer);
         ogg_packet packet;
         // The flag is true for the last frame only (index 1 of 2), so that its packet closes the
         // stream.
         while (th_encode_packetout(mEncoder, index + 1 == mVideo.frameCount, &packet) > 0)
         {
            ogg_stream_packetin(&mStream, &packet);
            appendPages(mStream, out, false);
         }
      }
      appendPages(mStream, out, true);
   }

private:
   // A given callback takes over completely and writes straight into the plane buffers. These are
   // reused from frame to frame, so samples it leaves alone keep their values from the frame
   // before.
   void fill(int index)
   {
      if (mVideo.fill)
      {
         mVideo.fill(index, mPlanes);
         return;
      }
      std::fill(mY.begin(), mY.end(), mVideo.flatY);
      std::fill(mU.begin(), mU.end(), mVideo.flatU);
      std::fill(mV.begin(), mV.end(), mVideo.flatV);
   }

   // A copy, so the fill callback lives as long as the encoder.
   Video mVideo;
   th_enc_ctx* mEncoder;
   th_comment mComment;
   ogg_stream_state mStream;
   FramePlanes mPlanes;
   std::vector<uint8_t> mY, mU, mV;
};
} // namespace

std::string writeMovie(const Video& video, const Sound* sound)
{
   std::string out;
   TheoraEncoder theora(video);
   theora.writeFirstHeader(out);
   if (!sound)
   {
      theora.writeOtherHeaders(out);
      theora.writeFrames(out);
      return out;
   }
   VorbisEncoder vorbis(*sound);
   vorbis.writeFirstHeader(out);
   theora.writeOtherHeaders(out);
   vorbis.writeOtherHeaders(out);
   // All video pages come before the first page of the tone; the tracks are not interleaved by
   // time.
   theora.writeFrames(out);
   vorbis.writeTone(out);
   return out;
}

std::string writeSoundOnly(const Sound& sound)
{
   std::string out;
   VorbisEncoder vorbis(sound);
   vorbis.writeFirstHeader(out);
   vorbis.writeOtherHeaders(out);
   vorbis.writeTone(out);
   return out;
}
std::string withDeclaredFrame(std::string movie, int width, int height)
{
   // Without a whole page at the start there is nothing to patch, and the movie comes back as it
   // was.
   const std::vector<size_t> starts = OggPages::pageStarts(movie);
   if (starts.empty())
      return movie;
   // The packet follows the page's segment table: "\x80theora", three version bytes, the
   // frame's size in macroblocks (16 bits each), the picture's size (24 bits each) and offset,
   // all big-endian.
   const size_t packet = starts[0] + 27 + uint8_t(movie[starts[0] + 26]);
   // Writes the low bytes of value, highest first, at an offset counted from the packet's start:
   // 256 in 2 bytes becomes 01 00.
   auto put = [&](size_t at, uint32_t value, int bytes) {
      for (int i = 0; i < bytes; i++)
         movie[packet + at + size_t(i)] = char(value >> (8 * (bytes - 1 - i)));
   };
   // A width of 4096 is stored here as 256 macroblocks and below as 4096 pixels; the division is
   // exact only for multiples of 16.
   put(10, uint32_t(width / 16), 2);
   put(12, uint32_t(height / 16), 2);
   put(14, uint32_t(width), 3);
   put(17, uint32_t(height), 3);
   put(20, 0, 1);
   put(21, 0, 1);
   // Comes last because the checksum covers all the bytes changed above.
   OggPages::reseal(movie, starts[0]);
   return movie;
}
} // namespace OggMovieWriter
