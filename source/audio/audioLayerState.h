// The audio layer's module state and the helpers its files share: the source table, the
// looping records, the lists of kept sounds, and finding a sound by handle.
#pragma once

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "core/vector.h"
#include "math/mMatrix.h"

class AudioStreamSource;

// A looping, non-streamed sound, kept for its whole life so that it can be started again.
struct LoopingRecord
{
   AudioHandle mHandle = AudioHandleBits::None;
   Resource<AudioBuffer> mBuffer;
   AudioDescriptionData mDescription;
   AudioSampleEnvironment* mEnvironment = nullptr;
   Point3F mPosition;
   Point3F mDirection = Point3F(0.0f, 1.0f, 0.0f);
   F32 mPitch = 1.0f;
   F32 mScore = 0.0f;
   U32 mCulledTime = 0;

   // Everything zero or empty but the direction (0, 1, 0) and the pitch 1.0.
   void reset();
};

namespace AudioLayer
{
struct Slot
{
   ALuint source = 0;
   AudioHandle handle = AudioHandleBits::None;
   F32 score = 0.0f;
   F32 volume = 0.0f;
   S32 type = 0;
   AudioSampleEnvironment* environment = nullptr;
   Resource<AudioBuffer> buffer;
};

struct State
{
   ALCdevice* device = nullptr;
   ALCcontext* context = nullptr;
   U32 sourceCount = 0;
   Slot slots[Audio::MaxSources];
   F32 channelVolumes[Audio::ChannelCount];
   AudioHandle counter = 0;

   Vector<LoopingRecord*> looping;
   Vector<AudioStreamSource*> streams;
   Vector<LoopingRecord*> parkedLooping;
   Vector<AudioStreamSource*> parkedStreams;
   Vector<LoopingRecord*> culledLooping;
   Vector<AudioStreamSource*> culledStreams;
   Vector<LoopingRecord*> recordPool;
};

extern State gState;

// The slot that plays the handle's sound, or -1.
S32 findSlot(AudioHandle handle);
LoopingRecord* findLoopingRecord(AudioHandle handle);
AudioStreamSource* findStreamRecord(AudioHandle handle);
// The first free slot, or -1.
S32 findFreeSlot();
// The next handle counter value, taken.
AudioHandle takeHandle();

// Removes the entry by moving the list's last entry into its place; false when absent.
template <class T>
bool removeFromList(Vector<T*>& list, T* entry)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == entry)
      {
         list.eraseUnordered(i);
         return true;
      }
   return false;
}
template <class T>
bool isInList(const Vector<T*>& list, const T* entry)
{
   for (T* item : list)
      if (item == entry)
         return true;
   return false;
}

// Frees a slot: no handle, no environment, no buffer.
void clearSlot(Slot& slot);
// Resets the record, returns it to the pool and takes it off the looping list.
void retireRecord(LoopingRecord* record);

F32 listenerDistance(const Point3F& position);
// 1 inside the reference distance, 0 at or beyond the maximum, linear between.
F32 distanceFalloff(const Point3F& position, const AudioDescriptionData& description);
// curve(channel volume of type x volume), clamped to 0 .. 1.
F32 channelGain(S32 type, F32 volume);

void setupSource(ALuint buffer, const AudioDescriptionData& description, const MatrixF* transform, ALuint source);
// Opens the stream and sets its source's parameters; the stream's open result.
bool setupStreamSource(AudioStreamSource* stream);
void setupLoopingSource(LoopingRecord* record, ALuint source);

void updateScores(bool slotsOnly);
// A slot taken from the weakest sound scoring below score, or -1.
S32 stealSource(F32 score);
void restartLooping();
void updateStreams();
} // namespace AudioLayer
