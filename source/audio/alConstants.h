// The OpenAL 1.1 constants the audio layer names beyond the few the entry-point table's types
// carry, with the layer's own linear-gain parameter.
#pragma once

#include "gl/alTypes.h"

enum : ALenum
{
   AL_SOURCE_RELATIVE = 0x202,
   AL_CONE_INNER_ANGLE = 0x1001,
   AL_CONE_OUTER_ANGLE = 0x1002,
   AL_PITCH = 0x1003,
   AL_DIRECTION = 0x1005,
   AL_VELOCITY = 0x1006,
   AL_LOOPING = 0x1007,
   AL_ORIENTATION = 0x100F,
   AL_PAUSED = 0x1013,
   AL_BUFFERS_QUEUED = 0x1015,
   AL_BUFFERS_PROCESSED = 0x1016,
   AL_REFERENCE_DISTANCE = 0x1020,
   AL_CONE_OUTER_GAIN = 0x1022,
   AL_MAX_DISTANCE = 0x1023,
   AL_SEC_OFFSET = 0x1024,
   AL_FORMAT_MONO8 = 0x1100,
   AL_FORMAT_STEREO8 = 0x1102,
   AL_FORMAT_STEREO16 = 0x1103,
   AL_BITS = 0x2002,
   AL_CHANNELS = 0x2003,
   AL_VENDOR = 0xB001,
   AL_RENDERER = 0xB003,
   AL_EXTENSIONS = 0xB004,
   AL_INVERSE_DISTANCE = 0xD001,
   // The layer's own parameter: a gain given as a linear volume, turned into an OpenAL gain
   // through the gain curve.
   AL_GAIN_LINEAR = 0xFF01,
};
