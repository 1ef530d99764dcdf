// Math::init, which fills the math table for the processor's features, and the script
// function mathInit that chooses them again.
#include "math/mMathInit.h"

#include "console/consoleConstructor.h"
#include "math/mMathTable.h"
#include "platform/platformCPU.h"
#include "platform/platformString.h"

void Math::init(U32 properties)
{
   const U32 bits = properties == 0 ? gProcessorInfo.properties : properties & gProcessorInfo.properties;

   Con::printf("Math Init:");
   Con::printf("   Installing Standard C extensions");
   installCFunctions();
   Con::printf("   Installing Assembly extensions");
   if (bits & CPU_PROP_FPU)
      Con::printf("   Installing FPU extensions");
   if (bits & CPU_PROP_MMX)
   {
      Con::printf("   Installing MMX extensions");
      if (bits & CPU_PROP_3DNOW)
      {
         Con::printf("   Installing 3DNow extensions");
         install3DNowFunctions();
      }
   }
   if (bits & CPU_PROP_SSE)
   {
      Con::printf("   Installing SSE extensions");
      installSSEFunctions();
   }
   Con::printf(" ");
}

ConsoleFunction(mathInit, void, 1, 10, "")
{
   if (argc == 1)
   {
      Math::init(0);
      return;
   }
   static const struct
   {
      const char* word;
      U32 bit;
   } Extensions[] = {
      {"C", CPU_PROP_C}, {"FPU", CPU_PROP_FPU}, {"MMX", CPU_PROP_MMX}, {"3DNOW", CPU_PROP_3DNOW}, {"SSE", CPU_PROP_SSE},
   };
   U32 properties = CPU_PROP_C;
   for (S32 i = 1; i < argc; i++)
   {
      if (strCompareNoCase(argv[i], "DETECT") == 0)
      {
         Math::init(0);
         return;
      }
      bool known = false;
      for (const auto& extension : Extensions)
         if (strCompareNoCase(argv[i], extension.word) == 0)
         {
            properties |= extension.bit;
            known = true;
         }
      if (!known)
         Con::printf("Error: MathInit(): ignoring unknown math extension '%s'", argv[i]);
   }
   Math::init(properties);
}
