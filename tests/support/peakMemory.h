// Measures how much memory a piece of work needs at its peak: the work runs in a forked child,
// which resets its resident high-water mark first and reports how far the mark rose above the
// resident size it started with. Readers of hostile files are held to a bound with it, and a
// reader that would allocate a huge declared size shows up as a large peak (or as a child that
// died), not as a test process that swaps or is killed.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace peakMemory
{
// Whether memory freed during the work is handed out again: AddressSanitizer holds freed blocks
// back in its quarantine, so a bound that depends on reuse (work that allocates and frees more
// than it keeps) holds only in the builds without it.
#ifdef __SANITIZE_ADDRESS__
constexpr bool FreedMemoryIsReused = false;
#else
constexpr bool FreedMemoryIsReused = true;
#endif

// One field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"), or -1 when it is missing.
inline int64_t statusKilobytes(const char* field)
{
   std::ifstream status("/proc/self/status");
   std::string line;
   const size_t length = std::strlen(field);
   while (std::getline(status, line))
      if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
         return std::stoll(line.substr(length + 1));
   return -1;
}

// The rise of the resident size, in bytes, that running `work` in a child process causes at its
// peak, or -1 when the child did not finish normally (it crashed, or ran out of memory). The
// work's own results are lost with the child: assert on them in the parent, separately.
inline int64_t riseOf(const std::function<void()>& work)
{
   int channel[2];
   if (pipe(channel) != 0)
      return -1;
   std::fflush(nullptr);
   const pid_t child = fork();
   if (child == 0)
   {
      close(channel[0]);
      // "5" resets the high-water mark to the current resident size.
      { std::ofstream("/proc/self/clear_refs") << "5"; }
      const int64_t before = statusKilobytes("VmRSS");
      work();
      const int64_t rise = (statusKilobytes("VmHWM") - before) * 1024;
      const ssize_t written = write(channel[1], &rise, sizeof rise);
      _exit(written == sizeof rise ? 0 : 1);
   }
   close(channel[1]);
   int64_t rise = -1;
   const bool read_whole = child > 0 && read(channel[0], &rise, sizeof rise) == sizeof rise;
   close(channel[0]);
   int status = 0;
   if (child > 0)
      waitpid(child, &status, 0);
   return read_whole && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? rise : -1;
}
} // namespace peakMemory

// Asserts that `work` finishes and that its peak rises by at most `limitBytes`.
#define EXPECT_PEAK_MEMORY_WITHIN(limitBytes, work)                                                \
   do                                                                                              \
   {                                                                                               \
      const int64_t quorrelPeakRise = peakMemory::riseOf(work);                                    \
      EXPECT_GE(quorrelPeakRise, 0) << "the work did not finish in its child process";             \
      EXPECT_LE(quorrelPeakRise, int64_t(limitBytes)) << "peak rise of " << quorrelPeakRise         \
                                                      << " bytes";                                 \
   } while (0)
