// Processor detection: the identification table, the feature bits per vendor, the brand-string
// fallback, the nominal clock, and what this machine's processor reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformCPU.h"
#include "support/engineStart.h"

namespace
{
// The signature of a family and model (bits 8-11 and 4-7).
U32 signatureOf(U32 family, U32 model)
{
   // Family 6 and model 11 give 0x6B0. Both values must be 0 to 15: a model of 16 would spill into
   // the family bits. The stepping in the lowest four bits stays 0.
   return family << 8 | model << 4;
}

// The state before identification. An unknown vendor with no features and no brand must leave the
// type and name as they are here. The name goes through the string table, so callers start the
// engine console first.
ProcessorInfo freshInfo()
{
   return {CPU_X86Compatible, StringTable::insert("Unknown x86 Compatible"), 0, CPU_PROP_C};
}

// A processor to identify (with no feature bits) and the type and name it must get.
struct IdentifyCase
{
   const char* vendor;
   // Raw signature value; the rows with extended family or model bits write it out in full.
   U32 signature;
   U32 type;
   const char* name;
};

// Runs every row through identifyProcessor with the same brand string and no feature bits. Count
// is deduced from the array, so rows can be added without keeping a length in step.
template <size_t Count>
void expectIdentified(const IdentifyCase (&cases)[Count], const char* brand)
{
   for (const IdentifyCase& c : cases)
   {
      // A fresh record for each row, so a name or type left by the row before can't make this one
      // pass.
      ProcessorInfo info = freshInfo();
      Platform::identifyProcessor(info, c.vendor, c.signature, 0, brand);
      EXPECT_EQ(info.type, c.type) << c.vendor << " " << std::hex << c.signature;
      EXPECT_STREQ(info.name, c.name) << c.vendor << " " << std::hex << c.signature;
   }
}

// Where captureLine puts its lines; null while no test is collecting. It is a global because a
// console consumer is a plain function without a context argument.
std::vector<std::string>* gLines = nullptr;

// Ignores the level and copies the text, so the lines stay readable after the console call is
// over.
void captureLine(U32, const char* line)
{
   if (gLines)
      gLines->push_back(line);
}
} // namespace

// Checks exact models and each family's catch-all. Intel family 5 model 2 is named, for example,
// while models 0 and 7 fall to the unknown Pentium row. The lower-case "genuineintel" row shows
// that vendor names match without regard to case.
TEST(ProcessorDetection, TheTableNamesKnownProcessors)
{
   EngineStart::startConsole();
   const IdentifyCase cases[] = {
      {"GenuineIntel", signatureOf(4, 8), CPU_Intel_486, "Intel 486 class"},
      {"GenuineIntel", signatureOf(5, 0), CPU_Intel_Pentium, "Intel (unknown, Pentium family)"},
      {"GenuineIntel", signatureOf(5, 2), CPU_Intel_Pentium, "Intel Pentium"},
      {"GenuineIntel", signatureOf(5, 4), CPU_Intel_PentiumMMX, "Intel Pentium MMX"},
      {"GenuineIntel", signatureOf(5, 7), CPU_Intel_Pentium, "Intel (unknown, Pentium family)"},
      {"GenuineIntel", signatureOf(6, 1), CPU_Intel_PentiumPro, "Intel Pentium Pro"},
      {"GenuineIntel", signatureOf(6, 3), CPU_Intel_PentiumII, "Intel Pentium II"},
      {"GenuineIntel", signatureOf(6, 5), CPU_Intel_PentiumII, "Intel Pentium II"},
      {"GenuineIntel", signatureOf(6, 6), CPU_Intel_PentiumCeleron, "Intel Pentium Celeron"},
      {"GenuineIntel", signatureOf(6, 7), CPU_Intel_PentiumIII, "Intel Pentium III"},
      {"GenuineIntel", signatureOf(6, 11), CPU_Intel_PentiumIII, "Intel Pentium III"},
      {"GenuineIntel", signatureOf(6, 9), CPU_Intel_PentiumPro, "Intel (unknown, Pentium Pro/II/III family)"},
      {"GenuineIntel", signatureOf(15, 2), CPU_Intel_Pentium4, "Intel Pentium 4"},
      {"GenuineIntel", signatureOf(3, 0), CPU_Intel_Unknown, "Intel (unknown)"},
      {"genuineintel", signatureOf(6, 6), CPU_Intel_PentiumCeleron, "Intel Pentium Celeron"},
      {"AuthenticAMD", signatureOf(5, 2), CPU_AMD_K6_3, "AMD K5"},
      {"AuthenticAMD", signatureOf(5, 6), CPU_AMD_K6, "AMD K6"},
      {"AuthenticAMD", signatureOf(5, 8), CPU_AMD_K6_2, "AMD K6-2"},
      {"AuthenticAMD", signatureOf(5, 9), CPU_AMD_K6_3, "AMD K6-3"},
      {"AuthenticAMD", signatureOf(6, 4), CPU_AMD_Athlon, "AMD Athlon"},
      {"AuthenticAMD", signatureOf(15, 4), CPU_AMD_Unknown, "AMD (unknown)"},
      {"CyrixInstead", 0x440, CPU_Cyrix_MediaGX, "Cyrix Media GX"},
      {"CyrixInstead", 0x520, CPU_Cyrix_6x86, "Cyrix 6x86"},
      {"CyrixInstead", 0x540, CPU_Cyrix_GXm, "Cyrix GXm"},
      {"CyrixInstead", 0x600, CPU_Cyrix_6x86MX, "Cyrix 6x86mx/MII"},
      {"CyrixInstead", 0x610, CPU_Cyrix_Unknown, "Cyrix (unknown)"},
      {"SomeOtherVendor", signatureOf(6, 1), CPU_X86Compatible, "Unknown x86 Compatible"},
   };
   // No brand is passed, so catch-all rows keep the table's own name.
   expectIdentified(cases, nullptr);
}

TEST(ProcessorDetection, UnknownModelsTakeTheBrandString)
{
   EngineStart::startConsole();
   const char* brand = "Example(R) Core(TM) 9000 CPU @ 3.00GHz";
   // The type still comes from the table; only the name is replaced by the brand. 0x90670 has the
   // same low bits as family 6 model 7 (0x670), so looking at those alone would call it a Pentium
   // III. With the extended bits counted it falls to the family's catch-all.
   const IdentifyCase cases[] = {
      // Catch-all rows.
      {"GenuineIntel", signatureOf(6, 9), CPU_Intel_PentiumPro, brand},
      {"AuthenticAMD", signatureOf(15, 1), CPU_AMD_Unknown, brand},
      {"SomeOtherVendor", 0, CPU_X86Compatible, brand},
      // A newer model that shares its low model bits with a Pentium III (extended model 9).
      {"GenuineIntel", 0x90670, CPU_Intel_PentiumPro, brand},
      // A newer family behind family 15 (extended family 8).
      {"AuthenticAMD", 0x800F10, CPU_AMD_Unknown, brand},
      {"GenuineIntel", 0x100F00, CPU_Intel_Unknown, brand},
      // Known rows keep the table's name.
      {"GenuineIntel", signatureOf(6, 7), CPU_Intel_PentiumIII, "Intel Pentium III"},
   };
   expectIdentified(cases, brand);
   // Without a brand string the table's name stays.
   ProcessorInfo info = freshInfo();
   // An empty brand counts as none, just like a null one.
   Platform::identifyProcessor(info, "GenuineIntel", 0x90670, 0, "");
   EXPECT_STREQ(info.name, "Intel (unknown, Pentium Pro/II/III family)");
}

// The same bits mean different properties by vendor. With all five set, Intel gets no 3DNow!, AMD
// gets all five, and Cyrix and unknown vendors get neither SSE nor 3DNow!. CPU_PROP_C is present
// in each case, even with no bits set.
TEST(ProcessorDetection, FeatureBitsPerVendor)
{
   EngineStart::startConsole();
   const U32 fpu = 1u << 0, tsc = 1u << 4, mmx = 1u << 23, sse = 1u << 25, amd3dnow = 1u << 31;
   const U32 all = fpu | tsc | mmx | sse | amd3dnow;
   const struct
   {
      const char* vendor;
      U32 features;
      U32 properties;
   } cases[] = {
      {"GenuineIntel", all, CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_RDTSC | CPU_PROP_MMX | CPU_PROP_SSE},
      {"AuthenticAMD", all, CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_RDTSC | CPU_PROP_MMX | CPU_PROP_SSE | CPU_PROP_3DNOW},
      {"CyrixInstead", all, CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_RDTSC | CPU_PROP_MMX},
      {"SomeOtherVendor", all, CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_RDTSC | CPU_PROP_MMX},
      {"GenuineIntel", 0, CPU_PROP_C},
      {"AuthenticAMD", fpu | amd3dnow, CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_3DNOW},
   };
   for (const auto& c : cases)
   {
      ProcessorInfo info = freshInfo();
      // One signature serves all vendors, since only the features matter here.
      Platform::identifyProcessor(info, c.vendor, signatureOf(6, 1), c.features);
      EXPECT_EQ(info.properties, c.properties) << c.vendor << " " << std::hex << c.features;
   }
}

// A measured clock is slightly off, so it is moved to a nearby marketed speed: 2993 becomes 3000
// and 1001 becomes 1000. Steps in thirds of a hundred count too, so 666 becomes 667, while 733 and
// 200 already fit and stay.
TEST(ProcessorDetection, NominalClocks)
{
   const struct
   {
      U32 raw;
      U32 mhz;
   } cases[] = {
      {2993, 3000}, {733, 733}, {666, 667}, {1001, 1000}, {498, 500}, {865, 866}, {1398, 1400}, {200, 200},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Processor::nominalClock(c.raw), c.mhz) << c.raw;
}

// Runs on real hardware, so it checks only what any supported processor must satisfy, with wide
// limits where values differ between machines.
TEST(ProcessorDetection, ThisMachinesProcessor)
{
   EngineStart::startConsole();
   // Both buffers start zeroed, so they read as empty strings until readCpuid fills them.
   char vendor[Platform::CpuVendorSize] = {};
   char brand[Platform::CpuBrandSize] = {};
   U32 signature = 0, features = 0;
   Platform::readCpuid(vendor, signature, features, brand);
   // CPUID returns the vendor name as twelve characters, as in "GenuineIntel".
   EXPECT_EQ(std::strlen(vendor), 12u);
   EXPECT_NE(signature, 0u);
   // The mask covers model and family (bits 4-11) and their extended parts (bits 16-27). Nothing
   // else may be set, so the stepping and processor-type bits must already be stripped.
   EXPECT_EQ(signature & ~0x0FFF0FF0u, 0u);
   // Every x86-64 processor has an FPU, MMX, SSE and the time-stamp counter.
   EXPECT_TRUE(features & (1u << 0));
   EXPECT_TRUE(features & (1u << 4));
   EXPECT_TRUE(features & (1u << 23));
   EXPECT_TRUE(features & (1u << 25));
   // The brand must not begin with padding blanks. An empty brand passes as well.
   EXPECT_NE(brand[0], ' ');

   const U32 mhz = Processor::measureClockMhz();
   EXPECT_GT(mhz, 100u);
   EXPECT_LT(mhz, 10000u);

   std::vector<std::string> lines;
   // The target is set before the consumer is added and cleared after it is removed, so no line is
   // lost. The pointer must not outlive the local vector.
   gLines = &lines;
   Con::addConsumer(captureLine);
   Processor::init();
   Con::removeConsumer(captureLine);
   gLines = nullptr;

   EXPECT_TRUE(gProcessorInfo.properties & CPU_PROP_FPU);
   EXPECT_TRUE(gProcessorInfo.properties & CPU_PROP_SSE);
   EXPECT_GT(gProcessorInfo.mhz, 100u);
   // Stops the test here if too few lines came, because the checks below index the first two.
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines[0], "Processor Init:");
   // rfind with position 0 matches only at the start, so this is a prefix test. The clock after
   // "~" differs by machine and is left open.
   EXPECT_EQ(lines[1].rfind(std::string("   ") + gProcessorInfo.name + ", ~", 0), 0u) << lines[1];
   EXPECT_NE(std::find(lines.begin(), lines.end(), "   FPU detected"), lines.end());
   EXPECT_NE(std::find(lines.begin(), lines.end(), "   SSE detected"), lines.end());
   // The report closes with a line holding a single blank.
   EXPECT_EQ(lines.back(), " ");
}
