// The processor's identification instruction and a short timing of its time-stamp counter.
#include <cpuid.h>
#include <cstring>
#include <ctime>
#include <x86intrin.h>

#include "platform/platformCPU.h"

namespace
{
// True when bit 21 of the flags register can be toggled, which processors with the
// identification instruction allow.
bool hasCpuid()
{
   // The stack pointer steps over the red zone first, where the compiler may keep locals.
   unsigned long before, after;
   asm volatile("sub $128, %%rsp\n\t"
                "pushf\n\t"
                "pop %0\n\t"
                "mov %0, %1\n\t"
                "xor $0x200000, %1\n\t"
                "push %1\n\t"
                "popf\n\t"
                "pushf\n\t"
                "pop %1\n\t"
                "push %0\n\t"
                "popf\n\t"
                "add $128, %%rsp"
                : "=&r"(before), "=&r"(after)
                :
                : "cc");
   return ((before ^ after) & 0x200000) != 0;
}

// Copies the brand string without its leading and trailing spaces.
void copyTrimmed(char* destination, const char* source, U32 size)
{
   while (*source == ' ')
      source++;
   U32 length = U32(std::strlen(source));
   while (length > 0 && source[length - 1] == ' ')
      length--;
   if (length >= size)
      length = size - 1;
   std::memcpy(destination, source, length);
   destination[length] = 0;
}

U64 monotonicNanoseconds()
{
   timespec now;
   clock_gettime(CLOCK_MONOTONIC, &now);
   return U64(now.tv_sec) * 1000000000ull + U64(now.tv_nsec);
}

// The monotonic clock and the time-stamp counter read together as the program loads: the
// start of the counter's timing window.
struct ClockMark
{
   U64 nanoseconds;
   U64 counter;
};

ClockMark markClocks()
{
   const U64 nanoseconds = monotonicNanoseconds();
   return {nanoseconds, __rdtsc()};
}

const ClockMark sLoadMark = markClocks();
} // namespace

void Platform::readCpuid(char vendor[CpuVendorSize], U32& signature, U32& features, char brand[CpuBrandSize])
{
   if (!hasCpuid())
      return;
   unsigned int eax, ebx, ecx, edx;
   __cpuid(0, eax, ebx, ecx, edx);
   const unsigned int highestLeaf = eax;
   std::memcpy(vendor, &ebx, 4);
   std::memcpy(vendor + 4, &edx, 4);
   std::memcpy(vendor + 8, &ecx, 4);
   vendor[12] = 0;
   if (highestLeaf >= 1)
   {
      __cpuid(1, eax, ebx, ecx, edx);
      signature = eax & 0x0FFF0FF0;
      features = edx;
   }
   __cpuid(0x80000000, eax, ebx, ecx, edx);
   const unsigned int highestExtendedLeaf = eax;
   if (highestExtendedLeaf > 0x80000000)
   {
      __cpuid(0x80000001, eax, ebx, ecx, edx);
      features |= edx & 0x80000000u;
   }
   if (highestExtendedLeaf >= 0x80000004)
   {
      unsigned int text[12];
      for (unsigned int leaf = 0; leaf < 3; leaf++)
         __cpuid(0x80000002 + leaf, text[leaf * 4], text[leaf * 4 + 1], text[leaf * 4 + 2], text[leaf * 4 + 3]);
      char raw[CpuBrandSize];
      std::memcpy(raw, text, 48);
      raw[48] = 0;
      copyTrimmed(brand, raw, CpuBrandSize);
   }
}

U32 Processor::measureClockMhz()
{
   // The window opens when the program loads, so the start-up work before the processor's
   // report times the counter for it; only a window still shorter than 1 ms is waited out. A
   // millisecond on a nanosecond clock still gives the rate within a fraction of a MHz.
   constexpr U64 MinimumWindowNs = 1000000;
   const U64 t0 = sLoadMark.nanoseconds;
   const U64 c0 = sLoadMark.counter;
   U64 t1;
   U64 c1;
   do
   {
      t1 = monotonicNanoseconds();
      c1 = __rdtsc();
   } while (t1 - t0 < MinimumWindowNs);
   if (c1 <= c0)
      return 0;
   const F64 mhz = F64(c1 - c0) * 1000.0 / F64(t1 - t0) + 0.5;
   return mhz < 65535.0 ? U32(mhz) : 0;
}
