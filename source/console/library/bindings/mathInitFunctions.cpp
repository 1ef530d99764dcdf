// The script function mathInit, which chooses the math routines again from words naming the
// processor features, or from what the processor has.
#include "console/consoleConstructor.h"
#include "math/mMathInit.h"
#include "platform/platformCPU.h"
#include "platform/platformString.h"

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
