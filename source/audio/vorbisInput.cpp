// vorbisfile's view of an engine Stream, and decoding into 16-bit samples.
#include "audio/vorbisInput.h"

#include <cstdio>

#include "core/stream.h"

namespace
{
// Stands in for fread: the request is cut to what is left in the stream, and the result counts
// items of the given size, 0 at the end of the data.
size_t readFromStream(void* destination, size_t size, size_t count, void* source)
{
   Stream* stream = static_cast<Stream*>(source);
   if (size == 0 || count == 0)
      return 0;
   U64 wanted = U64(size) * U64(count);
   U32 position = stream->getPosition();
   U32 size32 = stream->getStreamSize();
   U64 available = size32 > position ? U64(size32 - position) : 0;
   if (wanted > available)
      wanted = available;
   if (wanted == 0)
      return 0;
   stream->read(U32(wanted), destination);
   // The count comes from how far the position moved, so a short read is reported as short.
   U32 after = stream->getPosition();
   return after > position ? (after - position) / size : 0;
}

int seekInStream(void* source, ogg_int64_t offset, int whence)
{
   Stream* stream = static_cast<Stream*>(source);
   S64 target;
   switch (whence)
   {
   case SEEK_SET:
      target = offset;
      break;
   case SEEK_CUR:
      target = S64(stream->getPosition()) + offset;
      break;
   case SEEK_END:
      target = S64(stream->getStreamSize()) + offset;
      break;
   default:
      return -1;
   }
   // Landing exactly on the end is allowed: in a stream of 1000 bytes, SEEK_END with -200 gives
   // 800, while +1 is refused.
   if (target < 0 || target > S64(stream->getStreamSize()))
      return -1;
   return stream->setPosition(U32(target)) ? 0 : -1;
}

long tellInStream(void* source)
{
   return long(static_cast<Stream*>(source)->getPosition());
}
} // namespace

ov_callbacks VorbisInput::forStream(const Stream& stream)
{
   // Without a close callback, ov_clear leaves the stream open for its owner; without a seek
   // callback, vorbisfile treats the stream as not seekable.
   ov_callbacks callbacks = {readFromStream, nullptr, nullptr, nullptr};
   if (stream.hasCapability(Stream::StreamPosition))
   {
      callbacks.seek_func = seekInStream;
      callbacks.tell_func = tellInStream;
   }
   return callbacks;
}

int VorbisInput::open(Stream* stream, OggVorbis_File* file)
{
   return ov_open_callbacks(stream, file, nullptr, 0, forStream(*stream));
}

U32 VorbisInput::decode(OggVorbis_File* file, char* destination, U32 size, bool skipHoles)
{
   U32 done = 0;
   int section = 0;
   // A damaged file could in principle report holes without end: a bounded number is skipped.
   U32 holesSkipped = 0;
   // One ov_read may return far less than asked, so filling the destination takes repeated calls.
   while (done < size)
   {
      U32 ask = size - done < 4096 ? size - done : 4096;
      long got = ov_read(file, destination + done, int(ask), 0, 2, 1, &section);
      // The count starts afresh in each call: 1023 holes are skipped, and the 1024th falls through
      // to the check below, ending the decoding with the bytes gathered so far.
      if (got == OV_HOLE && skipHoles && ++holesSkipped < 1024)
         continue;
      if (got <= 0)
         break;
      done += U32(got);
   }
   return done;
}

S32 VorbisInput::channelCount(OggVorbis_File* file)
{
   vorbis_info* info = ov_info(file, -1);
   return info ? info->channels : 0;
}
