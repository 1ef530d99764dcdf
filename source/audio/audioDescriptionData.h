// AudioHandle and AudioDescriptionData: the name of a sound and the playback settings copied
// into every playing sound.
#pragma once

#include "math/mPoint3.h"
#include "platform/types.h"

// The name of a sound: a 28-bit counter with four state bits; 0 means no sound.
typedef U32 AudioHandle;

namespace AudioHandleBits
{
constexpr AudioHandle None = 0;
constexpr AudioHandle Counter = 0x0FFFFFFF;
// A looping sound that has a looping record (looping, not streamed).
constexpr AudioHandle Looping = 0x80000000;
// A streamed sound.
constexpr AudioHandle Streaming = 0x40000000;
// Not playing: created but not started yet, or culled.
constexpr AudioHandle NotPlaying = 0x20000000;
// A streamed sound not started yet.
constexpr AudioHandle StreamNotStarted = 0x10000000;
// Two handles name the same sound when they agree under this mask.
constexpr AudioHandle Identity = 0x4FFFFFFF;
// What callers are given: the state bits cleared.
constexpr AudioHandle Public = 0xCFFFFFFF;
} // namespace AudioHandleBits

// The playback settings of one sound; the same fields in the same order are the persistent
// fields of AudioDescription.
struct AudioDescriptionData
{
   F32 volume = 1.0f;
   bool isLooping = false;
   bool isStreaming = false;
   bool is3D = false;
   F32 referenceDistance = 1.0f;
   F32 maxDistance = 100.0f;
   S32 coneInsideAngle = 360;
   S32 coneOutsideAngle = 360;
   F32 coneOutsideVolume = 1.0f;
   Point3F coneVector = Point3F(0.0f, 0.0f, 1.0f);
   F32 environmentLevel = 0.0f;
   S32 loopCount = -1;
   S32 minLoopGap = 0;
   S32 maxLoopGap = 0;
   // The volume channel, 0 .. 31.
   S32 type = 0;
};
