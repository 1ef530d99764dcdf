// Shared body of the sound file fuzz targets: each input becomes a file the resource manager
// knows, read whole into an OpenAL buffer and played through a stream source, with OpenAL Soft
// on its null output. Any input gives a sound or a failed result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audio/audioStreamSource.h"
#include "core/resManager.h"
#include "gl/alEntryPoints.h"

#include "fuzzSupport.h"

// Vorbisfile loses two 8-byte blocks of its own on one road of an open that fails (a damaged
// file fuzzing found, in the corpus); the blocks never reach the engine. The library is linked
// from its archive, so the blocks are named by its function that takes them. The test suites'
// suppressions (tests/lsan.supp) hold the same.
extern "C" const char* __lsan_default_suppressions()
{
   return "leak:_fetch_headers\n";
}

namespace AudioFuzz
{
// The console, a resource manager and an open audio layer, made once per process; the path
// every input is written to, under a folder of the target's own.
inline const std::string& start(const char* fileName)
{
   static std::string path;
   if (!path.empty())
      return path;
   FuzzSupport::startConsole();
   setenv("ALSOFT_DRIVERS", "null", 1);
   ResourceManager::create();
   const std::string folder = FuzzSupport::freshFolder((std::string("audioFuzz-") + fileName).c_str());
   path = folder + "/" + fileName;
   // Through the script function, which also registers the sound file extensions.
   FuzzSupport::check(std::string(Con::evaluate("return OpenALInitDriver();")) == "1");
   // The audio layer closes and the folder goes when the run ends.
   std::atexit([] {
      alxClose();
      std::remove(path.c_str());
      std::remove(path.substr(0, path.rfind('/')).c_str());
   });
   return path;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
   FILE* file = std::fopen(path.c_str(), "wb");
   FuzzSupport::check(file != nullptr);
   if (size)
      std::fwrite(data, 1, size, file);
   std::fclose(file);
   FuzzSupport::check(gResourceManager->findOrAddFile(path.c_str()) != nullptr);
}

inline int fuzzSoundFile(const uint8_t* data, size_t size, const char* fileName)
{
   const std::string& path = start(fileName);
   if (size > (1u << 20))
      return 0;
   writeFile(path, data, size);

   Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
   FuzzSupport::check(buffer.isValid());
   ALuint name = buffer->getALBuffer();
   if (name)
   {
      ALint bytes = -1;
      alGetBufferi(name, AL_SIZE, &bytes);
      FuzzSupport::check(bytes >= 0);
   }
   buffer.purgeNow();

   ALuint source = 0;
   alGenSources(1, &source);
   std::unique_ptr<AudioStreamSource> stream(AudioStreamSourceFactory::create(path.c_str()));
   FuzzSupport::check(stream != nullptr);
   stream->mSource = source;
   stream->mDescription.isLooping = true;
   if (stream->open())
      for (int i = 0; i < 4; i++)
         stream->refill();
   stream.reset();
   alDeleteSources(1, &source);
   return 0;
}
} // namespace AudioFuzz
