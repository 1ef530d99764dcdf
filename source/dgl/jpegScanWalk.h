// Walking a JPEG file's markers without decoding it: its frame size and the number of its scans,
// so that a progressive file with more scans than its size needs is refused before its first
// scan costs a pass over every coefficient of the image.
#pragma once

#include "platform/types.h"

class Stream;

namespace JpegScanWalk
{
// Whether a picture of that many pixels may have that many scans.
typedef bool (*ScansAllowed)(U64 pixels, U32 scans);

// Walks the markers from the stream's position to the end of the image and gives the number of
// the first scan that allowed refuses (0 when none is, or when the walk stops at data the
// decoder will report), with the frame's width and height. The stream is put back where it
// was; a stream that cannot go back is not walked.
U32 firstRefusedScan(Stream& stream, ScansAllowed allowed, U32& width, U32& height);
} // namespace JpegScanWalk
