// AudioProfile: a sound file with its description and sample environment, its buffer held
// while the profile preloads, and its network form.
#include "audio/audioDataBlocks.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "gl/alEntryPoints.h"
#include "sim/net/dataBlockRegistration.h"
#include "sim/simBase.h"

IMPLEMENT_DATABLOCK_CLASS(AudioProfile);

namespace
{
bool isDataBlockId(SimObjectId id)
{
   return id >= DataBlockObjectIdFirst && id <= DataBlockObjectIdLast;
}

// The datablock of that id when it is of class T; none otherwise.
template <class T>
T* findDataBlock(SimObjectId id)
{
   T* object = nullptr;
   Sim::findObject(id, object);
   return object;
}

// Writes a flag, and the datablock's id when there is one.
void packDataBlockId(BitStream* stream, const SimDataBlock* block)
{
   if (stream->writeFlag(block != nullptr))
      stream->writeUnsignedInRange(block->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
}

template <class T>
T* unpackDataBlockId(BitStream* stream)
{
   if (!stream->readFlag())
      return nullptr;
   return findDataBlock<T>(stream->readUnsignedInRange(DataBlockObjectIdFirst, DataBlockObjectIdLast));
}
} // namespace

void AudioProfile::declareFields()
{
   Parent::declareFields();
   addField("filename", TypeFilename, FieldOffset(mFilename, AudioProfile));
   addField("description", TypeAudioDescriptionPtr, FieldOffset(mDescriptionObject, AudioProfile));
   addField("environment", TypeAudioSampleEnvironmentPtr, FieldOffset(mSampleEnvironment, AudioProfile));
   addField("preload", TypeBool, FieldOffset(mPreload, AudioProfile));
}

AudioProfile::~AudioProfile()
{
   mBuffer.purge();
}

bool AudioProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isDataBlockId(getId()) && mDescriptionObject && !isDataBlockId(mDescriptionObject->getId()))
   {
      Con::errorf("AudioProfile: data dataBlock not networkable (use datablock to create).");
      return false;
   }
   if (mPreload && mFilename && *mFilename && alcGetCurrentContext())
   {
      mBuffer = AudioBuffer::find(mFilename);
      if (mBuffer.isValid())
         mBuffer->getALBuffer();
   }
   return true;
}

void AudioProfile::onRemove()
{
   if (mBuffer.isValid())
      mBuffer.purgeNow();
   Parent::onRemove();
}

bool AudioProfile::preload(bool server, char errorBuffer[256])
{
   if (!Parent::preload(server, errorBuffer))
      return false;
   if (!server && DataBlockRegistration::isRegistering())
   {
      Resource<AudioBuffer> buffer = AudioBuffer::find(mFilename);
      if (buffer.isNull())
         return false;
   }
   return true;
}

void AudioProfile::packData(BitStream* stream)
{
   packDataBlockId(stream, mDescriptionObject);
   packDataBlockId(stream, mSampleEnvironment);
   stream->writeString(mFilename ? mFilename : "");
}

void AudioProfile::unpackData(BitStream* stream)
{
   mDescriptionObject = unpackDataBlockId<AudioDescription>(stream);
   mSampleEnvironment = unpackDataBlockId<AudioSampleEnvironment>(stream);
   char fileName[256];
   stream->readString(fileName);
   // The name is only ever looked up in the resource manager's list of known files (never
   // opened from disk by itself), so a server cannot make a client read a file outside it.
   mFilename = StringTable::insert(fileName);
   mPreload = true;
}
