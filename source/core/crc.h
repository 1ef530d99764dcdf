// CRC-32 over the reflected polynomial 0xEDB88320, without inversion on entry or exit: callers
// pass the start value (0xFFFFFFFF for resource files and chunk data) and keep the result.
#pragma once

#include "platform/types.h"

class Stream;

constexpr U32 InitialCRC = 0xFFFFFFFF;

// Updates crc with length bytes of data.
U32 calculateCRC(const void* data, U32 length, U32 crc = InitialCRC);
// Updates crc with the whole stream, read from its start in 4096-byte pieces; the stream is
// left at position 0. A piece that cannot be read ends the sum there, with complete (when
// given) set false.
U32 calculateStreamCRC(Stream& stream, U32 crc = InitialCRC, bool* complete = nullptr);
