// The audio layer: the OpenAL device and context, a table of at most 16 sources, 32 channel
// volumes, and the bookkeeping that lets more sounds exist than there are sources. Every sound
// has a score; a new sound may steal the source of a weaker one, and looping and streamed
// sounds that lose their source are kept and started again once they are loud enough. Sounds
// are named by AudioHandle, never by OpenAL names. Main thread only.
#pragma once

#include "audio/audioDescriptionData.h"
#include "gl/alTypes.h"

class AudioDescription;
class AudioProfile;
class AudioSampleEnvironment;
class AudioStreamSource;
class MatrixF;

namespace Audio
{
constexpr U32 MaxSources = 16;
constexpr U32 ChannelCount = 32;
// The shortest time a culled sound waits before it may start again, in milliseconds.
constexpr U32 RestartDelayMs = 500;

// The counter value that follows previous: 1 .. 0x0FFFFFFF, wrapping to 1.
AudioHandle nextHandleCounter(AudioHandle previous);

// The main loop's audio step: alxTick when at least 125 ms of the clock have passed since the
// tick this ran last; true when it ran.
constexpr U32 TickIntervalMs = 125;
bool tickWhenDue();

// The number of OpenAL sources the layer obtained (0 while closed).
U32 getSourceCount();

// Called by OpenALShutdownDriver before the driver closes, so that what plays sound on threads
// of its own (the movie player) stops them first; null calls nothing.
using DriverClosingHook = void (*)();
void setDriverClosingHook(DriverClosingHook hook);
void runDriverClosingHook();
} // namespace Audio

bool alxOpen();
void alxClose();
// True between a successful alxOpen and alxClose.
bool alxIsOpen();
void alxTick();

AudioHandle alxCreateSourceRaw(const AudioDescriptionData* description, const char* fileName,
                               const MatrixF* transform, AudioSampleEnvironment* sampleEnvironment);
AudioHandle alxCreateSourceFor(const AudioDescription* description, const char* fileName, const MatrixF* transform,
                               AudioSampleEnvironment* sampleEnvironment);
AudioHandle alxCreateSourceForProfile(const AudioProfile* profile, const MatrixF* transform);
AudioHandle alxPlayHandle(AudioHandle handle);
AudioHandle alxPlayProfile(const AudioProfile* profile, const MatrixF* transform);
void alxStop(AudioHandle handle);
void alxStopAll();
bool alxIsPlaying(AudioHandle handle);

void alxSourcef(AudioHandle handle, ALenum parameter, ALfloat value);
void alxSource3f(AudioHandle handle, ALenum parameter, ALfloat x, ALfloat y, ALfloat z);
void alxSourcei(AudioHandle handle, ALenum parameter, ALint value);
void alxGetSourcef(AudioHandle handle, ALenum parameter, ALfloat* value);
void alxGetSource3f(AudioHandle handle, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z);
void alxGetSourcei(AudioHandle handle, ALenum parameter, ALint* value);

void alxListenerf(ALenum parameter, ALfloat value);
ALfloat alxGetListenerf(ALenum parameter);

// The channel volumes (linear, 1.0 after alxOpen); channels from 0 to 31.
F32 alxGetChannelVolume(U32 channel);
void alxSetChannelVolume(U32 channel, F32 volume);
// Re-applies a channel's volume to its playing and paused sources.
void alxSetChannelGain(S32 type);

F32 alxGetStreamPosition(AudioHandle handle);
F32 alxGetStreamDuration(AudioHandle handle);
AudioStreamSource* alxFindStream(AudioHandle handle);
// The play length of a loaded buffer in milliseconds.
S32 alxGetBufferLength(ALuint buffer);
