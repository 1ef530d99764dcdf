// Reading a deflated zip member through ResourceManager::openStream, beside a plain zlib
// inflate loop over the same compressed bytes of the same file, and beside `unzip -p` as a
// separate program writing the member to /dev/null.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"

// Compares three ways of unpacking the same deflated zip member: the resource manager's stream, a
// bare zlib loop and a separate unzip process. A shared fixture, built on first use, writes the
// archive, starts the engine services and finds where the compressed bytes lie. The two in-process
// readers unpack into a reused 64 KiB buffer, and every iteration opens and closes its source
// again. All three report throughput in uncompressed bytes, so their figures compare directly.
extern char** environ;

namespace
{
constexpr size_t MemberSize = 16 << 20;
constexpr U32 ReadPiece = 64 << 10;

// A folder holding game/pack.zip with one 16 MiB member that deflates about 3:1.
struct Fixture
{
   std::string folder;
   std::string archive;
   // Where the raw deflate data starts in the archive, past the member's local header; together
   // with compressedSize it is all the zlib loop needs.
   U32 dataOffset = 0;
   U32 compressedSize = 0;
   std::string memberPath;

   Fixture()
   {
      char pattern[] = "/tmp/zipReadBench.XXXXXX";
      folder = mkdtemp(pattern);
      std::filesystem::create_directories(folder + "/stage");
      std::filesystem::create_directories(folder + "/game");
      std::string data(MemberSize, 0);
      // A fixed seed makes the member's contents the same in every run.
      unsigned state = 7;
      for (char& c : data)
      {
         state = state * 1103515245u + 12345u;
         // When the top five bits are zero, about one time in 32, the byte can take any value;
         // otherwise it is one of the 16 letters a to p. The small alphabet is what lets the data
         // compress.
         c = (state >> 27) == 0 ? char(state >> 16) : char('a' + ((state >> 16) % 16));
      }
      // The temporary stream closes at the end of this statement, so the file is complete before
      // zip reads it.
      std::ofstream(folder + "/stage/level.dat", std::ios::binary) << data;
      archive = folder + "/game/pack.zip";
      // Changing into the folder first stores the member as plain level.dat, the name the unzip
      // benchmark asks for.
      std::string command = "cd '" + folder + "/stage' && zip -q -X -6 '" + archive + "' level.dat";
      if (std::system(command.c_str()) != 0)
         std::abort();

      StringTable::create();
      Con::init();
      ResourceManager::create();
      gResourceManager->addPath((folder + "/game").c_str());
      // The archive appears as a folder named after it without the extension.
      memberPath = folder + "/game/pack/level.dat";

      // Where the member's compressed bytes lie, for the zlib loop.
      ResourceObject* entry = gResourceManager->find(memberPath.c_str());
      if (!entry)
         std::abort();
      compressedSize = entry->compressedFileSize;
      FILE* file = std::fopen(archive.c_str(), "rb");
      unsigned char header[30];
      std::fseek(file, entry->fileOffset, SEEK_SET);
      if (std::fread(header, 1, 30, file) != 30)
         std::abort();
      std::fclose(file);
      // The local header is 30 fixed bytes, then the name and the extra field, whose little-endian
      // lengths sit at bytes 26 and 28. With the 9-byte name level.dat and no extra field, the
      // data starts 39 bytes after fileOffset.
      dataOffset = entry->fileOffset + 30 + (header[26] | header[27] << 8) + (header[28] | header[29] << 8);
   }
   ~Fixture()
   {
      // The manager goes first, before the archive it was reading is deleted.
      ResourceManager::destroy();
      std::filesystem::remove_all(folder);
   }
};

Fixture& fixture()
{
   static Fixture instance;
   return instance;
}

void ResourceManagerMemberRead(benchmark::State& state)
{
   Fixture& f = fixture();
   std::vector<char> buffer(ReadPiece);
   for (auto _ : state)
   {
      Stream* stream = gResourceManager->openStream(f.memberPath.c_str());
      U32 size = stream->getStreamSize();
      while (stream->getPosition() < size)
      {
         // The last piece is cut to what remains; 16 MiB divides evenly into 256 full pieces.
         U32 count = std::min(ReadPiece, size - stream->getPosition());
         if (!stream->read(count, buffer.data()))
            state.SkipWithError("member read failed");
      }
      gResourceManager->closeStream(stream);
      benchmark::DoNotOptimize(buffer.data());
   }
   state.SetBytesProcessed(state.iterations() * MemberSize);
}

// The anchor: the same file, read in 4096-byte pieces and inflated raw into the same buffer.
void ZlibInflateLoop(benchmark::State& state)
{
   Fixture& f = fixture();
   std::vector<unsigned char> buffer(ReadPiece);
   unsigned char input[4096];
   for (auto _ : state)
   {
      FILE* file = std::fopen(f.archive.c_str(), "rb");
      std::fseek(file, f.dataOffset, SEEK_SET);
      z_stream zip = {};
      // Negative window bits select raw deflate, as zip members carry no zlib header or checksum
      // trailer.
      inflateInit2(&zip, -MAX_WBITS);
      size_t left = f.compressedSize;
      size_t produced = 0;
      int result = Z_OK;
      while (result != Z_STREAM_END)
      {
         // Refills only when the input is used up, and left stops the reading at the end of this
         // member's data, before the archive's directory.
         if (zip.avail_in == 0 && left > 0)
         {
            size_t count = std::fread(input, 1, std::min(sizeof(input), left), file);
            left -= count;
            zip.next_in = input;
            zip.avail_in = uInt(count);
         }
         zip.next_out = buffer.data();
         zip.avail_out = uInt(buffer.size());
         result = inflate(&zip, Z_SYNC_FLUSH);
         // Input that runs out early also ends here, because inflate then reports Z_BUF_ERROR for
         // making no progress.
         if (result != Z_OK && result != Z_STREAM_END)
         {
            state.SkipWithError("inflate failed");
            break;
         }
         // Each pass overwrites the buffer from its start, so only the amount is kept, for the
         // size check below.
         produced += buffer.size() - zip.avail_out;
      }
      inflateEnd(&zip);
      std::fclose(file);
      if (produced != MemberSize)
         state.SkipWithError("wrong size");
      benchmark::DoNotOptimize(buffer.data());
   }
   state.SetBytesProcessed(state.iterations() * MemberSize);
}

// The second anchor: the unzip program extracting the member to /dev/null.
void UnzipProgram(benchmark::State& state)
{
   Fixture& f = fixture();
   for (auto _ : state)
   {
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      const char* argv[] = {"unzip", "-p", f.archive.c_str(), "level.dat", nullptr};
      pid_t child;
      int status = 0;
      // Waiting for the child puts process start, unpacking and exit all inside the timed
      // iteration.
      if (posix_spawnp(&child, "unzip", &actions, nullptr, const_cast<char**>(argv), environ) != 0 ||
          waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
         state.SkipWithError("unzip failed");
      posix_spawn_file_actions_destroy(&actions);
   }
   state.SetBytesProcessed(state.iterations() * MemberSize);
}
} // namespace

BENCHMARK(ResourceManagerMemberRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibInflateLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is needed here, as the work happens in a child process whose CPU time is not counted
// as this one's. The other two use it as well, to stay comparable.
BENCHMARK(UnzipProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
