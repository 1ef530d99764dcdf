// The audio layer's periodic work: distance gains, reaping stopped sources, scoring, stealing
// sources from weaker sounds, and restarting culled looping and streamed sounds.
#include <algorithm>

#include "audio/alConstants.h"
#include "audio/audioLayerState.h"
#include "audio/audioStreamSource.h"
#include "audio/gainCurve.h"
#include "gl/alEntryPoints.h"
#include "platform/platformTime.h"

using namespace AudioLayer;
using namespace AudioHandleBits;

namespace
{
// A culled sound restarts only when it scores above this.
constexpr F32 RestartScore = 0.1f;

bool isListenerRelative(ALuint source)
{
   ALint relative = AL_FALSE;
   alGetSourcei(source, AL_SOURCE_RELATIVE, &relative);
   return relative == AL_TRUE;
}

ALint sourceState(ALuint source)
{
   ALint state = 0;
   alGetSourcei(source, AL_SOURCE_STATE, &state);
   return state;
}

Point3F sourcePosition(ALuint source)
{
   ALfloat values[3] = {0.0f, 0.0f, 0.0f};
   alGetSourcefv(source, AL_POSITION, values);
   return Point3F(values[0], values[1], values[2]);
}

// The score of a kept sound from its own data.
template <class Kept>
F32 keptScore(const Kept& kept)
{
   F32 score = kept.mDescription.volume;
   if (kept.mDescription.is3D)
      score *= distanceFalloff(kept.mPosition, kept.mDescription);
   S32 type = kept.mDescription.type;
   if (type >= 0 && type < S32(Audio::ChannelCount))
      score *= gState.channelVolumes[type];
   return score;
}

template <class Kept>
void rescoreKept(const Vector<Kept*>& list, U32 now)
{
   for (Kept* kept : list)
      if ((kept->mHandle & NotPlaying) && now - kept->mCulledTime > Audio::RestartDelayMs - 1)
         kept->mScore = keptScore(*kept);
}

// The culled sounds ready to start again, loudest first.
template <class Kept>
Vector<Kept*> restartCandidates(const Vector<Kept*>& culled)
{
   U32 now = Platform::getRealMilliseconds();
   Vector<Kept*> candidates;
   for (Kept* kept : culled)
      if (kept->mScore > RestartScore && now - kept->mCulledTime >= Audio::RestartDelayMs)
         candidates.push_back(kept);
   std::stable_sort(candidates.begin(), candidates.end(),
                    [](const Kept* a, const Kept* b) { return a->mScore > b->mScore; });
   return candidates;
}

// A slot for a sound that scores score: a free one, else one stolen; -1 when there is none.
// stolen tells which.
S32 slotFor(F32 score, bool& stolen)
{
   S32 index = findFreeSlot();
   stolen = index < 0;
   return stolen ? stealSource(score) : index;
}

// A stream that has lost its source: it gives up its buffers and file, and forgets the source,
// which now belongs to another sound.
void detachStream(AudioStreamSource* stream)
{
   stream->close();
   stream->mSource = 0;
}

void updateDistanceGains()
{
   Point3F listener;
   alGetListener3f(AL_POSITION, &listener.x, &listener.y, &listener.z);
   for (U32 i = 0; i < gState.sourceCount; i++)
   {
      Slot& slot = gState.slots[i];
      if (!slot.handle || isListenerRelative(slot.source))
         continue;
      F32 distance = (sourcePosition(slot.source) - listener).len();
      F32 maxDistance = 0.0f;
      alGetSourcef(slot.source, AL_MAX_DISTANCE, &maxDistance);
      F32 gain = distance > maxDistance ? 0.0f
                                        : GainCurve::linearToGain(gState.channelVolumes[slot.type] * slot.volume);
      alSourcef(slot.source, AL_GAIN, gain);
   }
}

// Frees the slots of sounds that were started and have stopped. A stream keeps its slot while
// it still has data to give it: it is reaped only once it has finished, or when it never
// became ready; a sound created and not yet started keeps its slot as well.
void reapSources()
{
   for (U32 i = 0; i < gState.sourceCount; i++)
   {
      Slot& slot = gState.slots[i];
      if (!slot.handle || (slot.handle & NotPlaying))
         continue;
      ALint state = sourceState(slot.source);
      if (state == AL_PLAYING || state == AL_PAUSED)
         continue;
      if (slot.handle & Streaming)
      {
         AudioStreamSource* stream = findStreamRecord(slot.handle);
         if (stream && stream->mReady && !stream->mFinished)
            continue;
         if (stream)
            detachStream(stream);
      }
      if (LoopingRecord* record = findLoopingRecord(slot.handle))
         if (!(record->mHandle & NotPlaying))
         {
            record->mHandle |= NotPlaying;
            gState.culledLooping.push_back(record);
         }
      alSourcei(slot.source, AL_BUFFER, 0);
      clearSlot(slot);
   }
}
} // namespace

void AudioLayer::updateScores(bool slotsOnly)
{
   Point3F listener;
   alGetListener3f(AL_POSITION, &listener.x, &listener.y, &listener.z);
   for (U32 i = 0; i < gState.sourceCount; i++)
   {
      Slot& slot = gState.slots[i];
      if (!slot.handle)
      {
         slot.score = 0.0f;
         continue;
      }
      slot.score = gState.channelVolumes[slot.type] * slot.volume;
      if (isListenerRelative(slot.source))
         continue;
      F32 distance = (sourcePosition(slot.source) - listener).len();
      F32 reference = 0.0f, maximum = 1.0f;
      alGetSourcef(slot.source, AL_REFERENCE_DISTANCE, &reference);
      alGetSourcef(slot.source, AL_MAX_DISTANCE, &maximum);
      // Tested in this order so that equal distances never divide by 0.
      if (distance >= maximum)
         slot.score = 0.0f;
      else if (distance > reference)
         slot.score *= (maximum - distance) / (maximum - reference);
   }
   if (slotsOnly)
      return;
   U32 now = Platform::getRealMilliseconds();
   rescoreKept(gState.looping, now);
   rescoreKept(gState.streams, now);
}

S32 AudioLayer::stealSource(F32 score)
{
   alGetError();
   S32 victim = -1;
   for (U32 i = 0; i < gState.sourceCount; i++)
      if (gState.slots[i].score < score && (victim < 0 || gState.slots[i].score < gState.slots[victim].score))
         victim = S32(i);
   if (victim < 0)
      return -1;
   Slot& slot = gState.slots[victim];
   U32 now = Platform::getRealMilliseconds();
   if (LoopingRecord* record = findLoopingRecord(slot.handle))
   {
      if (record->mHandle & NotPlaying)
         gState.parkedLooping.push_back(record);
      else
      {
         record->mHandle |= NotPlaying;
         record->mCulledTime = now;
         gState.culledLooping.push_back(record);
      }
   }
   if (AudioStreamSource* stream = findStreamRecord(slot.handle))
   {
      if (stream->mHandle & NotPlaying)
         gState.parkedStreams.push_back(stream);
      else
      {
         stream->mHandle |= NotPlaying;
         stream->mCulledTime = now;
         gState.culledStreams.push_back(stream);
      }
      detachStream(stream);
   }
   alSourceStop(slot.source);
   clearSlot(slot);
   return victim;
}

void AudioLayer::restartLooping()
{
   for (LoopingRecord* record : restartCandidates(gState.culledLooping))
   {
      bool stolen = false;
      S32 index = slotFor(record->mScore, stolen);
      if (index < 0)
         return;
      if (stolen && record->mBuffer.isNull())
      {
         removeFromList(gState.culledLooping, record);
         retireRecord(record);
         continue;
      }
      removeFromList(gState.culledLooping, record);
      Slot& slot = gState.slots[index];
      slot.handle = record->mHandle;
      slot.buffer = record->mBuffer;
      slot.score = record->mScore;
      slot.volume = record->mDescription.volume;
      slot.type = record->mDescription.type;
      slot.environment = record->mEnvironment;
      alGetError();
      setupLoopingSource(record, slot.source);
      alxPlayHandle(slot.handle);
   }
}

void AudioLayer::updateStreams()
{
   for (AudioStreamSource* stream : gState.streams)
      if (!(stream->mHandle & NotPlaying))
         stream->refill();
   for (AudioStreamSource* stream : restartCandidates(gState.culledStreams))
   {
      bool stolen = false;
      S32 index = slotFor(stream->mScore, stolen);
      if (index < 0)
         return;
      removeFromList(gState.culledStreams, stream);
      Slot& slot = gState.slots[index];
      slot.handle = stream->mHandle;
      slot.score = stream->mScore;
      slot.volume = stream->mDescription.volume;
      slot.type = stream->mDescription.type;
      slot.environment = stream->mEnvironment;
      stream->mSource = slot.source;
      // Opening again starts the stream from the beginning of its file.
      setupStreamSource(stream);
      alGetError();
      alxPlayHandle(slot.handle);
   }
}

void alxTick()
{
   if (!gState.context)
      return;
   updateDistanceGains();
   reapSources();
   updateScores(false);
   restartLooping();
   updateStreams();
}

bool Audio::tickWhenDue()
{
   static U32 lastTick = 0;
   static bool ticked = false;
   U32 now = Platform::getRealMilliseconds();
   if (ticked && now - lastTick < TickIntervalMs)
      return false;
   lastTick = now;
   ticked = true;
   alxTick();
   return true;
}
