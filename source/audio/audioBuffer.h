// AudioBuffer: the resource of one sound file played from memory, holding one OpenAL buffer
// with the whole decoded sound (RIFF WAVE PCM or Ogg Vorbis). The sound is read and uploaded
// when its OpenAL name is first asked for, which needs a current OpenAL context.
#pragma once

#include "core/resManager.h"
#include "gl/alTypes.h"

class AudioBuffer : public ResourceInstance
{
public:
   explicit AudioBuffer(StringTableEntry fileName);
   ~AudioBuffer() override;

   // The locked resource of the file, made when needed; a name ending in ".wav" whose file is
   // unknown finds the ".ogg" file of the same stem. Invalid when neither is known.
   static Resource<AudioBuffer> find(const char* fileName);

   // The OpenAL buffer, read and uploaded on first use; 0 without a context or when the file
   // cannot be read (the next call tries again).
   ALuint getALBuffer();

   StringTableEntry getFileName() const { return mFileName; }

private:
   bool readWAV(ResourceObject* object);
   bool readOgg(ResourceObject* object);
   // Hands the samples to the OpenAL buffer; true when OpenAL reports no error.
   bool upload(ALenum format, const void* samples, U32 byteCount, U32 frequency);

   StringTableEntry mFileName;
   ALuint mALBuffer = 0;
   // The context the buffer was made in: a name from a context since closed means nothing.
   ALCcontext* mContext = nullptr;
};
