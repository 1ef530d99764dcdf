// Decoding an Ogg Vorbis file whole into an OpenAL buffer through AudioBuffer (OpenAL Soft on
// its null output), beside the oggdec program decoding the same file to /dev/null.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"

extern char** environ;

namespace
{
constexpr U32 Rate = 44100;
constexpr U32 Seconds = 30;

bool runProgram(const char* const* argv)
{
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
   posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
   pid_t child;
   int status = 0;
   bool ran = posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) == 0 &&
              waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
   posix_spawn_file_actions_destroy(&actions);
   return ran;
}

void putU32(std::ofstream& out, U32 value)
{
   out.write(reinterpret_cast<const char*>(&value), 4);
}

// A folder holding music.ogg: 30 seconds of a stereo 44.1 kHz chord, encoded by oggenc.
struct Fixture
{
   std::string folder;
   std::string ogg;

   Fixture()
   {
      char pattern[] = "/tmp/vorbisDecodeBench.XXXXXX";
      folder = mkdtemp(pattern);
      std::string wav = folder + "/music.wav";
      ogg = folder + "/music.ogg";
      {
         std::ofstream out(wav, std::ios::binary);
         U32 dataBytes = Rate * Seconds * 4;
         out.write("RIFF", 4);
         putU32(out, 36 + dataBytes);
         out.write("WAVEfmt ", 8);
         putU32(out, 16);
         const uint16_t format[2] = {1, 2};
         out.write(reinterpret_cast<const char*>(format), 4);
         putU32(out, Rate);
         putU32(out, Rate * 4);
         const uint16_t layout[2] = {4, 16};
         out.write(reinterpret_cast<const char*>(layout), 4);
         out.write("data", 4);
         putU32(out, dataBytes);
         for (U32 i = 0; i < Rate * Seconds; i++)
         {
            F64 t = F64(i) / Rate;
            int16_t left = int16_t(6000 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277 * t)));
            int16_t right = int16_t(6000 * (std::sin(2 * M_PI * 330 * t) + std::sin(2 * M_PI * 440 * t)));
            out.write(reinterpret_cast<const char*>(&left), 2);
            out.write(reinterpret_cast<const char*>(&right), 2);
         }
      }
      const char* encode[] = {"oggenc", "-Q", "-q", "4", "-o", ogg.c_str(), wav.c_str(), nullptr};
      if (!runProgram(encode))
         std::abort();

      setenv("ALSOFT_DRIVERS", "null", 1);
      StringTable::create();
      Con::init();
      ResourceManager::create();
      gResourceManager->addPath(folder.c_str());
      // Through the script function, which also registers the sound file extensions.
      if (std::string(Con::evaluate("return OpenALInitDriver();")) != "1")
         std::abort();
   }
   ~Fixture()
   {
      alxClose();
      ResourceManager::destroy();
      std::filesystem::remove_all(folder);
   }
};

Fixture& fixture()
{
   static Fixture instance;
   return instance;
}

void AudioBufferOggDecode(benchmark::State& state)
{
   Fixture& f = fixture();
   for (auto _ : state)
   {
      Resource<AudioBuffer> buffer = AudioBuffer::find(f.ogg.c_str());
      if (buffer.isNull() || buffer->getALBuffer() == 0)
         state.SkipWithError("decoding failed");
      // Dropped at once, so that the next iteration decodes the file again.
      buffer.purgeNow();
   }
   state.SetBytesProcessed(state.iterations() * int64_t(Rate) * Seconds * 4);
}

// The anchor: the oggdec program decoding the same file to 16-bit samples in /dev/null.
void OggdecProgram(benchmark::State& state)
{
   Fixture& f = fixture();
   const char* argv[] = {"oggdec", "-Q", "-o", "/dev/null", f.ogg.c_str(), nullptr};
   for (auto _ : state)
      if (!runProgram(argv))
         state.SkipWithError("oggdec failed");
   state.SetBytesProcessed(state.iterations() * int64_t(Rate) * Seconds * 4);
}
} // namespace

BENCHMARK(AudioBufferOggDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OggdecProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
