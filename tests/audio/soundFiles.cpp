// Sound files made by the audio tests.
#include "soundFiles.h"

#include <cmath>
#include <cstring>
#include <vorbis/vorbisenc.h>

namespace
{
// Builds sound files in memory as byte strings, so that a test can state exactly which bytes a
// reader will meet. For WAVE, the chunk builders fill a Chunk's data through the little-endian
// writers, and wave() puts headers, padding and the RIFF size around the chunks in the order
// given, without judging that order. For Ogg Vorbis, oggVorbis() drives the encoder from samples
// to blocks, packets and pages, and appendPage() gathers the pages into the result.
void putU16(std::string& out, U16 value)
{
   out.push_back(char(value & 0xFF));
   out.push_back(char(value >> 8));
}

void putU32(std::string& out, U32 value)
{
   for (U32 i = 0; i < 4; i++)
      out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Copies the page at once, since its header and body point into the stream's own buffers, which a
// later call on the stream may reuse.
void appendPage(std::string& out, const ogg_page& page)
{
   out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
   out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}
} // namespace

SoundFiles::Chunk SoundFiles::formatChunk(U16 formatTag, U16 channels, U32 samplesPerSecond, U16 bitsPerSample)
{
   std::string data;
   // The bytes of one sample frame: 2 channels of 16 bits give 4. The division drops a remainder,
   // so 4-bit mono gives 0, and a byte rate of 0 with it.
   U16 blockAlign = U16(channels * bitsPerSample / 8);
   putU16(data, formatTag);
   putU16(data, channels);
   putU32(data, samplesPerSecond);
   putU32(data, samplesPerSecond * blockAlign);
   putU16(data, blockAlign);
   putU16(data, bitsPerSample);
   return Chunk{"fmt ", data};
}

SoundFiles::Chunk SoundFiles::extensibleFormatChunk(U16 subFormat, U16 channels, U32 samplesPerSecond,
                                                    U16 bitsPerSample)
{
   Chunk chunk = formatChunk(0xFFFE, channels, samplesPerSecond, bitsPerSample);
   // 2 bytes of valid bits, 4 of channel mask and 16 of GUID, the format tag being the GUID's
   // first 2.
   putU16(chunk.data, 22);            // the extension's size
   putU16(chunk.data, bitsPerSample); // valid bits
   putU32(chunk.data, channels == 1 ? 4 : 3);
   putU16(chunk.data, subFormat);
   // The rest of the sub-format's GUID, as every WAVE sub-format has it.
   chunk.data += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
   return chunk;
}

SoundFiles::Chunk SoundFiles::dataChunk(U32 count)
{
   std::string data(count, '\0');
   for (U32 i = 0; i < count; i++)
      data[i] = char(i & 0xFF);
   return Chunk{"data", data};
}

std::string SoundFiles::wave(const std::vector<Chunk>& chunks)
{
   std::string body = "WAVE";
   for (const Chunk& chunk : chunks)
   {
      body += chunk.id;
      // A declared size replaces the number in the header alone; the bytes and their padding still
      // follow the real length.
      putU32(body, chunk.declaredSize >= 0 ? U32(chunk.declaredSize) : U32(chunk.data.size()));
      body += chunk.data;
      if (chunk.data.size() % 2)
         body.push_back('\0');
   }
   std::string out = "RIFF";
   putU32(out, U32(body.size()));
   return out + body;
}

std::string SoundFiles::pcmWave(U16 channels, U16 bitsPerSample, U32 samplesPerSecond, U32 dataBytes)
{
   return wave({formatChunk(1, channels, samplesPerSecond, bitsPerSample), dataChunk(dataBytes)});
}

std::string SoundFiles::oggVorbis(U32 channels, U32 rate, U32 frames, bool pagePerStep)
{
   vorbis_info info;
   vorbis_info_init(&info);
   vorbis_encode_init_vbr(&info, long(channels), long(rate), 0.1f);
   vorbis_comment comment;
   vorbis_comment_init(&comment);
   vorbis_dsp_state dsp;
   vorbis_analysis_init(&dsp, &info);
   vorbis_block block;
   vorbis_block_init(&dsp, &block);
   ogg_stream_state stream;
   ogg_stream_init(&stream, 1);

   std::string out;
   ogg_packet header, commentHeader, codeHeader;
   vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
   ogg_stream_packetin(&stream, &header);
   ogg_stream_packetin(&stream, &commentHeader);
   ogg_stream_packetin(&stream, &codeHeader);
   ogg_page page;
   // Ends the page after the headers, so that sound starts on a page of its own, as Ogg Vorbis
   // requires.
   while (ogg_stream_flush(&stream, &page))
      appendPage(out, page);

   const U32 step = 1024;
   for (U32 done = 0;; done += step)
   {
      // 2500 frames go in as 1024, 1024 and 452; the count of 0 after them tells the encoder that
      // the sound has ended, so that it gives out the blocks it still holds.
      U32 count = done >= frames ? 0 : frames - done < step ? frames - done : step;
      if (count == 0)
         vorbis_analysis_wrote(&dsp, 0);
      else
      {
         float** buffer = vorbis_analysis_buffer(&dsp, int(count));
         for (U32 c = 0; c < channels; c++)
            for (U32 i = 0; i < count; i++)
               buffer[c][i] = 0.25f * std::sin(F32(done + i) * 0.05f * F32(c + 1));
         vorbis_analysis_wrote(&dsp, int(count));
      }
      while (vorbis_analysis_blockout(&dsp, &block) == 1)
      {
         vorbis_analysis(&block, nullptr);
         vorbis_bitrate_addblock(&block);
         ogg_packet packet;
         while (vorbis_bitrate_flushpacket(&dsp, &packet))
         {
            ogg_stream_packetin(&stream, &packet);
            // A flush ends a page with whatever is waiting, here after each packet, while pageout
            // waits until enough has gathered.
            while (pagePerStep ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
               appendPage(out, page);
         }
      }
      if (count == 0)
         break;
   }
   while (ogg_stream_flush(&stream, &page))
      appendPage(out, page);

   // Cleared in the reverse order of set-up, since the block refers to the dsp state and that to
   // the info.
   ogg_stream_clear(&stream);
   vorbis_block_clear(&block);
   vorbis_dsp_clear(&dsp);
   vorbis_comment_clear(&comment);
   vorbis_info_clear(&info);
   return out;
}
