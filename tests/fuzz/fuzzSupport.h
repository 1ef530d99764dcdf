// Shared pieces of the fuzz targets: the check that reports a failed input, the engine
// start-ups that every input of a run shares (made once per process), and the memory streams
// that records are saved to and loaded from.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"

namespace FuzzSupport
{
// Ends the run on a broken promise, so that libFuzzer (or the replay driver) reports the input.
inline void check(bool condition)
{
   if (!condition)
      std::abort();
}

// The string table, made once.
inline void startStringTable()
{
   static const bool made = (StringTable::create(), true);
   (void)made;
}

// The string table and the console, made once. The console keeps no log lines: a run of
// millions of inputs would otherwise hold every error message it ever printed.
inline void startConsole()
{
   static const bool started =
      (startStringTable(), Con::init(), Con::setBoolVariable("Con::logBufferEnabled", false), true);
   (void)started;
}

// A folder of the temporary folder for the files a run writes, emptied when the process starts:
// files an earlier run left there would change what this one reaches. The name is the same on
// every run, so that the paths the engine hashes and compares are too; scripts/fuzz gives each
// target a temporary folder of its own.
inline std::filesystem::path freshFolder(const char* name)
{
   const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
   std::error_code ignored;
   std::filesystem::remove_all(folder, ignored);
   std::filesystem::create_directories(folder);
   return folder;
}

// The bytes `write` puts in a memory stream of `capacity` bytes; the write must succeed.
template <typename Write>
std::vector<U8> savedBytes(U32 capacity, Write write)
{
   std::vector<U8> bytes(capacity);
   MemStream stream(capacity, bytes.data());
   check(write(static_cast<Stream&>(stream)));
   bytes.resize(stream.getPosition());
   return bytes;
}

// Whether `read` takes a record from the bytes, given as a read-only memory stream.
template <typename Read>
bool loadedBytes(std::vector<U8> bytes, Read read)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return read(static_cast<Stream&>(stream));
}
} // namespace FuzzSupport
