// The audio layer: opening and closing OpenAL, creating, starting and stopping sounds, and
// setting up their sources.
#include <cmath>

#include "audio/alConstants.h"
#include "audio/audioDataBlocks.h"
#include "audio/audioLayerState.h"
#include "audio/audioStreamSource.h"
#include "audio/gainCurve.h"
#include "gl/alBinding.h"
#include "gl/alEntryPoints.h"
#include "platform/platformTime.h"

using namespace AudioLayer;
using namespace AudioHandleBits;

// Everything the layer knows sits in this one object: the table of slots, each with its own OpenAL
// source, and the lists of looping records and streams. A sound is created into a slot, or parked
// as a looping record when it gets none, then started by its handle and removed by alxStop. The
// slot, record and stream of one sound each keep a copy of the handle, so its state bits have to
// change in all of them. alxOpen must have succeeded before a sound can be created.
AudioLayer::State AudioLayer::gState;

namespace
{
bool isOneShot(const AudioDescriptionData& description)
{
   return !description.isLooping && !description.isStreaming;
}

// A one-shot scoring this or less is not worth a source.
constexpr F32 AudibleScore = 0.05f;
} // namespace

// ---- Handles and look-ups ------------------------------------------------------------------

AudioHandle Audio::nextHandleCounter(AudioHandle previous)
{
   // The mask drops the carry out of the 28-bit counter: 0x0FFFFFFF plus 1 is 0x10000000, which
   // masks to 0. As 0 means no sound, counting then starts again at 1.
   AudioHandle next = (previous + 1) & Identity;
   return next ? next : 1;
}

U32 Audio::getSourceCount()
{
   return gState.sourceCount;
}

namespace
{
Audio::DriverClosingHook gDriverClosingHook = nullptr;
}

void Audio::setDriverClosingHook(DriverClosingHook hook)
{
   gDriverClosingHook = hook;
}

void Audio::runDriverClosingHook()
{
   if (gDriverClosingHook)
      gDriverClosingHook();
}

AudioHandle AudioLayer::takeHandle()
{
   // This is the bare counter; the caller adds the state bits. alxClose does not reset it, so a
   // handle kept across a reopening does not match the first new sounds.
   gState.counter = Audio::nextHandleCounter(gState.counter);
   return gState.counter;
}

S32 AudioLayer::findSlot(AudioHandle handle)
{
   if (!handle)
      return -1;
   // Masking both sides finds the slot whatever state the sound is in: 0xA0000005 in the slot and
   // 0x80000005 from the caller both come to 5.
   for (U32 i = 0; i < gState.sourceCount; i++)
      if (gState.slots[i].handle && (gState.slots[i].handle & Identity) == (handle & Identity))
         return S32(i);
   return -1;
}

S32 AudioLayer::findFreeSlot()
{
   for (U32 i = 0; i < gState.sourceCount; i++)
      if (!gState.slots[i].handle)
         return S32(i);
   return -1;
}

LoopingRecord* AudioLayer::findLoopingRecord(AudioHandle handle)
{
   if (!handle)
      return nullptr;
   for (LoopingRecord* record : gState.looping)
      if ((record->mHandle & Identity) == (handle & Identity))
         return record;
   return nullptr;
}

AudioStreamSource* AudioLayer::findStreamRecord(AudioHandle handle)
{
   if (!handle)
      return nullptr;
   for (AudioStreamSource* stream : gState.streams)
      if ((stream->mHandle & Identity) == (handle & Identity))
         return stream;
   return nullptr;
}

void LoopingRecord::reset()
{
   *this = LoopingRecord();
}

void AudioLayer::clearSlot(Slot& slot)
{
   // A handle of 0 is what marks the slot as free. slot.source stays, since the OpenAL source
   // belongs to the slot until alxClose deletes it.
   slot.handle = None;
   slot.environment = nullptr;
   slot.buffer.purge();
}

void AudioLayer::retireRecord(LoopingRecord* record)
{
   // Wiping the record gives takeRecord default values to start from, which matters for the
   // placement it leaves alone when there is no transform. The record must already be off the
   // parked and culled lists, because the pool hands the same pointer to another sound.
   record->reset();
   gState.recordPool.push_back(record);
   removeFromList(gState.looping, record);
}

// ---- Distances and gains --------------------------------------------------------------------

F32 AudioLayer::listenerDistance(const Point3F& position)
{
   Point3F listener;
   alGetListener3f(AL_POSITION, &listener.x, &listener.y, &listener.z);
   return (position - listener).len();
}

F32 AudioLayer::distanceFalloff(const Point3F& position, const AudioDescriptionData& description)
{
   F32 distance = listenerDistance(position);
   // Tested in this order so that equal reference and maximum distances never divide by 0.
   if (distance >= description.maxDistance)
      return 0.0f;
   if (distance < description.referenceDistance)
      return 1.0f;
   // A straight line from 1 at the reference distance to 0 at the maximum: with 1 and 100, a
   // distance of 50.5 gives 1 - 49.5 / 99 = 0.5.
   return 1.0f - (distance - description.referenceDistance) /
                    (description.maxDistance - description.referenceDistance);
}

F32 AudioLayer::channelGain(S32 type, F32 volume)
{
   // The type must already be a valid channel, as it is the index here. The product is held within
   // 0 to 1 before it goes through the gain curve.
   F32 linear = gState.channelVolumes[type] * volume;
   return GainCurve::linearToGain(linear < 0.0f ? 0.0f : linear > 1.0f ? 1.0f : linear);
}

// ---- Setting up sources ---------------------------------------------------------------------

namespace
{
// The parameters every kind of source takes from its description; with a position the source
// is placed in the world, without one it sits at (0, 0, 1) relative to the listener.
void applyDescription(ALuint source, const AudioDescriptionData& description, const Point3F* position)
{
   alSourcef(source, AL_GAIN, channelGain(description.type, description.volume));
   // Sources are used again for later sounds, so a pitch set on the last one has to be put back.
   alSourcef(source, AL_PITCH, 1.0f);
   alSourcei(source, AL_CONE_INNER_ANGLE, description.coneInsideAngle);
   alSourcei(source, AL_CONE_OUTER_ANGLE, description.coneOutsideAngle);
   alSourcef(source, AL_CONE_OUTER_GAIN, description.coneOutsideVolume);
   if (position)
   {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(source, AL_POSITION, position->x, position->y, position->z);
      alSource3f(source, AL_DIRECTION, description.coneVector.x, description.coneVector.y, description.coneVector.z);
   }
   else
   {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 1.0f);
   }
   alSourcef(source, AL_REFERENCE_DISTANCE, description.referenceDistance);
   alSourcef(source, AL_MAX_DISTANCE, description.maxDistance);
}

// The direction a transform points its sound: its second column.
Point3F transformDirection(const MatrixF& transform)
{
   // Elements 1, 5 and 9 lie four apart, one from each of the first three rows of a matrix stored
   // row by row.
   return Point3F(transform.m[1], transform.m[5], transform.m[9]);
}
} // namespace

void AudioLayer::setupSource(ALuint buffer, const AudioDescriptionData& description, const MatrixF* transform,
                             ALuint source)
{
   // OpenAL refuses a new buffer on a source that is playing or paused, so the source has to be
   // stopped by now. Buffer 0 leaves it with none.
   alSourcei(source, AL_BUFFER, ALint(buffer));
   alSourcei(source, AL_LOOPING, description.isLooping ? AL_TRUE : AL_FALSE);
   Point3F position;
   if (transform)
      position = transform->getPosition();
   applyDescription(source, description, transform ? &position : nullptr);
}

bool AudioLayer::setupStreamSource(AudioStreamSource* stream)
{
   bool opened = stream->open();
   if (!stream->mDescription.is3D)
      stream->mPosition = Point3F(0.0f, 0.0f, 1.0f);
   // The settings are applied even when opening failed; the caller learns of it from the result
   // and closes the stream.
   applyDescription(stream->mSource, stream->mDescription, stream->mDescription.is3D ? &stream->mPosition : nullptr);
   return opened;
}

void AudioLayer::setupLoopingSource(LoopingRecord* record, ALuint source)
{
   MatrixF transform;
   transform.setPosition(record->mPosition);
   ALuint buffer = record->mBuffer.isValid() ? record->mBuffer->getALBuffer() : 0;
   setupSource(buffer, record->mDescription, record->mDescription.is3D ? &transform : nullptr, source);
}

// ---- Opening and closing --------------------------------------------------------------------

bool alxIsOpen()
{
   return gState.context != nullptr;
}

bool alxOpen()
{
   alxClose();
   if (!bindOpenAL())
      return false;
   gState.device = alcOpenDevice(nullptr);
   if (gState.device)
      gState.context = alcCreateContext(gState.device, nullptr);
   if (!gState.context || !alcMakeContextCurrent(gState.context))
   {
      alxClose();
      return false;
   }
   ALuint sources[Audio::MaxSources];
   U32 count = Audio::MaxSources;
   // Clears an older error, so that the check in the loop sees only what alGenSources did.
   alGetError();
   for (;;)
   {
      // OpenAL makes either all the sources asked for or none. Each refusal lowers the request by
      // one until the driver grants it; at 0 there is no source to play on and opening fails.
      alGenSources(ALsizei(count), sources);
      if (alGetError() == AL_NO_ERROR)
         break;
      if (--count == 0)
      {
         alxClose();
         return false;
      }
   }
   gState.sourceCount = count;
   for (U32 i = 0; i < count; i++)
   {
      gState.slots[i] = Slot();
      gState.slots[i].source = sources[i];
   }
   // Channel volumes return to full at each opening, so volumes set earlier have to be set again.
   for (F32& volume : gState.channelVolumes)
      volume = 1.0f;
   alGetError();
   alDistanceModel(AL_INVERSE_DISTANCE);
   alxListenerf(AL_GAIN_LINEAR, 1.0f);
   return true;
}

void alxClose()
{
   // Sounds are stopped while the context still exists. The steps below keep that order: sources
   // are deleted in their context, the context is released and destroyed before its device is
   // closed, and the binding goes last because those calls need it.
   alxStopAll();
   for (LoopingRecord* record : gState.looping)
      delete record;
   gState.looping.clear();
   for (LoopingRecord* record : gState.recordPool)
      delete record;
   gState.recordPool.clear();
   // These lists only borrow records that the looping list or the pool owns, so they must not
   // outlive them.
   gState.parkedLooping.clear();
   gState.culledLooping.clear();
   for (U32 i = 0; i < gState.sourceCount; i++)
      clearSlot(gState.slots[i]);
   if (gState.sourceCount)
   {
      ALuint sources[Audio::MaxSources];
      for (U32 i = 0; i < gState.sourceCount; i++)
         sources[i] = gState.slots[i].source;
      alDeleteSources(ALsizei(gState.sourceCount), sources);
   }
   gState.sourceCount = 0;
   if (gState.context)
   {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(gState.context);
      gState.context = nullptr;
   }
   if (gState.device)
   {
      alcCloseDevice(gState.device);
      gState.device = nullptr;
   }
   unbindOpenAL();
}

// ---- Creating sounds ------------------------------------------------------------------------

namespace
{
void copyPlacement(const MatrixF* transform, Point3F& position, Point3F& direction)
{
   if (!transform)
      return;
   position = transform->getPosition();
   direction = transformDirection(*transform);
}

// A looping record for a new looping sound, taken from the pool when it has one, and listed.
LoopingRecord* takeRecord(AudioHandle handle, const Resource<AudioBuffer>& buffer,
                          const AudioDescriptionData& description, const MatrixF* transform,
                          AudioSampleEnvironment* environment, F32 score)
{
   LoopingRecord* record;
   if (gState.recordPool.empty())
      record = new LoopingRecord;
   else
   {
      record = gState.recordPool.last();
      gState.recordPool.pop_back();
   }
   record->mHandle = handle;
   record->mBuffer = buffer;
   record->mDescription = description;
   record->mScore = score;
   record->mEnvironment = environment;
   copyPlacement(transform, record->mPosition, record->mDirection);
   gState.looping.push_back(record);
   return record;
}

// Keeps a looping sound that got no source, so that it can be started later.
AudioHandle parkLoopingSound(const AudioDescriptionData& description, const char* fileName,
                             const MatrixF* transform, AudioSampleEnvironment* environment, F32 score)
{
   Resource<AudioBuffer> buffer = AudioBuffer::find(fileName);
   // Checked before a handle is taken, so a file that gives no buffer leaves no record behind.
   if (buffer.isNull())
      return None;
   LoopingRecord* record =
      takeRecord(takeHandle() | Looping | NotPlaying, buffer, description, transform, environment, score);
   gState.parkedLooping.push_back(record);
   return record->mHandle & Public;
}
} // namespace

AudioHandle alxCreateSourceRaw(const AudioDescriptionData* description, const char* fileName,
                               const MatrixF* transform, AudioSampleEnvironment* sampleEnvironment)
{
   if (!gState.context || !description || !fileName || !*fileName)
      return None;
   // The score becomes volume times falloff times channel volume. A volume of 0.8 at falloff 0.5
   // on a channel at 0.1 scores 0.04, which is below AudibleScore.
   F32 score = description->volume;
   if (transform && description->is3D)
      score *= distanceFalloff(transform->getPosition(), *description);
   if (description->type < 0 || description->type >= S32(Audio::ChannelCount))
      return None;
   F32 channelVolume = gState.channelVolumes[description->type];
   bool oneShot = isOneShot(*description);
   if (oneShot && channelVolume == 0.0f)
      return None;
   score *= channelVolume;
   // A one-shot too quiet now is given up for good, while a looping sound goes on and can be
   // parked until it is started.
   if (oneShot && score <= AudibleScore)
      return None;

   S32 index = -1;
   if (score > AudibleScore)
   {
      index = findFreeSlot();
      if (index < 0)
      {
         // With no slot free, updateScores runs before stealSource is given the new score; a
         // negative index still means that no source was found.
         updateScores(true);
         index = stealSource(score);
      }
   }
   if (index < 0)
   {
      // Only a looping sound played from a buffer is kept for later; a stream without a source is
      // refused.
      if (description->isLooping && !description->isStreaming)
         return parkLoopingSound(*description, fileName, transform, sampleEnvironment, score);
      return None;
   }

   Slot& slot = gState.slots[index];
   alGetError();
   Resource<AudioBuffer> buffer;
   ALuint alBuffer = 0;
   if (!description->isStreaming)
   {
      buffer = AudioBuffer::find(fileName);
      alBuffer = buffer.isValid() ? buffer->getALBuffer() : 0;
      // A file that cannot be read is no sound.
      if (!alBuffer)
         return None;
   }

   // From here on the slot counts as taken, so a failure further down has to clear it again.
   slot.handle = takeHandle() | NotPlaying;
   slot.type = description->type;
   slot.buffer = buffer;
   slot.score = score;
   slot.environment = sampleEnvironment;
   slot.volume = description->volume;

   if (!description->isStreaming)
      setupSource(alBuffer, *description, description->is3D ? transform : nullptr, slot.source);

   if (description->isLooping && !description->isStreaming)
   {
      // The bit is set before the record copies the handle, so that both copies agree.
      slot.handle |= Looping;
      takeRecord(slot.handle, buffer, *description, transform, sampleEnvironment, score);
   }

   if (description->isStreaming)
   {
      slot.handle |= Streaming | StreamNotStarted;
      AudioStreamSource* stream = AudioStreamSourceFactory::create(fileName);
      if (!stream)
      {
         clearSlot(slot);
         return None;
      }
      stream->mHandle = slot.handle;
      stream->mSource = slot.source;
      stream->mDescription = *description;
      stream->mScore = score;
      stream->mEnvironment = sampleEnvironment;
      copyPlacement(transform, stream->mPosition, stream->mDirection);
      // A stream whose file cannot be opened plays nothing: it gets no handle.
      if (!setupStreamSource(stream))
      {
         // The stream is not yet in gState.streams, where alxStop would find it, so it is closed
         // and deleted here.
         stream->close();
         delete stream;
         clearSlot(slot);
         return None;
      }
      gState.streams.push_back(stream);
   }
   return slot.handle & Public;
}

AudioHandle alxCreateSourceFor(const AudioDescription* description, const char* fileName, const MatrixF* transform,
                               AudioSampleEnvironment* sampleEnvironment)
{
   if (!description)
      return None;
   return alxCreateSourceRaw(&description->mDescription, fileName, transform, sampleEnvironment);
}

AudioHandle alxCreateSourceForProfile(const AudioProfile* profile, const MatrixF* transform)
{
   if (!profile)
      return None;
   return alxCreateSourceFor(profile->mDescriptionObject, profile->mFilename, transform,
                             profile->mSampleEnvironment);
}

// ---- Starting and stopping ------------------------------------------------------------------

AudioHandle alxPlayHandle(AudioHandle handle)
{
   S32 index = findSlot(handle);
   if (index >= 0)
   {
      Slot& slot = gState.slots[index];
      // A sound already started is left to play on, not begun again.
      if (slot.handle & NotPlaying)
      {
         const AudioHandle started = ~(NotPlaying | StreamNotStarted);
         // Both waiting bits go from the slot, the record and the stream together: a stream held
         // as 0x70000007 becomes 0x40000007. alxStop later reads them from the record and the
         // stream to decide whether to search the waiting lists.
         slot.handle &= started;
         if (LoopingRecord* record = findLoopingRecord(handle))
            record->mHandle &= started;
         if (AudioStreamSource* stream = findStreamRecord(handle))
            stream->mHandle &= started;
         alSourcePlay(slot.source);
      }
      return handle;
   }
   LoopingRecord* record = findLoopingRecord(handle);
   // A parked sound has no slot. It moves to the culled list before restartLooping runs, and the
   // handle is returned whether or not the sound got a source at once.
   if (record && removeFromList(gState.parkedLooping, record))
   {
      gState.culledLooping.push_back(record);
      restartLooping();
      return handle;
   }
   if (record && isInList(gState.culledLooping, record))
   {
      restartLooping();
      return handle;
   }
   return None;
}

AudioHandle alxPlayProfile(const AudioProfile* profile, const MatrixF* transform)
{
   AudioHandle handle = alxCreateSourceForProfile(profile, transform);
   return handle ? alxPlayHandle(handle) : None;
}

void alxStop(AudioHandle handle)
{
   S32 index = findSlot(handle);
   if (index >= 0)
   {
      Slot& slot = gState.slots[index];
      // The stop has to come before the buffer is taken off, since OpenAL does not allow that on a
      // playing source.
      if (!(slot.handle & NotPlaying))
         alSourceStop(slot.source);
      alSourcei(slot.source, AL_BUFFER, 0);
      clearSlot(slot);
   }
   // Searched apart from the slot, because a looping sound that is parked or culled has only its
   // record.
   if (LoopingRecord* record = findLoopingRecord(handle))
   {
      // A sound created in a slot but not started also has this bit while being on neither list;
      // both removals then find nothing.
      if (record->mHandle & NotPlaying)
         if (!removeFromList(gState.parkedLooping, record))
            removeFromList(gState.culledLooping, record);
      retireRecord(record);
   }
   if (AudioStreamSource* stream = findStreamRecord(handle))
   {
      if (stream->mHandle & NotPlaying)
         if (!removeFromList(gState.parkedStreams, stream))
            removeFromList(gState.culledStreams, stream);
      stream->close();
      removeFromList(gState.streams, stream);
      // A stream the layer does not own is only closed and taken off the list; deleting it is left
      // to its owner.
      if (stream->isOwnedByLayer())
         delete stream;
   }
}

void alxStopAll()
{
   for (U32 i = gState.sourceCount; i-- > 0;)
      if (gState.slots[i].handle)
         alxStop(gState.slots[i].handle);
   // What remains are looping sounds without a slot. The loop ends because alxStop takes a record
   // off the list each time, which requires each listed record to have a handle other than 0.
   while (!gState.looping.empty())
      alxStop(gState.looping.last()->mHandle);
   while (!gState.streams.empty())
      alxStop(gState.streams.last()->mHandle);
}

bool alxIsPlaying(AudioHandle handle)
{
   S32 index = findSlot(handle);
   // A parked or culled looping sound has no slot and so counts as not playing, though its handle
   // can still be started or stopped.
   if (index < 0)
      return false;
   ALint state = 0;
   alGetSourcei(gState.slots[index].source, AL_SOURCE_STATE, &state);
   return state == AL_PLAYING;
}
