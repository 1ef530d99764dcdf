// Ogg Vorbis input shared by the whole-file buffers and the Vorbis stream source: the callbacks
// through which vorbisfile reads an engine Stream (the caller opens and closes the stream
// itself) and decoding into little-endian signed 16-bit samples.
#pragma once

#include <vorbis/vorbisfile.h>

#include "platform/types.h"

class Stream;

namespace VorbisInput
{
// Read, and seek and tell only when the stream can be positioned; never close.
ov_callbacks forStream(const Stream& stream);
// Opens vorbisfile over the stream; vorbisfile's result (0 on success).
int open(Stream* stream, OggVorbis_File* file);
// Decodes up to size bytes into destination in reads of at most 4096 bytes, stopping at the
// end of the data or at an error; a hole in the data is skipped when skipHoles is set, and
// otherwise ends the decoding too. The number of bytes decoded.
U32 decode(OggVorbis_File* file, char* destination, U32 size, bool skipHoles);
// The current logical stream's channel count, or 0 when vorbisfile gives no info.
S32 channelCount(OggVorbis_File* file);
} // namespace VorbisInput
