// Processor identification by vendor, family and model, the nominal clock, and the start-up
// report of what was found.
#include "platform/platformCPU.h"

#include "platform/log.h"
#include "platform/platformString.h"

// Until Processor::init runs, the name is null and the clock 0; only the portable routines are
// marked available.
ProcessorInfo gProcessorInfo = {CPU_X86Compatible, nullptr, 0, CPU_PROP_C};

namespace
{
const char* const UnknownProcessorName = "Unknown x86 Compatible";

struct Identity
{
   U32 type;
   const char* name;
   // Decides the name in identifyProcessor: a false here lets the brand string replace the row's
   // name, while the row's type is kept.
   bool known; // false for the table's catch-all rows
};

Identity identifyIntel(U32 family, U32 model)
{
   switch (family)
   {
   case 4:
      return {CPU_Intel_486, "Intel 486 class", true};
   case 5:
      if (model >= 1 && model <= 3)
         return {CPU_Intel_Pentium, "Intel Pentium", true};
      if (model == 4)
         return {CPU_Intel_PentiumMMX, "Intel Pentium MMX", true};
      return {CPU_Intel_Pentium, "Intel (unknown, Pentium family)", false};
   case 6:
      switch (model)
      {
      case 1:
         return {CPU_Intel_PentiumPro, "Intel Pentium Pro", true};
      case 3:
      case 5:
         return {CPU_Intel_PentiumII, "Intel Pentium II", true};
      case 6:
         return {CPU_Intel_PentiumCeleron, "Intel Pentium Celeron", true};
      case 7:
      case 8:
      case 10:
      case 11:
         return {CPU_Intel_PentiumIII, "Intel Pentium III", true};
      // Later family 6 processors end here, because their extended model bits make the number
      // larger than any listed. They keep the Pentium Pro type but are named by their brand
      // string.
      default:
         return {CPU_Intel_PentiumPro, "Intel (unknown, Pentium Pro/II/III family)", false};
      }
   // Matches only when the extended family is 0; any other value has already raised the family to
   // 16 or more, which goes to the default row.
   case 15:
      return {CPU_Intel_Pentium4, "Intel Pentium 4", true};
   default:
      return {CPU_Intel_Unknown, "Intel (unknown)", false};
   }
}

Identity identifyAMD(U32 family, U32 model)
{
   if (family == 5)
   {
      if (model <= 3)
         return {CPU_AMD_K6_3, "AMD K5", true};
      if (model <= 7)
         return {CPU_AMD_K6, "AMD K6", true};
      if (model == 8)
         return {CPU_AMD_K6_2, "AMD K6-2", true};
      return {CPU_AMD_K6_3, "AMD K6-3", true};
   }
   if (family == 6)
      return {CPU_AMD_Athlon, "AMD Athlon", true};
   // Families from 15 on arrive here as well, so they too are named by their brand string when
   // there is one.
   return {CPU_AMD_Unknown, "AMD (unknown)", false};
}

// The signature's family and model bits; with extended bits set it matches no row.
Identity identifyCyrix(U32 familyModel)
{
   // The caller has masked out the stepping (bits 0-3), so a label reads as family then model:
   // 0x540 is family 5, model 4.
   switch (familyModel)
   {
   case 0x440:
      return {CPU_Cyrix_MediaGX, "Cyrix Media GX", true};
   case 0x520:
      return {CPU_Cyrix_6x86, "Cyrix 6x86", true};
   case 0x540:
      return {CPU_Cyrix_GXm, "Cyrix GXm", true};
   case 0x600:
      return {CPU_Cyrix_6x86MX, "Cyrix 6x86mx/MII", true};
   default:
      return {CPU_Cyrix_Unknown, "Cyrix (unknown)", false};
   }
}

// The family and model as the table numbers them; a processor whose extended family or model
// bits are set is newer than every row, so its model is taken as one the table does not list.
void familyAndModel(U32 signature, U32& family, U32& model)
{
   family = (signature >> 8) & 0xF;
   model = (signature >> 4) & 0xF;
   const U32 extendedModel = (signature >> 16) & 0xF;
   const U32 extendedFamily = (signature >> 20) & 0xFF;
   // The extended family counts only when the base field is full: 0x800F11 has base 15 and
   // extended 8, giving family 23.
   if (family == 15)
      family += extendedFamily;
   // The extended bits form the model's upper digit: 0x906EA has family 6, model 0xE and extended
   // model 9, giving 0x9E. The family is already the enlarged one here, hence the test for 15 or
   // more.
   if (extendedModel != 0 && (family == 6 || family >= 15))
      model += extendedModel << 4;
}
} // namespace

void Platform::identifyProcessor(ProcessorInfo& info, const char* vendor, U32 signature, U32 features,
                                 const char* brand)
{
   // Bits are only ever added to properties, so a caller reusing a record must reset it first, as
   // Processor::init does.
   if (features & (1u << 0))
      info.properties |= CPU_PROP_FPU;
   if (features & (1u << 4))
      info.properties |= CPU_PROP_RDTSC;
   if (features & (1u << 23))
      info.properties |= CPU_PROP_MMX;

   U32 family, model;
   familyAndModel(signature, family, model);
   Identity identity;
   if (strCompareNoCase(vendor, "GenuineIntel") == 0)
   {
      if (features & (1u << 25))
         info.properties |= CPU_PROP_SSE;
      identity = identifyIntel(family, model);
   }
   else if (strCompareNoCase(vendor, "AuthenticAMD") == 0)
   {
      if (features & (1u << 25))
         info.properties |= CPU_PROP_SSE;
      // Bit 31 is the one readCpuid fills from the extended leaf. It is looked at for this vendor
      // alone.
      if (features & (1u << 31))
         info.properties |= CPU_PROP_3DNOW;
      identity = identifyAMD(family, model);
   }
   else if (strCompareNoCase(vendor, "CyrixInstead") == 0)
      identity = identifyCyrix(signature & 0x0FFF0FF0);
   else
      identity = {info.type, info.name ? info.name : UnknownProcessorName, false};

   info.type = identity.type;
   // The brand is used only for a catch-all identity and only when it is neither null nor empty; a
   // listed processor keeps its table name.
   info.name = StringTable::insert(!identity.known && brand && brand[0] ? brand : identity.name);
}

U32 Processor::nominalClock(U32 raw)
{
   const S32 value = S32(raw);
   // Works in thirds to stay in integers: value * 3 is rounded to the nearest multiple of 200,
   // then divided by 3. For 2660, 7980 becomes 8000 and gives 2666; the multiple of 50 below is
   // 2650, so 2666 is nearer and wins.
   const S32 a = ((value * 3 + 100) / 200) * 200 / 3;
   const S32 b = ((value + 25) / 50) * 50;
   const S32 distanceA = a > value ? a - value : value - a;
   const S32 distanceB = b > value ? b - value : value - b;
   // On a tie the multiple of 200/3 is taken.
   S32 mhz = distanceB < distanceA ? b : a;
   // The division by 3 truncates 666.67 to 666. Only this value is adjusted; 2666, for example,
   // stays as it is.
   if (mhz == 666)
      mhz = 667;
   return U32(mhz);
}

void Processor::init()
{
   Log::printf("Processor Init:");
   // Reset before identification, since identifyProcessor adds to the properties and falls back on
   // the type and name already in the record when it recognises no vendor.
   gProcessorInfo.type = CPU_X86Compatible;
   gProcessorInfo.name = StringTable::insert(UnknownProcessorName);
   gProcessorInfo.mhz = 0;
   gProcessorInfo.properties = CPU_PROP_C;

   // Zeroed because readCpuid leaves its outputs untouched without the instruction; the vendor
   // then matches no branch and the generic identity stays.
   char vendor[Platform::CpuVendorSize] = {};
   char brand[Platform::CpuBrandSize] = {};
   U32 signature = 0;
   U32 features = 0;
   Platform::readCpuid(vendor, signature, features, brand);
   Platform::identifyProcessor(gProcessorInfo, vendor, signature, features, brand);

   U32 raw = 0;
   // Timing needs the time-stamp counter, so without it raw stays 0 and the clock is reported as
   // unknown. The 16-bit cast caps raw at 65535, which keeps the tripling in nominalClock well
   // within S32.
   if ((gProcessorInfo.properties & CPU_PROP_RDTSC) && (gProcessorInfo.properties & CPU_PROP_FPU))
      raw = U16(measureClockMhz());
   if (raw != 0)
   {
      gProcessorInfo.mhz = nominalClock(raw);
      if (gProcessorInfo.mhz < 1000)
         Log::printf("   %s, ~%d Mhz", gProcessorInfo.name, S32(gProcessorInfo.mhz));
      else
         Log::printf("   %s, ~%.2f Ghz", gProcessorInfo.name, F32(gProcessorInfo.mhz) / 1000.0f);
      // The measured rate is printed only where rounding changed it: 2660 shows as ~2.67 Ghz,
      // followed by a line with 2.66.
      if (gProcessorInfo.mhz != raw)
      {
         if (raw < 1000)
            Log::printf("     (timed at roughly %d Mhz)", S32(raw));
         else
            Log::printf("     (timed at roughly %.2f Ghz)", F32(raw) / 1000.0f);
      }
   }
   else
   {
      Log::printf("   %s, (Unknown) Mhz", gProcessorInfo.name);
      // Set after the line is printed: the log says unknown, while later readers of the record
      // find a nonzero clock.
      gProcessorInfo.mhz = 200;
   }

   if (gProcessorInfo.properties & CPU_PROP_FPU)
      Log::printf("   FPU detected");
   if (gProcessorInfo.properties & CPU_PROP_MMX)
      Log::printf("   MMX detected");
   if (gProcessorInfo.properties & CPU_PROP_3DNOW)
      Log::printf("   3DNow detected");
   if (gProcessorInfo.properties & CPU_PROP_SSE)
      Log::printf("   SSE detected");
   Log::printf(" ");
}
