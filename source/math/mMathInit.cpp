// Math::init, which fills the math table for the processor's features and reports what it
// installs on the output channel.
#include "math/mMathInit.h"

#include "math/mMathTable.h"
#include "platform/log.h"
#include "platform/platformCPU.h"

void Math::init(U32 properties)
{
   const U32 bits = properties == 0 ? gProcessorInfo.properties : properties & gProcessorInfo.properties;

   Log::printf("Math Init:");
   Log::printf("   Installing Standard C extensions");
   installCFunctions();
   Log::printf("   Installing Assembly extensions");
   if (bits & CPU_PROP_FPU)
      Log::printf("   Installing FPU extensions");
   if (bits & CPU_PROP_MMX)
   {
      Log::printf("   Installing MMX extensions");
      if (bits & CPU_PROP_3DNOW)
      {
         Log::printf("   Installing 3DNow extensions");
         install3DNowFunctions();
      }
   }
   if (bits & CPU_PROP_SSE)
   {
      Log::printf("   Installing SSE extensions");
      installSSEFunctions();
   }
   Log::printf(" ");
}
