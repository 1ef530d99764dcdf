// Reading the tile layer's pair arguments in their one-argument and two-argument forms.
#include "H2D/tiles/h2dTileLayerArguments.h"

#include "H2D/base/h2dArguments.h"
#include "console/console.h"

#include <cstdlib>

// Takes the leading pair of a tile method's arguments apart as text and turns it into numbers only
// on request, so the same reader serves whole tile positions and fractional pans. Text that is no
// number reads as 0.
S32 h2dTilePairArgument::firstInt() const
{
   return S32(std::atoi(first.c_str()));
}

S32 h2dTilePairArgument::secondInt() const
{
   return S32(std::atoi(second.c_str()));
}

F32 h2dTilePairArgument::firstFloat() const
{
   return F32(std::atof(first.c_str()));
}

F32 h2dTilePairArgument::secondFloat() const
{
   return F32(std::atof(second.c_str()));
}

bool h2dReadTilePair(S32 argc, const char** argv, S32 minExtra, S32 maxExtra, const char* method,
                     h2dTilePairArgument& pair)
{
   const U32 words = argc > 2 ? h2dStringElementCount(argv[2]) : 0;
   bool fits = false;
   if (words == 2)
   {
      pair.first = h2dStringElement(argv[2], 0);
      pair.second = h2dStringElement(argv[2], 1);
      pair.next = 3;
      fits = true;
   }
   else if (words == 1 && argc > 3)
   {
      pair.first = argv[2];
      pair.second = argv[3];
      pair.next = 4;
      fits = true;
   }
   // Both forms leave the same count here: "3 4" plus one argument has argc 4 and next 3, while
   // "3" "4" plus one has 5 and 4, so extra is 1.
   const S32 extra = argc - pair.next;
   if (fits && extra >= minExtra && extra <= maxExtra)
      return true;
   Con::warnf("h2dTileLayer::%s() - Invalid number of parameters!", method);
   return false;
}
