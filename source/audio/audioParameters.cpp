// The audio layer's parameters: source parameters by handle (on the source while the sound has
// one, and on its kept record either way), the listener, the channel volumes, stream times and
// buffer lengths.
#include "audio/alConstants.h"
#include "audio/audioLayerState.h"
#include "audio/audioStreamSource.h"
#include "audio/gainCurve.h"
#include "console/console.h"
#include "gl/alEntryPoints.h"

using namespace AudioLayer;
using namespace AudioHandleBits;

namespace
{
// Applies fn to the handle's looping record and to its stream, whichever exist.
template <class Function>
void forEachKept(AudioHandle handle, Function fn)
{
   // The two lookups are independent, so fn runs zero, one or two times. A handle with neither
   // record changes nothing.
   if (LoopingRecord* record = findLoopingRecord(handle))
      fn(record->mDescription, record->mPitch, record->mPosition, record->mDirection);
   if (AudioStreamSource* stream = findStreamRecord(handle))
      fn(stream->mDescription, stream->mPitch, stream->mPosition, stream->mDirection);
}

// The record a getter reads when the sound has no source: the looping record for a handle with
// the looping bit, else the stream. Applies fn when there is one.
template <class Function>
void readKept(AudioHandle handle, Function fn)
{
   // The looping bit alone picks the list: a looping handle without a record does not fall back to
   // the streams, and fn is then not called.
   if (handle & Looping)
   {
      if (LoopingRecord* record = findLoopingRecord(handle))
         fn(record->mDescription, record->mPitch, record->mPosition, record->mDirection);
   }
   else if (AudioStreamSource* stream = findStreamRecord(handle))
      fn(stream->mDescription, stream->mPitch, stream->mPosition, stream->mDirection);
}
} // namespace

// The value goes to the source, if the sound holds one, and also to its kept record, because
// restartLooping and updateStreams rebuild a culled sound from that record. Without the second
// write a change would be lost when the source is stolen.
void alxSourcef(AudioHandle handle, ALenum parameter, ALfloat value)
{
   S32 index = findSlot(handle);
   if (index >= 0)
   {
      Slot& slot = gState.slots[index];
      ALenum slotParameter = parameter;
      F32 slotValue = value;
      // Both gain parameters take one path: AL_GAIN is turned into a linear volume first, since
      // slot.volume is linear and the scores multiply it by the channel volume.
      if (slotParameter == AL_GAIN)
      {
         slotParameter = AL_GAIN_LINEAR;
         slotValue = GainCurve::gainToLinear(value);
      }
      if (slotParameter == AL_GAIN_LINEAR)
      {
         // The volume is stored without the channel volume, which alxSetChannelGain and the
         // periodic update multiply in again. Storing the product would apply the channel twice.
         slot.volume = slotValue;
         alSourcef(slot.source, AL_GAIN, channelGain(slot.type, slotValue));
      }
      else
         alSourcef(slot.source, parameter, value);
   }
   forEachKept(handle, [&](AudioDescriptionData& description, F32& pitch, Point3F&, Point3F&) {
      switch (parameter)
      {
      // The description's volume is linear as well, because a restart copies it straight into
      // slot.volume.
      case AL_GAIN:
         description.volume = GainCurve::gainToLinear(value);
         break;
      case AL_GAIN_LINEAR:
         description.volume = value;
         break;
      case AL_PITCH:
         pitch = value;
         break;
      case AL_REFERENCE_DISTANCE:
         description.referenceDistance = value;
         break;
      case AL_CONE_OUTER_GAIN:
         description.coneOutsideVolume = value;
         break;
      // Other parameters are not kept, so they act only on a source the sound holds now.
      default:
         break;
      }
   });
}

void alxSource3f(AudioHandle handle, ALenum parameter, ALfloat x, ALfloat y, ALfloat z)
{
   S32 index = findSlot(handle);
   if (index >= 0)
   {
      const ALfloat values[3] = {x, y, z};
      alSourcefv(gState.slots[index].source, parameter, values);
   }
   // The kept position also feeds keptScore, so moving a culled 3D sound can change whether it is
   // loud enough to restart.
   forEachKept(handle, [&](AudioDescriptionData&, F32&, Point3F& position, Point3F& direction) {
      if (parameter == AL_POSITION)
         position = Point3F(x, y, z);
      else if (parameter == AL_DIRECTION)
         direction = Point3F(x, y, z);
   });
}

void alxSourcei(AudioHandle handle, ALenum parameter, ALint value)
{
   S32 index = findSlot(handle);
   if (index >= 0)
      alSourcei(gState.slots[index].source, parameter, value);
   forEachKept(handle, [&](AudioDescriptionData& description, F32&, Point3F&, Point3F&) {
      if (parameter == AL_CONE_INNER_ANGLE)
         description.coneInsideAngle = value;
      else if (parameter == AL_CONE_OUTER_ANGLE)
         description.coneOutsideAngle = value;
   });
}

// Gains are answered from slot.volume, not from the source, whose gain also holds the channel
// volume and the cut beyond the maximum distance. With volume 0.5 on a channel at 0.5, the source
// plays the curve of 0.25 while AL_GAIN here gives the curve of 0.5. When the sound has neither
// slot nor record, the output is left untouched, so callers should set it beforehand.
void alxGetSourcef(AudioHandle handle, ALenum parameter, ALfloat* value)
{
   S32 index = findSlot(handle);
   if (index >= 0)
   {
      const Slot& slot = gState.slots[index];
      if (parameter == AL_GAIN)
         *value = GainCurve::linearToGain(slot.volume);
      else if (parameter == AL_GAIN_LINEAR)
         *value = slot.volume;
      else
         alGetSourcef(slot.source, parameter, value);
      return;
   }
   readKept(handle, [&](const AudioDescriptionData& description, F32 pitch, const Point3F&, const Point3F&) {
      switch (parameter)
      {
      case AL_GAIN:
         *value = GainCurve::linearToGain(description.volume);
         break;
      case AL_GAIN_LINEAR:
         *value = description.volume;
         break;
      case AL_PITCH:
         *value = pitch;
         break;
      case AL_REFERENCE_DISTANCE:
         *value = description.referenceDistance;
         break;
      case AL_CONE_OUTER_GAIN:
         *value = description.coneOutsideVolume;
         break;
      default:
         break;
      }
   });
}

void alxGetSource3f(AudioHandle handle, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z)
{
   S32 index = findSlot(handle);
   if (index >= 0)
   {
      // Seeded from the caller's values, so a query that writes nothing hands them back unchanged.
      // All three must therefore be initialised before the call.
      ALfloat values[3] = {*x, *y, *z};
      alGetSourcefv(gState.slots[index].source, parameter, values);
      *x = values[0];
      *y = values[1];
      *z = values[2];
      return;
   }
   readKept(handle, [&](const AudioDescriptionData&, F32, const Point3F& position, const Point3F& direction) {
      // Any other parameter yields a null point and leaves the three outputs as they were.
      const Point3F* point = parameter == AL_POSITION ? &position : parameter == AL_DIRECTION ? &direction : nullptr;
      if (!point)
         return;
      *x = point->x;
      *y = point->y;
      *z = point->z;
   });
}

void alxGetSourcei(AudioHandle handle, ALenum parameter, ALint* value)
{
   S32 index = findSlot(handle);
   if (index >= 0)
   {
      alGetSourcei(gState.slots[index].source, parameter, value);
      return;
   }
   readKept(handle, [&](const AudioDescriptionData& description, F32, const Point3F&, const Point3F&) {
      if (parameter == AL_CONE_INNER_ANGLE)
         *value = description.coneInsideAngle;
      else if (parameter == AL_CONE_OUTER_ANGLE)
         *value = description.coneOutsideAngle;
      else if (parameter == AL_LOOPING)
         *value = 1;
   });
}

void alxListenerf(ALenum parameter, ALfloat value)
{
   // Only the linear form is converted. A value passed as AL_GAIN must already be on the gain
   // curve.
   if (parameter == AL_GAIN_LINEAR)
      alListenerf(AL_GAIN, GainCurve::linearToGain(value));
   else
      alListenerf(parameter, value);
}

ALfloat alxGetListenerf(ALenum parameter)
{
   ALfloat value = 0.0f;
   if (parameter == AL_GAIN_LINEAR)
   {
      alGetListenerf(AL_GAIN, &value);
      return GainCurve::gainToLinear(value);
   }
   alGetListenerf(parameter, &value);
   return value;
}

F32 alxGetChannelVolume(U32 channel)
{
   return channel < Audio::ChannelCount ? gState.channelVolumes[channel] : 0.0f;
}

// This only stores the volume. Sources already playing follow after alxSetChannelGain, or at the
// next alxTick if they are not listener relative. A channel out of range is ignored.
void alxSetChannelVolume(U32 channel, F32 volume)
{
   if (channel < Audio::ChannelCount)
      gState.channelVolumes[channel] = volume;
}

void alxSetChannelGain(S32 type)
{
   for (U32 i = 0; i < gState.sourceCount; i++)
   {
      const Slot& slot = gState.slots[i];
      // The handle is tested first because an unused slot has type 0 and would otherwise match
      // that channel.
      if (!slot.handle || slot.type != type)
         continue;
      ALint state = 0;
      alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
      // Paused sources are included so that they resume at the new level.
      if (state == AL_PLAYING || state == AL_PAUSED)
         alSourcef(slot.source, AL_GAIN, channelGain(slot.type, slot.volume));
   }
}

AudioStreamSource* alxFindStream(AudioHandle handle)
{
   return findStreamRecord(handle);
}

// Gives -1 when the handle has no stream, which keeps that case apart from a stream at time 0.
F32 alxGetStreamPosition(AudioHandle handle)
{
   AudioStreamSource* stream = alxFindStream(handle);
   return stream ? stream->getElapsedTime() : -1.0f;
}

F32 alxGetStreamDuration(AudioHandle handle)
{
   AudioStreamSource* stream = alxFindStream(handle);
   return stream ? stream->getTotalTime() : -1.0f;
}

S32 alxGetBufferLength(ALuint buffer)
{
   if (buffer == 0xFFFFFFFFu)
      return 0;
   // Zeros make a failed query end in the error branch below instead of using undefined values.
   ALint frequency = 0, bits = 0, channels = 0, size = 0;
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   alGetBufferi(buffer, AL_BITS, &bits);
   alGetBufferi(buffer, AL_CHANNELS, &channels);
   alGetBufferi(buffer, AL_SIZE, &size);
   // The length is in milliseconds, rounded down: bytes times 8 bits times 1000, over the bits per
   // second. For 176400 bytes of 16-bit stereo at 44100 Hz this is 1411200000 / 1411200 = 1000.
   // The test prevents a division by zero, and the 64-bit product is needed because size times
   // 8000 exceeds 32 signed bits from 268436 bytes on.
   if (frequency && bits && channels)
      return S32(S64(size) * 8000 / (S64(channels) * bits * frequency));
   Con::errorf("alxGetWaveLen: invalid buffer");
   return 0;
}
