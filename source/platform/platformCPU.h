// Processor detection: the ProcessorInfo record (type, name, clock, feature bits) filled once
// during library start-up from the processor's identification instruction and a short timing
// of its time-stamp counter, and read later by the math routine choice, the bitmap kernels,
// card profiles and server replies.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

enum ProcessorType : U32
{
   CPU_X86Compatible = 0,
   CPU_Intel_Unknown = 1,
   CPU_Intel_486 = 2,
   CPU_Intel_Pentium = 3,
   CPU_Intel_PentiumMMX = 4,
   CPU_Intel_PentiumPro = 5,
   CPU_Intel_PentiumII = 6,
   CPU_Intel_PentiumCeleron = 7,
   CPU_Intel_PentiumIII = 8,
   CPU_Intel_Pentium4 = 9,
   CPU_AMD_K6 = 10,
   CPU_AMD_K6_2 = 11,
   CPU_AMD_K6_3 = 12,
   CPU_AMD_Athlon = 13,
   CPU_AMD_Unknown = 14,
   CPU_Cyrix_6x86 = 15,
   CPU_Cyrix_MediaGX = 16,
   CPU_Cyrix_6x86MX = 17,
   CPU_Cyrix_GXm = 18,
   CPU_Cyrix_Unknown = 19,
};

enum ProcessorProperties : U32
{
   CPU_PROP_C = 0x01, // the portable routines, always available
   CPU_PROP_FPU = 0x02,
   CPU_PROP_MMX = 0x04,
   CPU_PROP_3DNOW = 0x08,
   CPU_PROP_SSE = 0x10,
   CPU_PROP_RDTSC = 0x20,
};

struct ProcessorInfo
{
   U32 type; // ProcessorType
   StringTableEntry name;
   U32 mhz;
   U32 properties; // ProcessorProperties bits
};

// The processor found by Processor::init.
extern ProcessorInfo gProcessorInfo;

namespace Platform
{
// Room for the vendor text (12 characters) and the brand string (48), terminators included.
constexpr U32 CpuVendorSize = 13;
constexpr U32 CpuBrandSize = 49;

// Reads the identification instruction: the vendor text of leaf 0; the signature of leaf 1
// (family and model bits 4-11, and the extended model and family bits 16-27 that tell newer
// processors apart); the leaf-1 feature bits with the 3DNow! bit of leaf 0x80000001 added as
// bit 31; and the brand string of leaves 0x80000002-4 (trimmed; empty when there is none).
// Without the instruction the outputs stay as they were.
void readCpuid(char vendor[CpuVendorSize], U32& signature, U32& features, char brand[CpuBrandSize]);

// Adds the feature bits and sets type and name from the vendor, family and model. Families
// and models the table does not know take the brand string as their name, when there is one.
void identifyProcessor(ProcessorInfo& info, const char* vendor, U32 signature, U32 features,
                       const char* brand = nullptr);
} // namespace Platform

namespace Processor
{
// Identifies and times the processor, prints what it found and installs the bitmap kernels.
void init();
// The nominal clock for a measured one: the nearer of the closest multiples of 200/3 and of
// 50 MHz, with 666 given as 667.
U32 nominalClock(U32 rawMhz);
// The time-stamp counter's rate in MHz, measured against the monotonic clock over the time
// since the program loaded (at least 1 ms); 0 when the measurement fails.
U32 measureClockMhz();
} // namespace Processor
