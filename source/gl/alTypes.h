// The value types of the OpenAL 1.1 interface and the few of its constants the engine names.
// The library itself is loaded at run time; these are written here so that no OpenAL header
// declares functions of the same names as the table's callers.
#pragma once

#include "platform/types.h"

typedef char ALboolean;
typedef char ALchar;
typedef signed char ALbyte;
typedef unsigned char ALubyte;
typedef short ALshort;
typedef unsigned short ALushort;
typedef int ALint;
typedef unsigned int ALuint;
typedef int ALsizei;
typedef int ALenum;
typedef float ALfloat;
typedef double ALdouble;
typedef void ALvoid;

typedef char ALCboolean;
typedef char ALCchar;
typedef int ALCint;
typedef int ALCenum;
struct ALCdevice;
struct ALCcontext;

// The identifier of an EAX property set.
struct GUID;

enum : ALenum
{
   AL_FALSE = 0,
   AL_TRUE = 1,
   AL_NO_ERROR = 0,
   AL_INVALID_NAME = 0xA001,
   AL_INVALID_ENUM = 0xA002,
   AL_INVALID_VALUE = 0xA003,
   AL_INVALID_OPERATION = 0xA004,
   AL_SOURCE_STATE = 0x1010,
   AL_PLAYING = 0x1012,
   AL_STOPPED = 0x1014,
   AL_BUFFER = 0x1009,
   AL_GAIN = 0x100A,
   AL_POSITION = 0x1004,
   AL_FORMAT_MONO16 = 0x1101,
   AL_FREQUENCY = 0x2001,
   AL_SIZE = 0x2004,
   AL_VERSION = 0xB002,
   AL_INVERSE_DISTANCE_CLAMPED = 0xD002,
   AL_DISTANCE_MODEL = 0xD000,
};

enum : ALCenum
{
   ALC_NO_ERROR = 0,
   ALC_INVALID_DEVICE = 0xA001,
};
