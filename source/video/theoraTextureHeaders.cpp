// TheoraTexture's reading of the Ogg file: blocks into the sync state, pages into the streams,
// and the header packets that find and set up the Theora and Vorbis streams.
#include <cstring>

#include "core/stream.h"
#include "platform/log.h"
#include "video/theoraTexture.h"

namespace
{
constexpr U32 BlockSize = 4096;
constexpr U32 HeaderCount = 3;
const char* const NoTheoraMessage = "TheoraTexture::parseHeaders - No theora stream headers found.";
} // namespace

U32 TheoraTexture::readBlock()
{
   char* buffer = ogg_sync_buffer(&mSync, BlockSize);
   if (!buffer)
      return 0;
   const U32 before = mStream->getPosition();
   const U32 size = mStream->getStreamSize();
   const U32 wanted = size > before ? (size - before < BlockSize ? size - before : BlockSize) : 0;
   if (wanted)
      mStream->read(wanted, buffer);
   const U32 after = mStream->getPosition();
   const U32 count = after > before ? after - before : 0;
   ogg_sync_wrote(&mSync, long(count));
   return count;
}

void TheoraTexture::queuePage()
{
   if (mTheoraStreamMade)
      ogg_stream_pagein(&mTheoraStream, &mPage);
   if (mHasAudio)
      ogg_stream_pagein(&mVorbisStream, &mPage);
}

bool TheoraTexture::readPage()
{
   while (ogg_sync_pageout(&mSync, &mPage) <= 0)
      if (readBlock() == 0)
         return false;
   queuePage();
   return true;
}

// The beginning pages: each new logical stream's first packet says whether it is the Theora or
// the Vorbis stream. Ends at the first page that begins no stream (handed to the streams), or
// once both are known; false, with the message, when the file holds no Theora stream.
bool TheoraTexture::identifyStreams()
{
   if (readBlock() == 0)
   {
      Log::errorf("%s", NoTheoraMessage);
      return false;
   }
   for (;;)
   {
      if (ogg_sync_pageout(&mSync, &mPage) <= 0)
      {
         if (readBlock() == 0)
            break;
         continue;
      }
      if (!ogg_page_bos(&mPage))
      {
         queuePage();
         break;
      }
      ogg_stream_state test;
      ogg_stream_init(&test, ogg_page_serialno(&mPage));
      ogg_stream_pagein(&test, &mPage);
      ogg_packet packet;
      const bool hasPacket = ogg_stream_packetout(&test, &packet) > 0;
      if (hasPacket && !mTheoraStreamMade && Theora::decode_header(&mTheoraInfo, &mTheoraComment, &packet) >= 0)
      {
         std::memcpy(&mTheoraStream, &test, sizeof(test));
         mTheoraStreamMade = true;
         mTheoraHeaders = 1;
      }
      else if (hasPacket && !mVorbisStreamMade &&
               vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) >= 0)
      {
         std::memcpy(&mVorbisStream, &test, sizeof(test));
         mVorbisStreamMade = true;
         mHasAudio = true;
         mVorbisHeaders = 1;
      }
      else
         ogg_stream_clear(&test);
      if (mTheoraStreamMade && mVorbisStreamMade)
         break;
   }
   if (!mTheoraStreamMade)
   {
      Log::errorf("%s", NoTheoraMessage);
      return false;
   }
   return true;
}

// The second and third headers of each stream, reading pages as the packets run out.
bool TheoraTexture::decodeHeaderPackets()
{
   ogg_packet packet;
   for (;;)
   {
      while (mTheoraHeaders < HeaderCount)
      {
         const int got = ogg_stream_packetout(&mTheoraStream, &packet);
         if (got == 0)
            break;
         if (got < 0)
         {
            Log::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream? "
                        "(nothing read?)");
            return false;
         }
         if (Theora::decode_header(&mTheoraInfo, &mTheoraComment, &packet) < 0)
         {
            Log::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream?  "
                        "(failed to decode)");
            return false;
         }
         ++mTheoraHeaders;
      }
      while (mHasAudio && mVorbisHeaders < HeaderCount)
      {
         const int got = ogg_stream_packetout(&mVorbisStream, &packet);
         if (got == 0)
            break;
         if (got < 0)
         {
            Log::errorf("Error parsing vorbis stream headers; corrupt stream? (nothing read?)");
            return false;
         }
         if (vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) < 0)
         {
            Log::errorf("Error parsing Vorbis stream headers; corrupt stream? (bad synthesis_headerin)");
            return false;
         }
         ++mVorbisHeaders;
      }
      if (mTheoraHeaders == HeaderCount && (!mHasAudio || mVorbisHeaders == HeaderCount))
         return true;
      if (ogg_sync_pageout(&mSync, &mPage) > 0)
         queuePage();
      else if (readBlock() == 0)
      {
         Log::errorf("TheoraTexture::parseHeaders - End of file while searching for codec headers.");
         return false;
      }
   }
}

bool TheoraTexture::parseHeaders()
{
   mHasAudio = false;
   mTheoraHeaders = 0;
   mVorbisHeaders = 0;
   mStream->setPosition(0);
   return identifyStreams() && decodeHeaderPackets();
}
