// The one list of the OpenAL entry-point table, in table order. Each list takes a macro
// X(result, name, (parameters), (arguments), default) and applies it to every entry. The default
// is what the entry answers while no library is bound; an empty one is the result type's zero
// (nothing, false, 0, 0.0 or null). alEntryPoints.h turns the lists into the pointers, the
// defaults, the callers' functions and the names the binder looks up.
#pragma once

#include "gl/alTypes.h"

// The 63 core entries, bound from the library by name.
#define AL_LIST_CORE(X)                                                                               \
   X(void, alEnable, (ALenum capability), (capability), )                                             \
   X(void, alDisable, (ALenum capability), (capability), )                                            \
   X(ALboolean, alIsEnabled, (ALenum capability), (capability), )                                     \
   X(ALboolean, alGetBoolean, (ALenum parameter), (parameter), )                                      \
   X(ALint, alGetInteger, (ALenum parameter), (parameter), )                                          \
   X(ALfloat, alGetFloat, (ALenum parameter), (parameter), )                                          \
   X(ALdouble, alGetDouble, (ALenum parameter), (parameter), )                                        \
   X(void, alGetBooleanv, (ALenum parameter, ALboolean * values), (parameter, values), )              \
   X(void, alGetIntegerv, (ALenum parameter, ALint * values), (parameter, values), )                  \
   X(void, alGetFloatv, (ALenum parameter, ALfloat * values), (parameter, values), )                  \
   X(void, alGetDoublev, (ALenum parameter, ALdouble * values), (parameter, values), )                \
   X(const ALchar*, alGetString, (ALenum parameter), (parameter), )                                   \
   X(ALenum, alGetError, (), (), AL_INVALID_VALUE)                                                    \
   X(ALboolean, alIsExtensionPresent, (const ALchar* name), (name), )                                 \
   X(void*, alGetProcAddress, (const ALchar* name), (name), )                                         \
   X(ALenum, alGetEnumValue, (const ALchar* name), (name), AL_INVALID_ENUM)                           \
   X(void, alListeneri, (ALenum parameter, ALint value), (parameter, value), )                        \
   X(void, alListenerf, (ALenum parameter, ALfloat value), (parameter, value), )                      \
   X(void, alListener3f, (ALenum parameter, ALfloat x, ALfloat y, ALfloat z), (parameter, x, y, z), ) \
   X(void, alListenerfv, (ALenum parameter, const ALfloat* values), (parameter, values), )            \
   X(void, alGetListeneri, (ALenum parameter, ALint * value), (parameter, value), )                   \
   X(void, alGetListenerf, (ALenum parameter, ALfloat * value), (parameter, value), )                 \
   X(void, alGetListener3f, (ALenum parameter, ALfloat * x, ALfloat * y, ALfloat * z),                \
     (parameter, x, y, z), )                                                                          \
   X(void, alGetListenerfv, (ALenum parameter, ALfloat * values), (parameter, values), )              \
   X(void, alGenSources, (ALsizei count, ALuint * sources), (count, sources), )                       \
   X(void, alDeleteSources, (ALsizei count, const ALuint* sources), (count, sources), )               \
   X(ALboolean, alIsSource, (ALuint source), (source), )                                              \
   X(void, alSourcei, (ALuint source, ALenum parameter, ALint value), (source, parameter, value), )   \
   X(void, alSourcef, (ALuint source, ALenum parameter, ALfloat value), (source, parameter, value), ) \
   X(void, alSource3f, (ALuint source, ALenum parameter, ALfloat x, ALfloat y, ALfloat z),            \
     (source, parameter, x, y, z), )                                                                  \
   X(void, alSourcefv, (ALuint source, ALenum parameter, const ALfloat* values),                      \
     (source, parameter, values), )                                                                   \
   X(void, alGetSourcei, (ALuint source, ALenum parameter, ALint * value), (source, parameter, value), ) \
   X(void, alGetSourcef, (ALuint source, ALenum parameter, ALfloat * value),                          \
     (source, parameter, value), )                                                                    \
   X(void, alGetSourcefv, (ALuint source, ALenum parameter, ALfloat * values),                        \
     (source, parameter, values), )                                                                   \
   X(void, alSourcePlayv, (ALsizei count, const ALuint* sources), (count, sources), )                 \
   X(void, alSourcePausev, (ALsizei count, const ALuint* sources), (count, sources), )                \
   X(void, alSourceStopv, (ALsizei count, const ALuint* sources), (count, sources), )                 \
   X(void, alSourceRewindv, (ALsizei count, const ALuint* sources), (count, sources), )               \
   X(void, alSourcePlay, (ALuint source), (source), )                                                 \
   X(void, alSourcePause, (ALuint source), (source), )                                                \
   X(void, alSourceStop, (ALuint source), (source), )                                                 \
   X(void, alSourceRewind, (ALuint source), (source), )                                               \
   X(void, alGenBuffers, (ALsizei count, ALuint * buffers), (count, buffers), )                       \
   X(void, alDeleteBuffers, (ALsizei count, const ALuint* buffers), (count, buffers), )               \
   X(ALboolean, alIsBuffer, (ALuint buffer), (buffer), )                                              \
   X(void, alBufferData, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency), \
     (buffer, format, data, size, frequency), )                                                       \
   X(void, alGetBufferi, (ALuint buffer, ALenum parameter, ALint * value), (buffer, parameter, value), ) \
   X(void, alGetBufferf, (ALuint buffer, ALenum parameter, ALfloat * value),                          \
     (buffer, parameter, value), )                                                                    \
   X(void, alSourceQueueBuffers, (ALuint source, ALsizei count, const ALuint* buffers),               \
     (source, count, buffers), )                                                                      \
   X(void, alSourceUnqueueBuffers, (ALuint source, ALsizei count, ALuint * buffers),                  \
     (source, count, buffers), )                                                                      \
   X(void, alDistanceModel, (ALenum model), (model), )                                                \
   X(void, alDopplerFactor, (ALfloat factor), (factor), )                                             \
   X(void, alDopplerVelocity, (ALfloat velocity), (velocity), )                                       \
   X(ALCdevice*, alcOpenDevice, (const ALCchar* deviceName), (deviceName), )                          \
   X(ALCboolean, alcCloseDevice, (ALCdevice * device), (device), )                                    \
   X(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attributes), (device, attributes), ) \
   X(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context), )                          \
   X(void, alcProcessContext, (ALCcontext * context), (context), )                                    \
   X(ALCcontext*, alcGetCurrentContext, (), (), )                                                     \
   X(ALCdevice*, alcGetContextsDevice, (ALCcontext * context), (context), )                           \
   X(void, alcSuspendContext, (ALCcontext * context), (context), )                                    \
   X(void, alcDestroyContext, (ALCcontext * context), (context), )                                    \
   X(ALCenum, alcGetError, (ALCdevice * device), (device), ALC_INVALID_DEVICE)

// The two EAX entries, fetched through the bound library's own alGetProcAddress.
#define AL_LIST_EAX(X)                                                                                \
   X(ALenum, EAXSet, (const GUID* propertySet, ALuint property, ALuint source, ALvoid* value, ALuint size), \
     (propertySet, property, source, value, size), )                                                  \
   X(ALenum, EAXGet, (const GUID* propertySet, ALuint property, ALuint source, ALvoid* value, ALuint size), \
     (propertySet, property, source, value, size), )
