// Replays a fuzz target's seed corpus: runs LLVMFuzzerTestOneInput on every file of the
// folders and files named on the command line, so CTest catches regressions without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int replayFile(const std::filesystem::path& path)
{
   std::ifstream in(path, std::ios::binary);
   if (!in)
   {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 1;
   }
   std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
   return 0;
}

int main(int argc, char** argv)
{
   int failures = 0, inputs = 0;
   for (int i = 1; i < argc; ++i)
   {
      std::filesystem::path root(argv[i]);
      if (std::filesystem::is_directory(root))
      {
         for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file())
            {
               failures += replayFile(entry.path());
               ++inputs;
            }
      }
      else
      {
         failures += replayFile(root);
         ++inputs;
      }
   }
   if (inputs == 0)
   {
      std::fprintf(stderr, "no corpus inputs found\n");
      return 1;
   }
   std::printf("replayed %d inputs\n", inputs);
   return failures ? 1 : 0;
}
